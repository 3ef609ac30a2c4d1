// The list in the middle of the NPC trade panel: one line per ware that can be traded in the current direction,
// in the order the player chose, grey when not a single piece can be traded. It holds the merchant's wares, the
// player's money and owned amounts, keeps the selection and the scroll position across rebuilds, and asks for the
// wares menu on a right click. It also fixes how many pieces of a ware can be traded at most.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appstate/message_records.h"
#include "gui/composite.h"
#include "gui/event_target.h"

class CGUIListbox;
struct TTextStyle;

// Reduces Amount (first clamped to 0 .. 100) to the pieces that can be bought with Money at Price, within the free
// capacity and with backpacks as the preferences say, or to the pieces that can be sold, worn ones left out unless
// the preferences allow them. All sums are 64-bit.
void ComputeMaxTradeAmount(bool BuyMode, int ObjectType, std::uint64_t Money, std::uint32_t Weight,
                           std::uint32_t Price, int& Amount);

// The order of the lines: Order 1 by price, 2 by weight (buying) or most owned first (selling), names breaking
// ties and deciding alone for 0 and every other value.
struct TNPCTradeWareOrder {
    TNPCTradeWareOrder(int Order, bool BuyMode) : Order(Order), BuyMode(BuyMode) {}
    bool operator()(const TNPCTradeWare& a, const TNPCTradeWare& b) const;
    int Order;
    bool BuyMode;
};

class CNPCTradeWaresWindow : public CGUIComposite {
public:
    // Target: where a selection and the end of every rebuild are reported.
    explicit CNPCTradeWaresWindow(CGUIEventTarget Target);

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    // Asks for the wares menu of the current direction.
    bool handleRightButtonUp(int x, int y, int Flags) override;
    // 14 pixels a line, at least the least height.
    virtual int getContentHeight();

    // Takes ownership of Wares (never null) and rebuilds.
    void setWares(bool BuyMode, int Count, TNPCTradeWare* Wares);
    // Takes ownership of Goods (never null), which fill the wares' owned amounts; rebuilds when wares are held.
    void setPlayerGoods(std::uint64_t Money, int Count, TNPCTradeGood* Goods);
    void setMode(bool BuyMode);
    // Rebuilds the lines; nothing without wares.
    void refresh();
    // The selected ware; Name holds at least TNPCTradeWare::NAME_LENGTH bytes. All empty without a selection.
    void getSelectedWare(char* Name, int& ObjectType, int& Data, std::uint32_t& Weight, std::uint32_t& Price,
                         int& Available);

    CGUIListbox* getListbox() const { return Listbox; }
    int getNumberOfWares() const { return NumberOfWares; }
    const TNPCTradeWare* getWares() const { return Wares.get(); }
    std::uint64_t getMoney() const { return Money; }

private:
    struct TWareKey {
        std::uint64_t First = 0;   // the chosen order's value, names deciding between equal ones
        std::uint64_t Prefix = 0;  // the name key's first two words
        std::uint64_t Second = 0;
        int Index = 0;             // the ware's place before the sort
    };
    // Into the chosen order.
    void sortWares();
    template <typename TBefore>
    void sortKeys(std::vector<TWareKey>& Keys, std::size_t First, std::size_t Last, int Word, const TBefore& Before);
    // Wares with a line in the list box now.
    int listedWares() const;
    std::string lineText(const TNPCTradeWare& Ware) const;
    const TTextStyle& lineStyle(const TNPCTradeWare& Ware) const;

    CGUIEventTarget Target;
    int NumberOfWares = 0;
    std::unique_ptr<TNPCTradeWare[]> Wares;
    std::unique_ptr<TNPCTradeWare[]> SortSpace;  // room for the wares in their new order, kept between sorts
    std::size_t SortSpaceSize = 0;
    std::uint64_t Money = 0;
    bool BuyMode = true;
    // The list box's lines were made for these wares in this direction, line n for the ware whose Line is n.
    bool LinesShowWares = false;
    CGUIListbox* Listbox = nullptr;  // a child
};
