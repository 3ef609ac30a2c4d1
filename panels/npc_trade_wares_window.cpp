#include "panels/npc_trade_wares_window.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/button_scrollbar.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "world/inventory.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
constexpr int MOST_PIECES = 100;
constexpr int LINE_HEIGHT = 14, LIST_MARGIN = 6, SMALLEST_HEIGHT = 48;
constexpr std::uint64_t BACKPACK_WEIGHT = 1800, BACKPACK_PRICE = 20;
constexpr std::uint64_t PIECES_PER_BACKPACK = 20, CUMULATIVE_PIECES_PER_BACKPACK = 2000;
constexpr int LINE_SIZE = 55;
constexpr int SELECTION_EVENT = 41;
constexpr TTextStyle NORMAL_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr TTextStyle GREY_STYLE{4, {128, 128, 128}, LEFT_ALIGN};

bool IsCumulative(int ObjectType) { return ObjectType >= 1 && GetObjectFlag(ObjectType, CUMULATIVE); }

std::uint32_t PriceOf(const TNPCTradeWare& Ware, bool BuyMode) { return BuyMode ? Ware.BuyPrice : Ware.SellPrice; }

std::uint64_t KindOf(int ObjectType, int Data) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ObjectType)) << 32) |
           static_cast<std::uint32_t>(Data);
}
}  // namespace

void ComputeMaxTradeAmount(bool BuyMode, int ObjectType, std::uint64_t Money, std::uint32_t Weight,
                           std::uint32_t Price, int& Amount) try {
    Amount = std::clamp(Amount, 0, MOST_PIECES);
    if (BuyMode) {
        const std::uint64_t Free = static_cast<std::uint64_t>(std::max(GetPlayerFreeCapacity(), 0));
        const std::uint64_t w = std::max<std::uint64_t>(Weight, 1);
        const std::uint64_t p = std::max<std::uint64_t>(Price, 1);
        std::uint64_t n = std::min<std::uint64_t>(Money / p, MOST_PIECES);
        if (!Preferences.IgnoreCapacity) n = std::min(n, Free / w);
        if (Preferences.BuyWithBackpacks && n > 0) {
            const std::uint64_t PerBackpack =
                IsCumulative(ObjectType) ? CUMULATIVE_PIECES_PER_BACKPACK : PIECES_PER_BACKPACK;
            while (n > 0) {
                const std::uint64_t Backpacks = (n + PerBackpack - 1) / PerBackpack;
                if (!Preferences.IgnoreCapacity && n * w + Backpacks * BACKPACK_WEIGHT > Free)
                    --n;
                else if (n * p + Backpacks * BACKPACK_PRICE > Money)
                    --n;
                else
                    break;
            }
        }
        Amount = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(Amount), n));
        return;
    }
    if (Preferences.SellEquipped) return;
    for (int Position = 1; Position <= BODY_POSITIONS; ++Position) {
        const TObject* Object = GetInventoryObject(Position);
        if (Object == nullptr || Object->Type == EMPTY_ITEM || Object->Type != ObjectType) continue;
        Amount -= IsCumulative(Object->Type) ? Object->Data : 1;
    }
    Amount = std::max(Amount, 0);
}
PASS_ON(ObjectType, Amount)

bool TNPCTradeWareOrder::operator()(const TNPCTradeWare& a, const TNPCTradeWare& b) const {
    if (Order == 1) {
        const std::uint32_t PriceA = PriceOf(a, BuyMode), PriceB = PriceOf(b, BuyMode);
        if (PriceA != PriceB) return PriceA < PriceB;
    } else if (Order == 2 && !BuyMode) {
        if (a.Amount != b.Amount) return a.Amount > b.Amount;
    } else if (Order == 2) {
        if (a.Weight != b.Weight) return a.Weight < b.Weight;
    }
    return CompareNoCase(a.Name, b.Name, -1) < 0;
}

CNPCTradeWaresWindow::CNPCTradeWaresWindow(CGUIEventTarget _Target) : Target(_Target) {
    auto List = std::make_unique<CGUIListbox>(Target.Receiver, Target.Event, nullptr, 0);
    Listbox = List.get();
    appendChild(List.release());
}

void CNPCTradeWaresWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    placeChildSized(Listbox, 0, 0, 0, 0);
}
PASS_ON(_Width, _Height)

int CNPCTradeWaresWindow::getMinimumHeight() { return SMALLEST_HEIGHT; }

int CNPCTradeWaresWindow::getContentHeight() {
    return std::max(SMALLEST_HEIGHT, LINE_HEIGHT * Listbox->getNumberOfLines() + LIST_MARGIN);
}

void CNPCTradeWaresWindow::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

bool CNPCTradeWaresWindow::handleRightButtonUp(int, int, int) try {
    PostControlMessage(WARES_LIST_CONTEXT_MENU, BuyMode ? 1 : 0, 0);
    return true;
}
PASS_ON()

void CNPCTradeWaresWindow::setWares(bool _BuyMode, int Count, TNPCTradeWare* _Wares) try {
    CHECK_AS(_Wares != nullptr, "_Wares != NULL");
    Wares.reset(_Wares);
    NumberOfWares = std::max(Count, 0);
    BuyMode = _BuyMode;
    LinesShowWares = false;
    refresh();
}
PASS_ON(_BuyMode, Count)

void CNPCTradeWaresWindow::setPlayerGoods(std::uint64_t _Money, int Count, TNPCTradeGood* Goods) try {
    CHECK_AS(Goods != nullptr, "_PlayerGoods != NULL");
    const std::unique_ptr<TNPCTradeGood[]> Owned(Goods);
    Money = _Money;
    if (!Wares) return;
    // The first good of each kind counts; a merchant may offer tens of thousands of wares.
    std::unordered_map<std::uint64_t, int> AmountOfKind;
    AmountOfKind.reserve(static_cast<std::size_t>(std::max(Count, 0)));
    for (int Good = 0; Good < Count; ++Good)
        if (Goods[Good].ObjectType != 0)
            AmountOfKind.emplace(KindOf(Goods[Good].ObjectType, Goods[Good].Data), Goods[Good].Amount);
    for (int Index = 0; Index < NumberOfWares; ++Index) {
        TNPCTradeWare& Ware = Wares[Index];
        const auto Good = AmountOfKind.find(KindOf(Ware.ObjectType, Ware.Data));
        Ware.Amount = Good != AmountOfKind.end() ? Good->second : 0;
    }
    refresh();
}
PASS_ON(Count)

void CNPCTradeWaresWindow::setMode(bool _BuyMode) try {
    if (_BuyMode != BuyMode) LinesShowWares = false;
    BuyMode = _BuyMode;
    refresh();
}
PASS_ON(_BuyMode)

void CNPCTradeWaresWindow::refresh() try {
    if (!Wares) return;
    const bool KeepScroll = Listbox->getNumberOfLines() > 1;
    const int ScrollValue = Listbox->getScrollbar() != nullptr ? Listbox->getScrollbar()->Scrollbar->_Value : 0;
    int KeptType = 0, KeptData = 0;
    const int Selected = Listbox->getSelectedLine();
    if (Selected >= 0 && Selected < NumberOfWares)
        for (int Index = 0; Index < NumberOfWares; ++Index)
            if (Wares[Index].Line == Selected) {
                KeptType = Wares[Index].ObjectType;
                KeptData = Wares[Index].Data;
                break;
            }
    const TNPCTradeWareOrder Order(BuyMode ? Preferences.SortOrderBuy : Preferences.SortOrderSell, BuyMode);
    // Lines stay where their ware stays: after a goods message only the lines whose ware moved or turned grey or
    // back are set again. The sort may put equal wares in either order, so wares already in order stay put.
    const bool KeepLines = LinesShowWares && Listbox->getNumberOfLines() == listedWares();
    if (!KeepLines) Listbox->clear();
    if (!std::is_sorted(Wares.get(), Wares.get() + NumberOfWares, Order))
        std::sort(Wares.get(), Wares.get() + NumberOfWares, Order);
    int LineNumber = 0, ToSelect = -1;
    for (int Index = 0; Index < NumberOfWares; ++Index) {
        TNPCTradeWare& Ware = Wares[Index];
        if (PriceOf(Ware, BuyMode) == 0) {
            Ware.Line = -1;
            continue;
        }
        const TTextStyle& Style = lineStyle(Ware);
        if (!KeepLines)
            Listbox->addLine(lineText(Ware).c_str(), Style);
        else if (Ware.Line != LineNumber)
            Listbox->setLine(LineNumber, lineText(Ware).c_str(), Style);
        else if (!(Listbox->getLine(LineNumber).getTextStyle() == Style))
            Listbox->setLine(LineNumber, Listbox->getLineText(LineNumber).c_str(), Style);
        Ware.Line = LineNumber;
        if (KeptType != 0 && Ware.ObjectType == KeptType && Ware.Data == KeptData) ToSelect = LineNumber;
        ++LineNumber;
    }
    LinesShowWares = true;
    Listbox->selectLine(ToSelect);
    if (KeepScroll && Listbox->getScrollbar() != nullptr) Listbox->getScrollbar()->Scrollbar->setValue(ScrollValue);
    Target.send();
}
PASS_ON(NumberOfWares)

int CNPCTradeWaresWindow::listedWares() const {
    int Listed = 0;
    for (int Index = 0; Index < NumberOfWares; ++Index)
        if (Wares[Index].Line >= 0) ++Listed;
    return Listed;
}

std::string CNPCTradeWaresWindow::lineText(const TNPCTradeWare& Ware) const {
    char Text[LINE_SIZE];
    FormatBounded(Text, sizeof(Text), "%s: %u gold, %u.%02u oz", Ware.Name, PriceOf(Ware, BuyMode), Ware.Weight / 100,
                  Ware.Weight % 100);
    return Text;
}

const TTextStyle& CNPCTradeWaresWindow::lineStyle(const TNPCTradeWare& Ware) const {
    int Available = BuyMode ? MOST_PIECES : Ware.Amount;
    if (Available > 0) ComputeMaxTradeAmount(BuyMode, Ware.ObjectType, Money, Ware.Weight, Ware.BuyPrice, Available);
    return Available > 0 ? NORMAL_STYLE : GREY_STYLE;
}

void CNPCTradeWaresWindow::getSelectedWare(char* Name, int& ObjectType, int& Data, std::uint32_t& Weight,
                                           std::uint32_t& Price, int& Available) try {
    std::memset(Name, 0, TNPCTradeWare::NAME_LENGTH);
    ObjectType = Data = Available = 0;
    Weight = Price = 0;
    if (!Wares) return;
    const int Selected = Listbox->getSelectedLine();
    if (Selected < 0) return;
    for (int Index = 0; Index < NumberOfWares; ++Index) {
        const TNPCTradeWare& Ware = Wares[Index];
        if (Ware.Line != Selected) continue;
        CopyBounded(Name, Ware.Name, TNPCTradeWare::NAME_LENGTH);
        ObjectType = Ware.ObjectType;
        Data = Ware.Data;
        if (BuyMode) {
            Weight = Ware.Weight;
            Price = Ware.BuyPrice;
            Available = MOST_PIECES;
        } else {
            Price = Ware.SellPrice;
            Available = Ware.Amount;
        }
        return;
    }
}
PASS_ON()
