// The menu of the console's current tab: invite to or exclude from an own channel, the guild message, close the
// tab, show or hide the server messages in it, save or clear its text.
#pragma once
#include "mapview/context_menu.h"

class CTextBuffer;

// What the tab menu needs of the console window; the console window offers it.
class CConsoleMenuTabs {
public:
    virtual ~CConsoleMenuTabs() = default;
    virtual CTextBuffer* getCurrentTextBuffer() = 0;
    virtual bool isShowingServerMessages() = 0;
    virtual void setShowServerMessages(bool Show) = 0;
    virtual bool saveCurrentChannel() = 0;
    virtual void closeCurrentTab() = 0;
};

class CConsoleTabContextMenu : public CGUIContextMenu {
public:
    // The console window outlives the menu: it stands while the game screen does, and the menu ends first.
    CConsoleTabContextMenu(CConsoleMenuTabs* _ConsoleWindow, int x, int y, int maxX, int maxY);

    void handleEvent(int Event) override;

private:
    CConsoleMenuTabs* ConsoleWindow = nullptr;
    bool ShowServerMessages = false;  // what "Show server messages" or "Hide server messages" sets
};
