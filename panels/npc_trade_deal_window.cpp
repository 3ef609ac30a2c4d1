/*
 * Holds the selected ware and the player's money, and turns them into a slider range, three value
 * texts and a trade request. setWare works out how many pieces can be traded and sets the slider;
 * updateTexts derives the amount, total and tooltip from the slider's value. Slider events run
 * updateTexts again, and "Ok" runs confirm, which reads the same slider value and the current
 * preferences. As setMoney only stores its value, it has to come before the setWare that should
 * take it into account.
 */
#include "panels/npc_trade_deal_window.h"

#include <algorithm>
#include <cinttypes>
#include <memory>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/drawing.h"
#include "gui/button_slider.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "panels/npc_trade_wares_window.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {
// ComputeMaxTradeAmount in the wares window limits to 100 as well; the two limits have to agree.
constexpr int NPC_TRADE_DEAL_MOST_PIECES = 100;
constexpr int EVENT_OK = 1, EVENT_SLIDER = 21;
constexpr int NPC_TRADE_DEAL_MARGIN = 4, NPC_TRADE_DEAL_ROW_HEIGHT = 12, RIGHT_SPACE = 55;
constexpr int AMOUNT_Y = 20, PRICE_Y = 36, MONEY_Y = 52;
// The rows' labels start right of the content window's resize grip, which stands over the body's bottom-left corner
// and would cover the "M" of "Money:" (the grip ends 12 pixels into the body); the values keep their right edge.
constexpr int NPC_TRADE_DEAL_ROW_X = 12;
constexpr int OK_X = 121, OK_Y = 42;
constexpr int NPC_TRADE_DEAL_FRAME_SIZE = 34, FRAME_FROM_RIGHT = 38, NPC_TRADE_DEAL_FRAME_Y = 4;
constexpr int NPC_TRADE_DEAL_OBJECT_OFFSET = 1, NPC_TRADE_DEAL_OBJECT_SIZE = 32;
constexpr int NPC_TRADE_DEAL_FRAME_SKIN = 160, NPC_TRADE_DEAL_BACKGROUND_SKIN = 7;
// Room for the 20 digits of the largest 64-bit number and the terminating zero.
constexpr int VALUE_SIZE = 21;
// ComputeMaxTradeAmount uses the same backpack figures from constants of its own; if only one set
// changes, the slider could allow an amount whose total shown here exceeds the money.
constexpr std::uint64_t NPC_TRADE_DEAL_BACKPACK_PRICE = 20, NPC_TRADE_DEAL_PIECES_PER_BACKPACK = 20,
                        NPC_TRADE_DEAL_CUMULATIVE_PIECES_PER_BACKPACK = 2000;
constexpr TTextStyle LABEL_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr TTextStyle VALUE_STYLE{4, {176, 176, 176}, RIGHT_ALIGN};
constexpr TColor NPC_TRADE_DEAL_OBJECT_BACK_COLOR{0, 0, 0};
constexpr const char* LABELS[3] = {"Amount:", "Price:", "Money:"};
// Shown until updateTexts first runs.
constexpr const char* START_VALUES[3] = {"1", "0", "0"};
constexpr int ROW_Y[3] = {AMOUNT_Y, PRICE_Y, MONEY_Y};
}  // namespace

CNPCTradeDealWindow::CNPCTradeDealWindow() {
    auto NewSlider = std::make_unique<CGUIButtonSlider>(0, NPC_TRADE_DEAL_MOST_PIECES, 0, 1, this, EVENT_SLIDER);
    Slider = NewSlider.get();
    appendChild(NewSlider.release());
    for (int Row = 0; Row < 3; ++Row) {
        auto Label =
            std::make_unique<CGUITextRectangle>(LABEL_STYLE, LABELS[Row], false, 0, 0, 1, NPC_TRADE_DEAL_ROW_HEIGHT);
        auto Value = std::make_unique<CGUITextRectangle>(VALUE_STYLE, START_VALUES[Row], false, 0, 0, 1,
                                                         NPC_TRADE_DEAL_ROW_HEIGHT);
        Labels[Row] = Label.get();
        appendChild(Label.release());
        Values[Row] = Value.get();
        appendChild(Value.release());
    }
    auto Ok = std::make_unique<CGUITextButton>(OK_X, OK_Y, "Ok", this, EVENT_OK, Tooltip);
    OkButton = Ok.get();
    appendChild(Ok.release());
}

const char* CNPCTradeDealWindow::getAmountText() const { return Values[0]->getLine(0); }
const char* CNPCTradeDealWindow::getPriceText() const { return Values[1]->getLine(0); }
const char* CNPCTradeDealWindow::getMoneyText() const { return Values[2]->getLine(0); }

void CNPCTradeDealWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    // At width 160 the slider is 105 wide and spans 4 to 109; the labels start at 12 and are 97
    // wide, so they end at 109 too. The lower limit of 1 keeps a very narrow window from giving a
    // zero or negative width.
    const int RowWidth = std::max(Width - RIGHT_SPACE, 1);
    placeChildSized(Slider, NPC_TRADE_DEAL_MARGIN, NPC_TRADE_DEAL_MARGIN, RowWidth, NPC_TRADE_DEAL_ROW_HEIGHT);
    const int LabelWidth = std::max(RowWidth - (NPC_TRADE_DEAL_ROW_X - NPC_TRADE_DEAL_MARGIN), 1);
    for (int Row = 0; Row < 3; ++Row) {
        placeChildSized(Labels[Row], NPC_TRADE_DEAL_ROW_X, ROW_Y[Row], LabelWidth, NPC_TRADE_DEAL_ROW_HEIGHT);
        // Label and value share one rectangle: the label is aligned to its left edge, the value to
        // its right.
        placeChildSized(Values[Row], NPC_TRADE_DEAL_ROW_X, ROW_Y[Row], LabelWidth, NPC_TRADE_DEAL_ROW_HEIGHT);
    }
    placeChild(OkButton, OK_X, OK_Y);
}
PASS_ON(_Width, _Height)

void CNPCTradeDealWindow::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    DrawSkin(Surface, x, y, Width, Height, NPC_TRADE_DEAL_BACKGROUND_SKIN, 0, 0);
    // Measured from the right edge, so the picture follows the window's width: at width 160 the
    // frame starts at 122 and leaves 4 pixels beside it.
    const int FrameX = x + Width - FRAME_FROM_RIGHT, FrameY = y + NPC_TRADE_DEAL_FRAME_Y;
    const TRect Frame{FrameX, FrameY, NPC_TRADE_DEAL_FRAME_SIZE, NPC_TRADE_DEAL_FRAME_SIZE};
    DrawSkinBox(Surface, FrameX, FrameY, NPC_TRADE_DEAL_FRAME_SIZE, NPC_TRADE_DEAL_FRAME_SIZE,
                NPC_TRADE_DEAL_FRAME_SKIN, Frame);
    if (ObjectType > 0) {
        TObject Object(ObjectType, Data);
        const TRect Inside{FrameX + NPC_TRADE_DEAL_OBJECT_OFFSET, FrameY + NPC_TRADE_DEAL_OBJECT_OFFSET,
                           NPC_TRADE_DEAL_OBJECT_SIZE, NPC_TRADE_DEAL_OBJECT_SIZE};
        DrawObject(Surface, FrameX + NPC_TRADE_DEAL_OBJECT_OFFSET, FrameY + NPC_TRADE_DEAL_OBJECT_OFFSET,
                   NPC_TRADE_DEAL_OBJECT_SIZE, Object, NPC_TRADE_DEAL_OBJECT_BACK_COLOR, Inside,
                   SkinProperties.ObjectCount, false);
    }
    // The children come last, since the background skin would otherwise cover them.
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void CNPCTradeDealWindow::look(int x, int y) {
    if (ObjectType <= 0) return;
    // The point is relative to the window, so unlike in draw no x is added to the frame's left
    // edge.
    const int Left = Width - FRAME_FROM_RIGHT;
    if (x >= Left && x <= Width - 3 && y >= NPC_TRADE_DEAL_FRAME_Y &&
        y <= NPC_TRADE_DEAL_FRAME_Y + NPC_TRADE_DEAL_FRAME_SIZE + 1)
        SendLookAtNPCTradeObject(ObjectType, Data);
}

bool CNPCTradeDealWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // The children's answer is dropped: the box reports every press as handled, even one beside
    // its controls.
    CGUIComposite::handleLeftButtonDown(x, y, Flags);
    return true;
}
PASS_ON(x, y)

bool CNPCTradeDealWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    look(x, y);
    CGUIComposite::handleLeftButtonUp(x, y, Flags);
    return true;
}
PASS_ON(x, y)

bool CNPCTradeDealWindow::handleRightButtonUp(int x, int y, int Flags) try {
    look(x, y);
    CGUIComposite::handleRightButtonUp(x, y, Flags);
    return true;
}
PASS_ON(x, y)

void CNPCTradeDealWindow::handleEvent(int Event) try {
    if (Event == EVENT_SLIDER)
        updateTexts();
    else if (Event == EVENT_OK)
        confirm();
}
PASS_ON(Event)

void CNPCTradeDealWindow::setMoney(std::uint64_t _Money) { Money = _Money; }

// Money must already be current, because it limits a purchase.
void CNPCTradeDealWindow::setWare(bool _BuyMode, const char* _Name, int _ObjectType, int _Data, std::uint32_t Weight,
                                  std::uint32_t _Price, int Available) try {
    CHECK_AS(_Name != nullptr, "_Name != NULL");
    // A newly shown type starts at the least amount when buying and at the most when selling: 0 is
    // raised to 1 below, and 100 is lowered to, say, 30 if 30 pieces can be sold.
    int Start = _BuyMode ? 0 : NPC_TRADE_DEAL_MOST_PIECES;
    // Has to run before ObjectType is overwritten. Only the type is compared, so the amount is
    // also kept across a change of Data or of direction.
    if (_ObjectType == ObjectType) Start = Slider->Slider->_Value;
    BuyMode = _BuyMode;
    CopyBounded(Name, _Name, sizeof(Name));
    ObjectType = _ObjectType;
    Data = _Data;
    Price = _Price;
    int Most = Available;
    // Most goes in as the available count and comes back as the limit. Buying an item that is not
    // cumulative at 30 with 1000 gold and backpacks, capacity ignored: 33 pieces would cost 990 +
    // 40, so the limit becomes 32, at 960 + 40.
    ComputeMaxTradeAmount(BuyMode, ObjectType, Money, Weight, Price, Most);
    // Zero is handled apart because std::clamp requires its lower bound not to exceed the upper
    // one.
    const int Amount = Most == 0 ? 0 : std::clamp(Start, 1, Most);
    Slider->Slider->setRange(Most > 0 ? 1 : 0, Most, Amount, 1);
    updateTexts();
}
PASS_ON(_ObjectType, Available)

void CNPCTradeDealWindow::updateTexts() try {
    const int Amount = std::clamp(Slider->Slider->_Value, 0, NPC_TRADE_DEAL_MOST_PIECES);
    char Text[VALUE_SIZE];
    FormatBounded(Text, sizeof(Text), "%d", Amount);
    Values[0]->setText(Text, false);
    std::uint64_t BackpackCost = 0;
    if (BuyMode && Preferences.BuyWithBackpacks) {
        // The test for a type of at least 1 comes first, so that no flag is looked up for the
        // empty selection.
        const std::uint64_t PerBackpack = ObjectType >= 1 && GetObjectFlag(ObjectType, CUMULATIVE)
                                              ? NPC_TRADE_DEAL_CUMULATIVE_PIECES_PER_BACKPACK
                                              : NPC_TRADE_DEAL_PIECES_PER_BACKPACK;
        // Rounds up to whole backpacks: 20 pieces need one (20 gold), 21 need two (40 gold), and 0
        // pieces need none.
        BackpackCost =
            (static_cast<std::uint64_t>(Amount) + PerBackpack - 1) / PerBackpack * NPC_TRADE_DEAL_BACKPACK_PRICE;
    }
    // In 64 bits: a high price times the amount must not wrap into a negative total.
    const std::uint64_t Total = static_cast<std::uint64_t>(Price) * static_cast<std::uint64_t>(Amount) + BackpackCost;
    FormatBounded(Text, sizeof(Text), "%" PRIu64, Total);
    Values[1]->setText(Text, false);
    FormatBounded(Text, sizeof(Text), "%" PRIu64, Money);
    Values[2]->setText(Text, false);
    // Covers both no ware and a ware of which nothing can be traded; confirm sends nothing in
    // these cases.
    if (ObjectType < 1 || Amount < 1)
        FormatBounded(Tooltip, sizeof(Tooltip), "Please select an item you want to %s", BuyMode ? "buy" : "sell");
    else
        FormatBounded(Tooltip, sizeof(Tooltip), "%s %dx %s for %" PRIu64 " gold", BuyMode ? "Buy" : "Sell", Amount,
                      Name, Total);
}
PASS_ON()

void CNPCTradeDealWindow::confirm() try {
    if (ObjectType <= 0 || Slider->Slider->_Value <= 0) return;
    const int Amount = std::clamp(Slider->Slider->_Value, 1, NPC_TRADE_DEAL_MOST_PIECES);
    // The request carries type, data, amount and options but no price, so the total shown is not
    // part of it.
    if (BuyMode)
        SendBuyObject(ObjectType, Data, Amount, Preferences.IgnoreCapacity ? 1 : 0,
                      Preferences.BuyWithBackpacks ? 1 : 0);
    else
        SendSellObject(ObjectType, Data, Amount, Preferences.SellEquipped ? 0 : 1);
}
PASS_ON()
