// The body of the "NPC Trade" side panel: the buy/sell bar, the ware list and the deal box. It passes the
// merchant's wares and the player's goods to the list and the list's selection to the deal box; destroying it
// ends the trade on the server and gives the inventory panel its room back.
#pragma once
#include <cstdint>

#include "appstate/message_records.h"
#include "gui/content_window.h"

class CNPCTradeBuySellWindow;
class CNPCTradeDealWindow;
class CNPCTradeWaresWindow;

class CNPCTradeWindow : public CGUIContentBody {
public:
    CNPCTradeWindow();
    ~CNPCTradeWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    bool handleHelp(int x, int y) override;
    // 40 the direction changed, 41 the list's selection (also after every rebuild); others are ignored.
    void handleEvent(int Event) override;
    int getPreferredHeight() override;
    int getMaximumHeight() override;

    // Both take ownership of the array.
    void setWares(int Count, TNPCTradeWare* Wares);
    void setPlayerGoods(std::uint64_t Money, int Count, TNPCTradeGood* Goods);
    void refresh();

    CNPCTradeBuySellWindow* getBuySellWindow() const { return BuySellWindow; }
    CNPCTradeWaresWindow* getWaresWindow() const { return WaresWindow; }
    CNPCTradeDealWindow* getDealWindow() const { return DealWindow; }

private:
    CNPCTradeBuySellWindow* BuySellWindow = nullptr;  // a child
    CNPCTradeWaresWindow* WaresWindow = nullptr;      // a child
    CNPCTradeDealWindow* DealWindow = nullptr;        // a child
};

// The control layer's NPC trade hooks: each acts on Body when it is a CNPCTradeWindow; the arrays are taken in every
// case.
void SetNPCTradeWares(CGUIContentBody* Body, int Count, TNPCTradeWare* Wares);
void SetNPCTradePlayerGoods(CGUIContentBody* Body, std::uint64_t Money, int Count, TNPCTradeGood* Goods);
void RefreshNPCTrade(CGUIContentBody* Body);
