/*
 * Runs the market's browsing window, where the player picks a ware by category or search, reads
 * its offers or details, and accepts or creates an offer. Widgets report to handleEvent, and a
 * change runs downhill from there: category or search to the type list, the chosen type to the two
 * offer lists, a chosen offer to its slider, and the slider to the texts. Drawing drives the rest
 * through poll(), which picks up changes in the shared market state and sends a delayed browse
 * request. List lines double as indices, into Types for wares and into the market state for
 * offers, so lists and data must be filled in step. MarketRequestPending blocks accepting and
 * creating while a request is open.
 */
#include "dialogs/market_browse_offers_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/ingame_shop.h"
#include "chat/market_state.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/text_style.h"
#include "gui/button_slider.h"
#include "gui/check_button.h"
#include "gui/edit.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "gui/wrapping_text.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "world/object.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
constexpr TTextStyle NORMAL_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr TTextStyle UNAVAILABLE_STYLE{4, {128, 128, 128}, LEFT_ALIGN};
constexpr TTextStyle WARNING_STYLE{4, {200, 125, 125}, LEFT_ALIGN};

constexpr int MARKET_BROWSE_OFFERS_BODY_WIDTH = 512, MARKET_BROWSE_OFFERS_BODY_HEIGHT = 356;
constexpr int LEFT_WIDTH = 150, RIGHT_X = 160, RIGHT_WIDTH = MARKET_BROWSE_OFFERS_BODY_WIDTH - RIGHT_X;
constexpr int MARKET_BROWSE_OFFERS_PREVIEW_SIZE = 34, PREVIEW_SKIN = 160;
constexpr int SEARCH_LENGTH = 29, PRICE_LENGTH = 9;
constexpr int TYPE_LINE_LENGTH = 48;
constexpr int MOST_PIECES = 64000;
constexpr std::uint32_t MOST_TOTAL = 999999999;
constexpr int LEVEL_FLAG = 33, ONE_HANDED = 6, TWO_HANDED = 0;
// Works as a collective category: with it chosen, fillObjectTypeList also takes wares from the
// single weapon categories.
constexpr int WEAPONS_ALL = 24;

// The category of each line of the category list.
constexpr int MARKET_BROWSE_OFFERS_CATEGORIES[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                                   13, 23, 14, 15, 16, 17, 18, 19, 20, 21, 24};

std::string Grouped(std::int64_t Value) { return FormatNumber(Value, false); }

// Keeps the slider's value where the new range allows it and otherwise moves it to the nearer end:
// 50 becomes 20 in a range of 1 to 20. std::clamp needs Min <= Max, which is why callers pass 0, 0
// when no amount is possible.
void SetRange(CGUIButtonSlider* Slider, int Min, int Max, int Step) {
    const int Value = std::clamp(Slider->Slider->_Value, Min, Max);
    Slider->Slider->setRange(Min, Max, Value, Step);
    Slider->Slider->ButtonRange = Step;
}

int Value(const CGUIButtonSlider* Slider) { return Slider->Slider->_Value; }

CGUITextCheckButton* CheckButton(int X, int Y, int Width, const char* Text, CGUIComponent* Receiver, int Event,
                                 const char* Help, bool Checked) {
    auto* Button = new CGUITextCheckButton(X, Y, Text, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, Event, Help,
                                           Help, Checked);
    Button->setSize(Width, 20);
    return Button;
}

// The Latin-1 letters above 127 (the names of wares may hold any of them), which the keyboard delivers as 192
// to 255; the multiplication and division signs among them are no letters.
bool IsLatin1LetterAbove127(int Key) { return Key >= 0xC0 && Key <= 0xFF && Key != 0xD7 && Key != 0xF7; }

bool SearchKey(int Key) {
    if (Key == KEY_BACKSPACE || Key == KEY_LEFT || Key == KEY_RIGHT || (Key >= KEY_INSERT && Key <= KEY_PAGE_DOWN))
        return true;
    // Refused before the cast to char, which would fold a larger code onto a letter: 0x141 would
    // pass as 'A'.
    if (Key < 0 || Key > 255) return false;
    return IsLetter(static_cast<char>(Key)) || IsLatin1LetterAbove127(Key) || (Key >= '0' && Key <= '9') ||
           Key == ' ' || Key == '\'' || Key == '-' || Key == '.';
}

// Lets in digits and editing keys but no sign or letter, so price() can read the field as a plain
// decimal number.
bool PriceKey(int Key) {
    return Key == KEY_BACKSPACE || (Key >= '0' && Key <= '9') || Key == KEY_LEFT || Key == KEY_RIGHT ||
           (Key >= KEY_INSERT && Key <= KEY_PAGE_DOWN);
}
}  // namespace

// The step is also the smallest amount on a slider, so coins trade in multiples of CoinStep and
// other wares piece by piece.
int MarketAmountStep(int ObjectType) {
    if (ObjectType != MARKET_COIN_OBJECT_TYPE) return 1;
    const int Step = TIngameShopManager::getInstance()->CoinStep;
    // A step of 0 would make 0 a valid smallest amount.
    return Step == 0 ? 1 : Step;
}

std::string MakeCoinsText(bool Updating, bool Known, std::int64_t Balance) {
    std::string Text = "Coins: ";
    Text += Known ? Grouped(Balance) : "-";
    if (Updating) Text += " (updating)";
    return Text;
}

std::uint32_t MarketOfferFee(std::uint32_t Price, std::uint32_t Amount) {
    // Here one percent is above the upper limit anyway (101 pieces at 1001 give 1012), so the
    // answer is known without a product that could overflow 32 bits.
    if (Amount > 100 && Price > 1000) return 1000;
    // One percent, rounded up by the added 99: 7 pieces at 300 make 2100, and 2199 / 100 is 21. A
    // total of 50 would cost 1 and is raised to 20. The product must fit 32 bits, which
    // updateCreateRange ensures by capping the total at MOST_TOTAL.
    const std::uint32_t Fee = (Price * Amount + 99) / 100;
    return std::clamp<std::uint32_t>(Fee, 20, 1000);
}

CMarketBrowseOffersDialog::CMarketBrowseOffersDialog() {
    try {
        setSize(MARKET_BROWSE_OFFERS_BODY_WIDTH, MARKET_BROWSE_OFFERS_BODY_HEIGHT);
        MarketWindow = MARKET_WINDOW_OFFERS;
        buildWidgets();
        // Goes before the type list, which reads the selected category.
        fillCategoryList();
        fillObjectTypeList();
        // A line is selected here when the ware browsed last is still listed. Its old offers are
        // dropped and asked for anew, so the window does not open with outdated ones.
        if (TypeList->getSelectedLine() >= 0) {
            emptyBrowse();
            selectObjectType(selectedObjectType());
        }
        updateActionButtons();
        BalanceConnection = TIngameShopManager::getInstance()->BalanceSignal.connect(
            [this](TIngameShopBalance Balance, bool Known, bool Updating) {
                // Rewrites the coins line alone; whether the coin's row in the type list is greyed
                // is settled in fillObjectTypeList.
                CoinsText->setText(MakeCoinsText(Updating, Known, Balance.TransferableCoins).c_str(), false);
            });
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the mark has to be taken
        // back here.
        if (MarketWindow == MARKET_WINDOW_OFFERS) MarketWindow = MARKET_WINDOW_NONE;
        throw;
    }
}

CMarketBrowseOffersDialog::~CMarketBrowseOffersDialog() {
    // Checked first because another market window may have put its own value there by now.
    if (MarketWindow == MARKET_WINDOW_OFFERS) MarketWindow = MARKET_WINDOW_NONE;
}

void CMarketBrowseOffersDialog::buildWidgets() {
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Categories:", false, 0, 0, LEFT_WIDTH, 14));
    CategoryList = new CGUIListbox(0, 14, LEFT_WIDTH, 100, this, MARKET_EVENT_FILTER, nullptr, 0, true);
    appendChild(CategoryList);
    LevelFilter = CheckButton(0, 118, 36, "Level", this, MARKET_EVENT_FILTER,
                              "Restrict list to objects that match your level", false);
    VocationFilter = CheckButton(38, 118, 36, "Voc.", this, MARKET_EVENT_FILTER,
                                 "Restrict list to objects that match your vocation", false);
    OneHandFilter = CheckButton(76, 118, 36, "1H", this, MARKET_EVENT_ONE_HANDED,
                                "Restrict list to one-handed weapons", false);
    TwoHandFilter = CheckButton(114, 118, 36, "2H", this, MARKET_EVENT_TWO_HANDED,
                                "Restrict list to two-handed weapons", false);
    for (CGUIComponent* Filter : {static_cast<CGUIComponent*>(LevelFilter), static_cast<CGUIComponent*>(VocationFilter),
                                  static_cast<CGUIComponent*>(OneHandFilter), static_cast<CGUIComponent*>(TwoHandFilter)})
        appendChild(Filter);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Object Types (in Depot):", false, 0, 142, LEFT_WIDTH, 14));
    TypeList = new CGUIListbox(0, 156, LEFT_WIDTH, 134, this, MARKET_EVENT_OBJECT_TYPE, nullptr, 0, true);
    appendChild(TypeList);
    appendChild(
        new CGUITextRectangle(LABEL_STYLE, "Search:", false, MARKET_BROWSE_OFFERS_PREVIEW_SIZE + 4, 294, 60, 14));
    SearchEdit = new CGUIEdit(SEARCH_LENGTH, false);
    SearchEdit->setOffset(MARKET_BROWSE_OFFERS_PREVIEW_SIZE + 4, 308);
    SearchEdit->setSize(LEFT_WIDTH - MARKET_BROWSE_OFFERS_PREVIEW_SIZE - 4, 18);
    appendChild(SearchEdit);
    GoldText = new CGUITextRectangle(LABEL_STYLE, "Balance:", false, 0, 330, LEFT_WIDTH, 13);
    appendChild(GoldText);
    CoinsText = new CGUITextRectangle(LABEL_STYLE, "Coins:", false, 0, 343, LEFT_WIDTH, 13);
    appendChild(CoinsText);
    buildSide(Sell, false, 0);
    buildSide(Buy, true, 122);
    buildCreationPanel(246);
    // PriceEdit is created in buildCreationPanel, so the focus group can be set up only after that
    // call. The search field takes the keyboard first.
    SearchEdit->setFocusGroup(&Focus);
    PriceEdit->setFocusGroup(&Focus);
    Focus.setFocus(SearchEdit);
}

// Builds one half of the offer area; both halves share the layout and differ in texts, event
// numbers and Top. The slider starts with the range 0 to 0 and gets a real one from
// updateSideRange once an offer is selected.
void CMarketBrowseOffersDialog::buildSide(TSide& Side, bool IsBuy, int Top) {
    Side.Label = new CGUITextRectangle(LABEL_STYLE, IsBuy ? "Buy Offers:" : "Sell Offers:", false, RIGHT_X, Top,
                                       RIGHT_WIDTH, 14);
    appendChild(Side.Label);
    Side.List = new CGUIListbox(RIGHT_X, Top + 14, RIGHT_WIDTH, 80, this,
                                IsBuy ? MARKET_EVENT_BUY_LIST : MARKET_EVENT_SELL_LIST, nullptr, 0, true);
    appendChild(Side.List);
    const int Row = Top + 98;
    Side.AmountText = new CGUITextRectangle(NORMAL_STYLE, "0", false, RIGHT_X, Row + 3, 84, 14);
    appendChild(Side.AmountText);
    Side.Slider = new CGUIButtonSlider(RIGHT_X + 86, Row + 2, 110, 12, 0, 0, 0, 1, 1, 1, this,
                                       IsBuy ? MARKET_EVENT_BUY_SLIDER : MARKET_EVENT_SELL_SLIDER);
    appendChild(Side.Slider);
    Side.TotalText = new CGUITextRectangle(NORMAL_STYLE, "0", false, RIGHT_X + 200, Row + 3, 74, 14);
    appendChild(Side.TotalText);
    Side.UnitText = new CGUITextRectangle(NORMAL_STYLE, "gold", false, RIGHT_X + 276, Row + 3, 26, 14);
    appendChild(Side.UnitText);
    Side.Accept = new CGUITextButton(0, Row, "Accept", this,
                                     IsBuy ? MARKET_EVENT_BUY_ACCEPT : MARKET_EVENT_SELL_ACCEPT, nullptr);
    // The button's width is known after its creation, so it is made at 0 and then moved flush with
    // the right edge.
    Side.Accept->setOffset(MARKET_BROWSE_OFFERS_BODY_WIDTH - Side.Accept->getWidth(), Row);
    appendChild(Side.Accept);
}

void CMarketBrowseOffersDialog::buildCreationPanel(int Top) {
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Create Offer:", false, RIGHT_X, Top, RIGHT_WIDTH, 14));
    const int Row = Top + 18;
    SellButton = CheckButton(RIGHT_X, Row, 40, "Sell", this, MARKET_EVENT_CREATE_SELL, "Create offer to sell objects",
                             true);
    appendChild(SellButton);
    BuyButton = CheckButton(RIGHT_X + 44, Row, 40, "Buy", this, MARKET_EVENT_CREATE_BUY, "Create offer to buy objects",
                            false);
    appendChild(BuyButton);
    // Has no receiver and sends no event: createOffer reads its state at the moment of sending.
    AnonymousButton = new CGUITextCheckButton(RIGHT_X + 88, Row, "Anonym.", DIALOG_WIDE_BUTTON_UP,
                                              DIALOG_WIDE_BUTTON_DOWN, nullptr, 0, "Create anonymous offer",
                                              "Create anonymous offer", false);
    appendChild(AnonymousButton);
    // The price field follows the width of the button before it and takes the rest of the row:
    // with a button 60 wide, PriceX is 312 and the field spans 380 to 512.
    const int PriceX = RIGHT_X + 92 + AnonymousButton->getWidth();
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Piece Price:", false, PriceX, Row + 3, 66, 14));
    PriceEdit = new CGUIEdit(PRICE_LENGTH, false);
    PriceEdit->setOffset(PriceX + 68, Row + 1);
    PriceEdit->setSize(MARKET_BROWSE_OFFERS_BODY_WIDTH - PriceX - 68, 18);
    appendChild(PriceEdit);
    const int Second = Row + 26;
    CreateSlider = new CGUIButtonSlider(RIGHT_X, Second + 2, 130, 12, 0, 0, 0, 1, 1, 1, this,
                                        MARKET_EVENT_CREATE_AMOUNT);
    appendChild(CreateSlider);
    CreateAmountText = new CGUITextRectangle(NORMAL_STYLE, "0", false, RIGHT_X + 134, Second + 3, 60, 14);
    appendChild(CreateAmountText);
    FeeText = new CGUITextRectangle(NORMAL_STYLE, "Fee:", false, RIGHT_X + 200, Second + 3, 100, 14);
    appendChild(FeeText);
    CreateButton = new CGUITextButton(0, Second, "Create", this, MARKET_EVENT_CREATE, nullptr);
    CreateButton->setOffset(MARKET_BROWSE_OFFERS_BODY_WIDTH - CreateButton->getWidth(), Second);
    CreateButton->Active = false;
    appendChild(CreateButton);
}

// Gives 0 when no line is selected, which fillObjectTypeList takes as no category, as during a
// search.
int CMarketBrowseOffersDialog::selectedCategory() const {
    const int Line = CategoryList->getSelectedLine();
    return Line >= 0 && Line < static_cast<int>(std::size(MARKET_BROWSE_OFFERS_CATEGORIES))
               ? MARKET_BROWSE_OFFERS_CATEGORIES[Line]
               : 0;
}

// Types holds the ware of each list line under the same index; 0 stands for no selection.
int CMarketBrowseOffersDialog::selectedObjectType() const {
    const int Line = TypeList->getSelectedLine();
    return Line >= 0 && Line < static_cast<int>(Types.size()) ? Types[Line] : 0;
}

// An empty field reads as 0, which the callers take as no price yet. PRICE_LENGTH of 9 keeps the
// number at 999999999 or below, within 32 bits.
std::uint32_t CMarketBrowseOffersDialog::price() const {
    return static_cast<std::uint32_t>(std::strtoul(PriceEdit->getText(), nullptr, 10));
}

// Offers and details are dropped together because fillOfferLists shows one or the other depending
// on OffersMode, and neither should outlive a change of ware.
void CMarketBrowseOffersDialog::emptyBrowse() {
    ClearMarketOfferList(MARKETOFFERTYPE_BROWSEOFFER, true);
    ClearMarketOfferList(MARKETOFFERTYPE_BROWSEOFFER, false);
    SetMarketDetailObject(0);
}

void CMarketBrowseOffersDialog::fillCategoryList() {
    CategoryList->clear();
    CategoryList->selectLine(-1);
    for (const int Category : MARKET_BROWSE_OFFERS_CATEGORIES)
        CategoryList->addLine(GetMarketCategoryName(Category).c_str(), NORMAL_STYLE);
    // The category of the ware browsed last is selected again; with none, the list stays without a
    // selection.
    const int Browsed = GetBrowsedObjectType();
    if (Browsed == 0) return;
    const int Category = GetMarketCategory(Browsed);
    for (int Line = 0; Line < static_cast<int>(std::size(MARKET_BROWSE_OFFERS_CATEGORIES)); ++Line)
        if (MARKET_BROWSE_OFFERS_CATEGORIES[Line] == Category) CategoryList->selectLine(Line);
}

// Rebuilds the type list from the search text or, when that is empty, from the category, then
// applies the filter buttons. A search looks through all categories. Lines are added to TypeList
// and Types together, which selectedObjectType relies on.
void CMarketBrowseOffersDialog::fillObjectTypeList() try {
    // Reset here and not in poll(), so that a refill for another reason, such as a filter click,
    // also settles a pending depot change.
    DepotItemsChanged = false;
    GoldText->setText(("Gold: " + Grouped(static_cast<std::int64_t>(Money))).substr(0, 39).c_str(), false);
    const TIngameShopManager& Store = *TIngameShopManager::getInstance();
    CoinsText->setText(
        MakeCoinsText(Store.BalanceUpdating, Store.BalanceKnown, Store.Balance.TransferableCoins).c_str(), false);
    TypeList->clear();
    TypeList->selectLine(-1);
    Types.clear();
    const int Category = selectedCategory();
    std::string Search = std::string(SearchEdit->getText()).substr(0, SEARCH_LENGTH);
    StrToLower(Search.data());
    const bool Weapons = IsWeaponMarketCategory(Category, true);
    const bool HandFilters = !Search.empty() || Weapons;
    for (CGUITextCheckButton* Filter : {OneHandFilter, TwoHandFilter}) {
        Filter->Active = HandFilters;
        // A filter that is switched off is unticked too; a forgotten tick would otherwise empty
        // the list of a category that holds no weapons.
        if (!HandFilters) Filter->Checked = false;
    }
    const int Browsed = GetBrowsedObjectType();
    // With neither search nor category there is nothing to list, and the lists just cleared stay
    // empty.
    if (Search.empty() && Category == 0) {
        if (Browsed != 0) emptyBrowse();
        return;
    }
    for (const int Type : GetMarketObjectList()) {
        const TObjectTypeEntry& Entry = GetObjectTypeEntry(Type);
        std::string Name(Entry.Name);
        if (!Search.empty()) {
            // Names are compared in lower case and by their first 29 characters, the length the
            // search text is cut to as well.
            std::string Lower = Name.substr(0, SEARCH_LENGTH);
            StrToLower(Lower.data());
            if (Lower.find(Search) == std::string::npos) continue;
        } else if (GetMarketCategory(Type) != Category &&
                   !(Category == WEAPONS_ALL && IsWeaponMarketCategory(GetMarketCategory(Type), false))) {
            continue;
        }
        if (LevelFilter->Checked && PlayerLevel < GetMarketMinimumLevel(Type)) continue;
        // The professions are a bit mask indexed by vocation, and 0 means open to everyone. A mask
        // of 6 (binary 110) lets vocations 1 and 2 through and stops 3.
        if (VocationFilter->Checked && GetMarketProfessions(Type) != 0 &&
            (GetMarketProfessions(Type) & (1 << PlayerVocation)) == 0)
            continue;
        // The slot counts only together with this flag: TWO_HANDED is 0, so an entry with slot 0
        // but no flag would otherwise pass as a two-handed weapon.
        const bool Slot = GetObjectFlag(Type, LEVEL_FLAG);
        if (OneHandFilter->Checked && !(Slot && Entry.EquipmentSlot == ONE_HANDED)) continue;
        if (TwoHandFilter->Checked && !(Slot && Entry.EquipmentSlot == TWO_HANDED)) continue;
        std::string Line;
        bool Available = false;
        if (Type == MARKET_COIN_OBJECT_TYPE) {
            Line = Name;
            // Coins are not counted in the depot; the transferable balance decides, and an unknown
            // balance counts as not available.
            Available = Store.BalanceKnown && Store.Balance.TransferableCoins > 0;
        } else {
            const int Owned = GetOwnedItemCount(Type);
            Line = Name + " (" + std::to_string(static_cast<unsigned>(Owned)) + ")";
            Available = Owned != 0;
        }
        TypeList->addLine(Line.substr(0, TYPE_LINE_LENGTH).c_str(), Available ? NORMAL_STYLE : UNAVAILABLE_STYLE);
        Types.push_back(Type);
        // Keeps the browsed ware selected across a refill, so that typing or a depot change does
        // not lose the player's place.
        if (Type == Browsed) TypeList->selectLine(static_cast<int>(Types.size()) - 1);
    }
    // The browsed ware was filtered out of the list, so its offers must not stay on show without a
    // selected type.
    if (TypeList->getSelectedLine() < 0 && Browsed != 0) emptyBrowse();
}
PASS_ON()

void CMarketBrowseOffersDialog::selectObjectType(int ObjectType) {
    // Choosing the waiting type again does not restart the delay, while a different type replaces
    // it and does. Moving quickly through the list thus ends in one request, for the ware where
    // the player stops.
    if (ObjectType == 0 || ObjectType == PendingType) return;
    PendingType = ObjectType;
    PendingDeadline = GetMilliseconds() + MARKET_BROWSE_DELAY;
}

void CMarketBrowseOffersDialog::sendPendingBrowse() {
    if (PendingType == 0 || GetMilliseconds() < PendingDeadline) return;
    const int Type = PendingType;
    // Cleared before sending, so the next drawing does not ask again.
    PendingType = 0;
    PendingDeadline = 0;
    SendBrowseMarket(MARKETOFFERTYPE_BROWSEOFFER, Type);
}

// Refills both lists for the selected ware, with offers or with details as OffersMode says, and
// then recalculates what depends on them. If the market state holds data for another ware, the
// lists stay empty until the answer arrives.
void CMarketBrowseOffersDialog::fillOfferLists() try {
    const int Type = selectedObjectType();
    for (const bool IsBuy : {false, true}) {
        CGUIListbox* List = (IsBuy ? Buy : Sell).List;
        List->clear();
        List->selectLine(-1);
        if (Type == 0) continue;
        if (OffersMode && Type == GetBrowsedObjectType()) {
            for (int i = 0; i < GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, IsBuy); ++i) {
                // The full line does not fit the list: the row says it shorter, the tooltip in full.
                std::string Text = GetBrowseOfferRow(IsBuy, i);
                std::string Full = GetMarketEntryName(MARKETOFFERTYPE_BROWSEOFFER, IsBuy, i);
                const std::uint32_t Price = GetBrowseOfferPrice(IsBuy, i);
                // Greys what the player cannot serve: a buy offer needs at least one piece owned,
                // a sell offer the gold for one piece.
                const bool Available = IsBuy ? GetOwnedItemCount(Type) != 0 : Money >= Price;
                const TTextStyle* Style = Available ? &NORMAL_STYLE : &UNAVAILABLE_STYLE;
                const char* Mark = "";
                if (IsDubiousMarketPrice(IsBuy, Price)) {
                    Mark = " (dubious)";
                    Full += " (dubious offer)";
                    // The warning colour replaces the grey, so a dubious price stands out even
                    // when the offer is out of reach.
                    Style = &WARNING_STYLE;
                }
                // The seller's name ends the row: a row too wide for the list ends in "..." within the name, and
                // the mark stays after it.
                const int Room = List->getTextWidth() - GetTextWidth(Style->FontNumber, Mark, WHOLE_TEXT, false);
                AbbreviateText(Text.data(), GetNumberOfFittingCharacters(Style->FontNumber, Text.c_str(), Room, false));
                // The shortened text ends at its terminator while the string keeps its old length;
                // without the cut, the mark would land behind that terminator and not be drawn.
                Text.resize(std::strlen(Text.c_str()));
                Text += Mark;
                List->addLine(Text.c_str(), *Style);
                TListboxLine& Line = List->getLine(List->getNumberOfLines() - 1);
                Line.Tooltip = Full;
                Line.ShowTooltip = true;
            }
        } else if (!OffersMode && Type == GetMarketDetailObject()) {
            // In this mode the upper list holds the details and the lower one the statistics,
            // which is why the side is passed negated.
            std::vector<std::string> Lines;
            for (int i = 0; i < GetNumberOfMarketDetailLines(!IsBuy); ++i)
                Lines.push_back(GetMarketDetailLine(!IsBuy, i));
            // The scrollbar's width is set aside in advance, so a wrapped line does not run
            // underneath it.
            WrapTextLines(Lines, NORMAL_STYLE.FontNumber, List->getWidth() - SkinProperties.Scrollbars.ButtonScrollbarWidth - 2);
            for (const std::string& Line : Lines) List->addLine(Line.c_str(), NORMAL_STYLE);
        }
    }
    Sell.Label->setText(OffersMode ? "Sell Offers:" : "Details:", false);
    Buy.Label->setText(OffersMode ? "Buy Offers:" : "Statistics:", false);
    updateActionButtons();
    // The selections were reset above, so the widgets' own events are replayed to bring ranges,
    // amounts and totals in line with the new lists.
    handleEvent(MARKET_EVENT_SELL_LIST);
    handleEvent(MARKET_EVENT_BUY_LIST);
    handleEvent(SellButton->Checked ? MARKET_EVENT_CREATE_SELL : MARKET_EVENT_CREATE_BUY);
}
PASS_ON()

void CMarketBrowseOffersDialog::updateSideRange(bool IsBuy) {
    TSide& Side = IsBuy ? Buy : Sell;
    const int Line = Side.List->getSelectedLine();
    const int Type = selectedObjectType();
    if (!OffersMode || Line < 0 || Type == 0) {
        SetRange(Side.Slider, 0, 0, 1);
        return;
    }
    const int Step = MarketAmountStep(Type);
    const std::int64_t Amount = GetBrowseOfferAmount(IsBuy, Line);
    std::int64_t Most = 0;
    if (IsBuy) {
        const int Owned = GetOwnedItemCount(Type);
        Most = Owned == 0 ? 0 : std::min<std::int64_t>(Owned, Amount);
    } else {
        const std::uint32_t Price = GetBrowseOfferPrice(false, Line);
        const std::int64_t Affordable =
            Price == 0 ? 0 : std::max<std::int64_t>(0, static_cast<std::int64_t>(Money) / Price);
        Most = std::min(Amount, Affordable);
    }
    // Less than one step cannot be traded: with a step of 25 and 20 coins the slider stays at 0,
    // and accept refuses that amount.
    if (Most < Step)
        SetRange(Side.Slider, 0, 0, 1);
    else
        SetRange(Side.Slider, Step, static_cast<int>(Most), Step);
}

void CMarketBrowseOffersDialog::updateSideTexts(bool IsBuy) {
    TSide& Side = IsBuy ? Buy : Sell;
    const int Line = Side.List->getSelectedLine();
    // Held in 64 bits, so that the total of a large amount at a high price does not wrap.
    const std::int64_t Price = Line >= 0 ? GetBrowseOfferPrice(IsBuy, Line) : 0;
    const int Amount = Value(Side.Slider);
    Side.AmountText->setText(("amount  " + Grouped(Amount)).c_str(), false);
    Side.TotalText->setText(("total  " + Grouped(Amount * Price)).c_str(), false);
}

void CMarketBrowseOffersDialog::accept(bool IsBuy) {
    TSide& Side = IsBuy ? Buy : Sell;
    const int Line = Side.List->getSelectedLine();
    const int Amount = Value(Side.Slider);
    // The amount is tested by its low 16 bits, so 65536 counts as 0 just like an empty slider.
    if (!OffersMode || MarketRequestPending || Line < 0 || static_cast<std::uint16_t>(Amount) == 0) return;
    // The shown list lasts until the next draw, the model's may be gone already: a move to another object type
    // in the same pass empties the browse lists, and the line then names no offer.
    const TMarketOfferID OfferID = GetMarketOfferID(MARKETOFFERTYPE_BROWSEOFFER, IsBuy, Line);
    if (OfferID.isNull()) return;
    SendAcceptMarketOffer(OfferID, Amount);
    // Set before the buttons are refreshed, which then turn inactive and hold back a second click
    // until the answer is in.
    MarketRequestPending = true;
    updateActionButtons();
}

void CMarketBrowseOffersDialog::updateActionButtons() {
    // Accepting needs the offer lists on show, while an offer can also be created beside the
    // details.
    Sell.Accept->Active = Buy.Accept->Active = OffersMode && !MarketRequestPending;
    CreateButton->Active = canCreateOffer();
}

// Makes Sell and Buy exclude each other by unticking the opposite button, then limits the amount.
// Selling is bounded by the pieces owned, buying by the gold, and both by the ware's own limit. At
// a price of 50000 with 2000000 gold, a buy offer reaches 40 pieces if that limit allows it.
void CMarketBrowseOffersDialog::updateCreateRange(bool IsBuy) {
    (IsBuy ? SellButton : BuyButton)->Checked = false;
    const std::uint32_t Price = price();
    const int Type = selectedObjectType();
    std::int64_t Most = 0;
    int Step = 1;
    if (Type != 0) {
        Step = MarketAmountStep(Type);
        const int Limit = GetMaxMarketOfferAmount(Type);
        if (IsBuy) {
            Most = Price == 0 ? 0
                              : std::min<std::int64_t>(
                                    Limit, std::max<std::int64_t>(0, static_cast<std::int64_t>(Money) / Price));
        } else {
            const int Owned = GetOwnedItemCount(Type);
            Most = Owned == 0 ? 0 : std::min(Limit, Owned);
        }
    }
    Most = std::min<std::int64_t>(Most, MOST_PIECES);
    // Keeps amount times price within MOST_TOTAL, on which the fee's 32-bit product relies: at
    // 50000 a piece no more than 19999 pieces. Without a price the amount stays uncapped here, but
    // canCreateOffer refuses such an offer.
    if (Price != 0) Most = std::min<std::int64_t>(Most, MOST_TOTAL / Price);
    if (Most < Step)
        SetRange(CreateSlider, 0, 0, 1);
    else
        SetRange(CreateSlider, Step, static_cast<int>(Most), Step);
}

void CMarketBrowseOffersDialog::updateCreateTexts() {
    const int Amount = Value(CreateSlider);
    CreateAmountText->setText(Grouped(Amount).c_str(), false);
    const std::uint32_t Fee = MarketOfferFee(price(), static_cast<std::uint32_t>(Amount));
    FeeText->setText(("Fee: " + Grouped(Fee)).substr(0, 30).c_str(), false);
    // The amount may have gone to or from 0 with the new range, which decides whether the offer
    // can be created.
    CreateButton->Active = canCreateOffer();
}

bool CMarketBrowseOffersDialog::canCreateOffer() {
    return GetActiveMarketOffers() < MARKET_MAX_ACTIVE_OFFERS && selectedObjectType() != 0 && price() != 0 &&
           Value(CreateSlider) > 0 && !MarketRequestPending;
}

void CMarketBrowseOffersDialog::createOffer() {
    // Checked again at the click, since the state behind the button may have changed after it was
    // last refreshed.
    if (!canCreateOffer()) return;
    SendCreateMarketOffer(BuyButton->Checked, selectedObjectType(), Value(CreateSlider), price(),
                          AnonymousButton->Checked);
    MarketRequestPending = true;
    updateActionButtons();
}

void CMarketBrowseOffersDialog::drawPreview(int Surface, int x, int y) {
    // 356 - 62 is 294, the row of the "Search:" label, so the frame sits in the space left free
    // beside the search field.
    const int Top = y + MARKET_BROWSE_OFFERS_BODY_HEIGHT - 62;
    DrawSkin(Surface, x, Top, MARKET_BROWSE_OFFERS_PREVIEW_SIZE, MARKET_BROWSE_OFFERS_PREVIEW_SIZE, PREVIEW_SKIN, 0, 0);
    const int Type = selectedObjectType();
    // Without a selection the empty frame is still drawn.
    if (Type == 0) return;
    // Some wares are shown as another object type; 0 means that the ware's own picture is used.
    TObject Object(GetMarketShowAs(Type) != 0 ? GetMarketShowAs(Type) : Type, 0);
    Object.animate(GetMilliseconds());
    DrawObject(Surface, x + 1, Top + 1, MARKET_BROWSE_OFFERS_PREVIEW_SIZE - 2, Object, TColor{0, 0, 0},
               {x + 1, Top + 1, MARKET_BROWSE_OFFERS_PREVIEW_SIZE - 2, MARKET_BROWSE_OFFERS_PREVIEW_SIZE - 2},
               SkinProperties.ObjectCount, false);
}

// Brings the window up to date once per drawing. The type list goes first because fillOfferLists
// reads the selected type from it. Only the flag of the current mode is fetched, since switching
// modes refills the lists anyway.
void CMarketBrowseOffersDialog::poll() try {
    if (DepotItemsChanged) fillObjectTypeList();
    if (OffersMode ? FetchMarketUpdateFlag(MARKETOFFERTYPE_BROWSEOFFER) : FetchMarketDetailsUpdateFlag())
        fillOfferLists();
    // The answer that ends a request may leave every list as it was.
    updateActionButtons();
    sendPendingBrowse();
}
PASS_ON()

void CMarketBrowseOffersDialog::draw(int Surface, int x, int y) try {
    // Polling first makes a fresh answer visible in the same drawing.
    poll();
    drawPreview(Surface, x, y);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON()

void CMarketBrowseOffersDialog::handleKey(int Key) try {
    if (Key == KEY_ESCAPE) {
        handleEvent(MARKET_EVENT_CLOSE);
        return;
    }
    for (const int Bit : {KEY_SHIFT, KEY_CTRL, KEY_ALT})
        if (Key != Bit) Key &= ~Bit;
    if (Key == KEY_UP || Key == KEY_DOWN) {
        // The arrows move through the wares whichever field has the focus, so the player can
        // browse while typing a search.
        TypeList->handleKey(Key);
        return;
    }
    CGUIEdit* Active = Focus.getActive();
    if (Active == SearchEdit && SearchKey(Key)) {
        SearchEdit->handleKey(Key);
        // A search replaces the category, so its line is deselected before the refill; choosing a
        // category clears the search text in turn.
        CategoryList->selectLine(-1);
        fillObjectTypeList();
    } else if (Active == PriceEdit && PriceKey(Key)) {
        PriceEdit->handleKey(Key);
        // A new price changes the affordable amount, the total's cap and the fee, so the creation
        // side in use is worked out again.
        handleEvent(SellButton->Checked ? MARKET_EVENT_CREATE_SELL : MARKET_EVENT_CREATE_BUY);
    }
}
PASS_ON(Key)

void CMarketBrowseOffersDialog::handleEvent(int Event) try {
    switch (Event) {
        case MARKET_EVENT_CLOSE:
            // Leaving the market is told to the server here and not when switching to the player's
            // own offers, which stays within the market.
            SendLeaveMarket();
            SetActionState(ACTIONSTATE_NONE);
            break;
        case MARKET_EVENT_OFFERS:
            // Choosing the mode already shown does nothing, since a refill would lose the selected
            // offers.
            if (!OffersMode) {
                OffersMode = true;
                fillOfferLists();
            }
            break;
        case MARKET_EVENT_DETAILS:
            if (OffersMode) {
                OffersMode = false;
                fillOfferLists();
            }
            break;
        case MARKET_EVENT_MY_OFFERS:
            SetActionState(ACTIONSTATE_NONE);
            PostControlMessage(MY_OFFERS, 0, 0);
            break;
        // The cases run into each other on purpose. Ticking 1H while 2H is on unticks 2H, so the
        // next test finds it off and leaves 1H alone; then the list is refilled. Ticking 2H enters
        // one case lower and unticks 1H.
        case MARKET_EVENT_ONE_HANDED:
            if (OneHandFilter->Checked) TwoHandFilter->Checked = false;
            [[fallthrough]];
        case MARKET_EVENT_TWO_HANDED:
            if (TwoHandFilter->Checked) OneHandFilter->Checked = false;
            [[fallthrough]];
        case MARKET_EVENT_FILTER:
            // With a category selected, the search text is dropped. Without one, the event came
            // from a filter button during a search, and the text has to stay.
            if (CategoryList->getSelectedLine() >= 0) {
                SearchEdit->clear();
                if (GetBrowsedObjectType() != 0) emptyBrowse();
            }
            fillObjectTypeList();
            break;
        case MARKET_EVENT_OBJECT_TYPE: {
            const int Type = selectedObjectType();
            // Clicking the ware already browsed keeps its offers instead of emptying the lists and
            // asking again.
            if (Type != 0 && Type != GetBrowsedObjectType()) {
                emptyBrowse();
                selectObjectType(Type);
            }
            break;
        }
        case MARKET_EVENT_SELL_LIST:
            // The range goes first, because the texts show the slider's value, which the new range
            // may have moved.
            updateSideRange(false);
            updateSideTexts(false);
            break;
        case MARKET_EVENT_SELL_SLIDER:
            updateSideTexts(false);
            break;
        case MARKET_EVENT_SELL_ACCEPT:
            accept(false);
            break;
        case MARKET_EVENT_BUY_LIST:
            updateSideRange(true);
            updateSideTexts(true);
            break;
        case MARKET_EVENT_BUY_SLIDER:
            updateSideTexts(true);
            break;
        case MARKET_EVENT_BUY_ACCEPT:
            accept(true);
            break;
        case MARKET_EVENT_CREATE_SELL:
        case MARKET_EVENT_CREATE_BUY:
            // Changing the side recalculates the range as well, since selling is limited by pieces
            // and buying by gold.
            updateCreateRange(Event == MARKET_EVENT_CREATE_BUY);
            updateCreateTexts();
            break;
        case MARKET_EVENT_CREATE_AMOUNT:
            updateCreateTexts();
            break;
        case MARKET_EVENT_CREATE:
            createOffer();
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)
