// The body of the "Trade" side panel: the names strip, the two offer grids and the accept strip. It reads both
// offers from the world model whenever it draws or updates; destroying it ends the trade on the server when the
// player's own offer still stands.
#pragma once
#include "gui/content_window.h"

class CTradeAcceptWindow;
class CTradeNamesWindow;
class CTradePreviewWindow;

class CTradeWindow : public CGUIContentBody {
public:
    CTradeWindow();
    ~CTradeWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    bool handleHelp(int x, int y) override;
    // 21 the counter offer arrived, 1 the player accepted; others are ignored.
    void handleEvent(int Event) override;
    int getPreferredHeight() override;
    int getMaximumHeight() override;

    CTradeAcceptWindow* getAcceptWindow() const { return AcceptWindow; }
    CTradePreviewWindow* getPreviewWindow() const { return PreviewWindow; }
    CTradeNamesWindow* getNamesWindow() const { return NamesWindow; }

private:
    CTradeAcceptWindow* AcceptWindow = nullptr;    // a child
    CTradePreviewWindow* PreviewWindow = nullptr;  // a child
    CTradeNamesWindow* NamesWindow = nullptr;      // a child
};
