#include "panels/npc_trade_wares_window.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/button_scrollbar.h"
#include "gui/listbox.h"
#include "gui/listbox_line.h"
#include "gui/scrollbar.h"
#include "world/inventory.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
constexpr int NPC_TRADE_WARES_MOST_PIECES = 100;
constexpr int NPC_TRADE_WARES_LINE_HEIGHT = 14, LIST_MARGIN = 6, NPC_TRADE_WARES_SMALLEST_HEIGHT = 48;
constexpr std::uint64_t BACKPACK_WEIGHT = 1800, NPC_TRADE_WARES_BACKPACK_PRICE = 20;
constexpr std::uint64_t NPC_TRADE_WARES_PIECES_PER_BACKPACK = 20, NPC_TRADE_WARES_CUMULATIVE_PIECES_PER_BACKPACK = 2000;
constexpr int LINE_SIZE = 55;
constexpr int SELECTION_EVENT = 41;
constexpr TTextStyle NORMAL_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr TTextStyle GREY_STYLE{4, {128, 128, 128}, LEFT_ALIGN};

bool IsCumulative(int ObjectType) { return ObjectType >= 1 && GetObjectFlag(ObjectType, CUMULATIVE); }

std::uint32_t PriceOf(const TNPCTradeWare& Ware, bool BuyMode) { return BuyMode ? Ware.BuyPrice : Ware.SellPrice; }

// Writes the decimal digits of Value at Text, which has room for ten; returns the end of them.
char* PutDecimal(char* Text, std::uint32_t Value) {
    char Digits[10];
    int Count = 0;
    do {
        Digits[Count++] = static_cast<char>('0' + Value % 10);
        Value /= 10;
    } while (Value != 0);
    while (Count > 0) *Text++ = Digits[--Count];
    return Text;
}

// A name as bytes that compare unsigned as CompareNoCase compares the characters: folded to lower case, as signed
// characters, with the end of the name (128) below every character that sorts after it; packed into numbers of
// eight bytes each, first byte highest, so that two names compare in five steps.
constexpr int NAME_KEY_WORDS = (TNPCTradeWare::NAME_LENGTH + 1 + 7) / 8;
using TNameKey = std::array<std::uint64_t, NAME_KEY_WORDS>;

struct TKeyBytes {
    TKeyBytes() {
        for (int Code = 0; Code < 256; ++Code)
            Byte[Code] = static_cast<unsigned char>(static_cast<signed char>(ToLower(static_cast<char>(Code))) + 128);
    }
    unsigned char Byte[256];
};

// Long ware lists sort through this many buckets first; shorter ones sort at once, cheaper than filling them.
constexpr std::size_t SORT_BUCKETS = 1 << 16;
constexpr std::size_t BUCKETED_SORT_FROM = 8192;

TNameKey MakeNameKey(const char* Name) {
    static const TKeyBytes Bytes;
    unsigned char Folded[NAME_KEY_WORDS * 8];
    std::size_t Position = 0;
    for (; Position < TNPCTradeWare::NAME_LENGTH && Name[Position] != 0; ++Position)
        Folded[Position] = Bytes.Byte[static_cast<unsigned char>(Name[Position])];
    std::memset(Folded + Position, 128, sizeof(Folded) - Position);
    TNameKey Key;
    for (int Word = 0; Word < NAME_KEY_WORDS; ++Word) {
        std::uint64_t Value = 0;
        std::memcpy(&Value, Folded + Word * 8, sizeof(Value));
        // The first byte highest: one byte swap where the machine keeps the lowest byte first.
        if constexpr (std::endian::native == std::endian::little) Value = __builtin_bswap64(Value);
        Key[static_cast<std::size_t>(Word)] = Value;
    }
    return Key;
}

std::uint64_t KindOf(int ObjectType, int Data) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ObjectType)) << 32) |
           static_cast<std::uint32_t>(Data);
}
}  // namespace

void ComputeMaxTradeAmount(bool BuyMode, int ObjectType, std::uint64_t Money, std::uint32_t Weight,
                           std::uint32_t Price, int& Amount) try {
    Amount = std::clamp(Amount, 0, NPC_TRADE_WARES_MOST_PIECES);
    if (BuyMode) {
        const std::uint64_t Free = static_cast<std::uint64_t>(std::max(GetPlayerFreeCapacity(), 0));
        const std::uint64_t w = std::max<std::uint64_t>(Weight, 1);
        const std::uint64_t p = std::max<std::uint64_t>(Price, 1);
        std::uint64_t n = std::min<std::uint64_t>(Money / p, NPC_TRADE_WARES_MOST_PIECES);
        if (!Preferences.IgnoreCapacity) n = std::min(n, Free / w);
        if (Preferences.BuyWithBackpacks && n > 0) {
            const std::uint64_t PerBackpack = IsCumulative(ObjectType) ? NPC_TRADE_WARES_CUMULATIVE_PIECES_PER_BACKPACK
                                                                       : NPC_TRADE_WARES_PIECES_PER_BACKPACK;
            while (n > 0) {
                const std::uint64_t Backpacks = (n + PerBackpack - 1) / PerBackpack;
                if (!Preferences.IgnoreCapacity && n * w + Backpacks * BACKPACK_WEIGHT > Free)
                    --n;
                else if (n * p + Backpacks * NPC_TRADE_WARES_BACKPACK_PRICE > Money)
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

int CNPCTradeWaresWindow::getMinimumHeight() { return NPC_TRADE_WARES_SMALLEST_HEIGHT; }

int CNPCTradeWaresWindow::getContentHeight() {
    return std::max(NPC_TRADE_WARES_SMALLEST_HEIGHT,
                    NPC_TRADE_WARES_LINE_HEIGHT * Listbox->getNumberOfLines() + LIST_MARGIN);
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
    // Lines stay with their ware: after a goods message the lines are moved along with their wares and only those
    // that turn grey or back get a new style; their texts do not depend on what the player owns.
    const bool KeepLines = LinesShowWares && Listbox->getNumberOfLines() == listedWares();
    sortWares();
    std::vector<std::unique_ptr<TListboxLine>> NewLines;
    std::vector<int> OldLines;
    if (KeepLines) {
        OldLines.reserve(static_cast<std::size_t>(Listbox->getNumberOfLines()));
    } else {
        // The old lines go before the new ones are made, which then take the memory they leave; freed after them,
        // tens of thousands of small blocks would wait for the allocator to merge them all at the next large block
        // taken or given back, so the one large block is taken first.
        NewLines.reserve(static_cast<std::size_t>(NumberOfWares));
        Listbox->clear();
    }
    int LineNumber = 0, ToSelect = -1;
    for (int Index = 0; Index < NumberOfWares; ++Index) {
        TNPCTradeWare& Ware = Wares[Index];
        if (PriceOf(Ware, BuyMode) == 0) {
            Ware.Line = -1;
            continue;
        }
        if (KeepLines)
            OldLines.push_back(Ware.Line);
        else
            NewLines.push_back(std::make_unique<TListboxTextLine>(lineText(Ware), lineStyle(Ware)));
        Ware.Line = LineNumber;
        if (KeptType != 0 && Ware.ObjectType == KeptType && Ware.Data == KeptData) ToSelect = LineNumber;
        ++LineNumber;
    }
    if (KeepLines) {
        Listbox->reorderLines(OldLines);
        for (int Index = 0; Index < NumberOfWares; ++Index) {
            const TNPCTradeWare& Ware = Wares[Index];
            if (Ware.Line < 0) continue;
            const TTextStyle& Style = lineStyle(Ware);
            if (!(Listbox->getLine(Ware.Line).getTextStyle() == Style)) Listbox->setLineStyle(Ware.Line, Style);
        }
    } else {
        Listbox->addLines(std::move(NewLines));
    }
    LinesShowWares = true;
    Listbox->selectLine(ToSelect);
    if (KeepScroll && Listbox->getScrollbar() != nullptr) Listbox->getScrollbar()->Scrollbar->setValue(ScrollValue);
    Target.send();
}
PASS_ON(NumberOfWares)

// Long runs of keys go into buckets by sixteen bits of the word that decides first among them (the chosen order's
// value, then the name's first and second words), from its highest bit that differs; the buckets follow the order,
// and each sorts the same way on its own, so that the steps stay few and within the cache. Short runs sort at once.
template <typename TBefore>
void CNPCTradeWaresWindow::sortKeys(std::vector<TWareKey>& Keys, std::size_t First, std::size_t Last, int Word,
                                    const TBefore& Before) {
    const auto WordOf = [](const TWareKey& Key, int Which) {
        return Which == 0 ? Key.First : Which == 1 ? Key.Prefix : Key.Second;
    };
    std::uint64_t Differing = 0;
    while (Last - First >= BUCKETED_SORT_FROM && Word < 3) {
        const std::uint64_t Base = WordOf(Keys[First], Word);
        Differing = 0;
        for (std::size_t Index = First; Index < Last; ++Index) Differing |= WordOf(Keys[Index], Word) ^ Base;
        if (Differing != 0) break;
        ++Word;  // the same for all: the next word decides
    }
    if (Last - First < BUCKETED_SORT_FROM || Word == 3) {
        std::sort(Keys.begin() + static_cast<long>(First), Keys.begin() + static_cast<long>(Last), Before);
        return;
    }
    const int Shift = std::max(0, static_cast<int>(std::bit_width(Differing)) - 16);
    const auto BucketOf = [&](const TWareKey& Key) {
        return static_cast<std::size_t>((WordOf(Key, Word) >> Shift) & (SORT_BUCKETS - 1));
    };
    std::vector<std::size_t> Start(SORT_BUCKETS + 1, 0);
    for (std::size_t Index = First; Index < Last; ++Index) ++Start[BucketOf(Keys[Index]) + 1];
    Start[0] = First;
    for (std::size_t Bucket = 0; Bucket < SORT_BUCKETS; ++Bucket) Start[Bucket + 1] += Start[Bucket];
    std::vector<TWareKey> Bucketed(Last - First);
    std::vector<std::size_t> Next(Start.begin(), Start.end() - 1);
    for (std::size_t Index = First; Index < Last; ++Index) {
        const TWareKey& Key = Keys[Index];
        Bucketed[Next[BucketOf(Key)]++ - First] = Key;
    }
    std::copy(Bucketed.begin(), Bucketed.end(), Keys.begin() + static_cast<long>(First));
    for (std::size_t Bucket = 0; Bucket < SORT_BUCKETS; ++Bucket)
        if (Start[Bucket + 1] - Start[Bucket] > 1) sortKeys(Keys, Start[Bucket], Start[Bucket + 1], Word, Before);
}

void CNPCTradeWaresWindow::sortWares() {
    // Each name is turned once into a key that compares bytewise as the names compare without case; its first
    // two words decide almost always, the rest of it is made again for the few names that share 16 characters. A
    // ware's place before the sort decides between equal wares, so wares already in order stay put.
    const int Order = BuyMode ? Preferences.SortOrderBuy : Preferences.SortOrderSell;
    const auto Count = static_cast<std::size_t>(NumberOfWares);
    std::vector<TWareKey> Keys(Count);
    for (std::size_t Index = 0; Index < Count; ++Index) {
        const TNPCTradeWare& Ware = Wares[Index];
        TWareKey& Key = Keys[Index];
        if (Order == 1)
            Key.First = PriceOf(Ware, BuyMode);
        else if (Order == 2 && !BuyMode)
            Key.First = UINT32_MAX - (static_cast<std::uint32_t>(Ware.Amount) ^ 0x80000000u);  // most first
        else if (Order == 2)
            Key.First = Ware.Weight;
        const TNameKey Name = MakeNameKey(Ware.Name);
        Key.Prefix = Name[0];
        Key.Second = Name[1];
        Key.Index = static_cast<int>(Index);
    }
    const TNPCTradeWare* const Unsorted = Wares.get();
    const auto Before = [Unsorted](const TWareKey& a, const TWareKey& b) {
        if (a.First != b.First) return a.First < b.First;
        if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
        if (a.Second != b.Second) return a.Second < b.Second;
        const TNameKey NameA = MakeNameKey(Unsorted[a.Index].Name), NameB = MakeNameKey(Unsorted[b.Index].Name);
        for (int Word = 2; Word < NAME_KEY_WORDS; ++Word)
            if (NameA[Word] != NameB[Word]) return NameA[Word] < NameB[Word];
        return a.Index < b.Index;
    };
    if (std::is_sorted(Keys.begin(), Keys.end(), Before)) return;
    sortKeys(Keys, 0, Count, 0, Before);
    // The wares are gathered in their new order into a second array kept from the last sort (a new array of tens of
    // thousands of wares would cost its first touches each time), which then changes places with theirs. The reads
    // do not wait for each other, as moves along the cycles of the order would.
    if (SortSpaceSize < Count) {
        SortSpace = std::make_unique<TNPCTradeWare[]>(Count);
        SortSpaceSize = Count;
    }
    for (std::size_t Place = 0; Place < Count; ++Place)
        SortSpace[Place] = Wares[static_cast<std::size_t>(Keys[Place].Index)];
    // The wares' own array may be shorter than the room: the room keeps its size, whichever array it is now.
    if (SortSpaceSize == Count) {
        std::swap(Wares, SortSpace);
    } else {
        std::copy(SortSpace.get(), SortSpace.get() + Count, Wares.get());
    }
}

int CNPCTradeWaresWindow::listedWares() const {
    int Listed = 0;
    for (int Index = 0; Index < NumberOfWares; ++Index)
        if (Wares[Index].Line >= 0) ++Listed;
    return Listed;
}

std::string CNPCTradeWaresWindow::lineText(const TNPCTradeWare& Ware) const {
    // "<name>: <price> gold, <ounces>.<hundredths> oz", cut to LINE_SIZE - 1 characters; written by hand into
    // room for the longest line and copied once, as a merchant's offer formats tens of thousands of lines at once.
    char Text[TNPCTradeWare::NAME_LENGTH + 40];
    const std::size_t NameLength = strnlen(Ware.Name, TNPCTradeWare::NAME_LENGTH);
    std::memcpy(Text, Ware.Name, NameLength);
    char* End = Text + NameLength;
    End = std::copy_n(": ", 2, End);
    End = PutDecimal(End, PriceOf(Ware, BuyMode));
    End = std::copy_n(" gold, ", 7, End);
    End = PutDecimal(End, Ware.Weight / 100);
    *End++ = '.';
    *End++ = static_cast<char>('0' + Ware.Weight % 100 / 10);
    *End++ = static_cast<char>('0' + Ware.Weight % 10);
    End = std::copy_n(" oz", 3, End);
    return std::string(Text, std::min<std::size_t>(static_cast<std::size_t>(End - Text), LINE_SIZE - 1));
}

const TTextStyle& CNPCTradeWaresWindow::lineStyle(const TNPCTradeWare& Ware) const {
    int Available = BuyMode ? NPC_TRADE_WARES_MOST_PIECES : Ware.Amount;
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
            Available = NPC_TRADE_WARES_MOST_PIECES;
        } else {
            Price = Ware.SellPrice;
            Available = Ware.Amount;
        }
        return;
    }
}
PASS_ON()
