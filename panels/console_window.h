// The chat console at the bottom of the game screen: the row of channel tabs, the text of the current channel, the
// input line, its buttons and shortcuts, and the optional cooldown bar. It opens, selects and closes the tabs the
// control layer asks for and saves a channel's text to a file.
#pragma once
#include <memory>

#include "gui/composite.h"
#include "mapview/console_tab_context_menu.h"

class CConsoleTab;
class CConsoleTabWindow;
class CConsoleTextWindow;
class CCooldownBarWindow;
class CGUIButton;
class CGUICheckButton;
class CGUIEdit;
class CGUIRotateButton;
class CTextBuffer;
struct TChannelInfo;

class CConsoleWindow : public CGUIComposite, public CConsoleMenuTabs {
public:
    CConsoleWindow();
    // Stores the open public channels and the console's height first.
    ~CConsoleWindow() override;

    // Places the children by the layout table, then update.
    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    // Drops both selections first.
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleHelp(int x, int y) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    void openDefaultTab(CTextBuffer* Buffer);
    void openServerLogTab(CTextBuffer* Buffer);
    // The registered buffer of that kind, new or existing, in a tab of the caption.
    CTextBuffer* openChannel(int RecvMode, int SendMode, const char* Name, int ChannelID, const char* Caption);
    // The record stays the caller's; the channel's buffer goes to a tab. Null when the channel has no buffer any
    // more: its tab was closed since the record came.
    CTextBuffer* openPrivateChannel(const TChannelInfo* pChannelData);
    void openTab(CTextBuffer* TextBuffer, const char* Caption);
    void selectNPCChannelTab();
    void selectDefaultTab();
    void selectServerLogTab();
    // The two permanent tabs stay.
    void closeCurrentTab() override;
    void activateInput(bool Active);
    CTextBuffer* getCurrentTextBuffer() override;
    bool isShowingServerMessages() override;
    void setShowServerMessages(bool Show) override;
    // Appends the current channel to its chat log in the user folder; false when the file cannot be opened.
    bool saveCurrentChannel() override;
    // Turns the input line into one talk message and empties it (or fills in the addressee for the next line).
    void sendInput();
    // Cuts the input line in place: TalkText and Addressee point into it, null for none. TalkMode comes in as the
    // tab's default and goes out as the mode to send with (0 nothing); CommandChar is the command letter or the
    // addressee's separator, 0 for neither.
    void parseMessageSeparators(const char*& TalkText, const char*& Addressee, int& TalkMode, char& CommandChar);
    // Stores the input line unless it is empty, equals the newest line or holds the account's password.
    void addToHistory();
    void SwitchToNextHotkeyPreset();
    int getHistoryIndex() const { return HistoryIndex; }
    CTextBuffer* getInputHistory() const { return InputHistory.get(); }

    CConsoleTabWindow* getTabWindow() const { return TabWindow; }
    CConsoleTextWindow* getCurrentConsole() const { return CurrentConsole; }
    CGUIEdit* getInput() const { return Input; }
    CConsoleTab* getDefaultTab() const { return DefaultTab; }
    CConsoleTab* getServerLogTab() const { return ServerLogTab; }
    CCooldownBarWindow* getCooldownBar() const { return CooldownBarWindow; }
    CGUIButton* getCloseButton() const { return CloseButton; }
    CGUIButton* getIgnoreButton() const { return IgnoreButton; }
    CGUICheckButton* getServerMessagesButton() const { return ServerMessagesButton; }
    CGUIRotateButton* getTalkModeButton() const { return TalkModeButton; }
    CGUIButton* getScrollRightButton() const { return ScrollRightButton; }
    CGUIButton* getScrollLeftButton() const { return ScrollLeftButton; }
    int getLocalTalkMode() const { return LocalTalkMode; }

private:
    void tabChanged();
    void updateTabButtons();
    void updateOverflowButtons();
    void placeChildren();
    void buildFrame();
    int barHeight() const;
    void selectBufferTab(CTextBuffer* Buffer);
    void nextTab();
    void previousTab();
    void addButtonAt(CGUIButton* Button, int x, int y);
    void fireHotkey(int Number);
    void walkHistory(int Key);

    CCooldownBarWindow* CooldownBarWindow = nullptr;  // a child while present
    CConsoleTabWindow* TabWindow = nullptr;           // a child
    CConsoleTextWindow* CurrentConsole = nullptr;     // a child
    CConsoleTab* DefaultTab = nullptr;                // in TabWindow
    CConsoleTab* ServerLogTab = nullptr;              // in TabWindow
    CGUIEdit* Input = nullptr;                        // a child
    int HistoryIndex = -1;
    std::unique_ptr<CTextBuffer> InputHistory;
    // The buttons are owned by the console: a child goes with the child list, the others the destructor deletes.
    CGUIRotateButton* TalkModeButton = nullptr;
    CGUIButton* CloseButton = nullptr;
    CGUICheckButton* ServerMessagesButton = nullptr;
    CGUIButton* IgnoreButton = nullptr;
    CGUIButton* NewChannelButton = nullptr;
    CGUIButton* ScrollRightButton = nullptr;
    CGUIButton* ScrollLeftButton = nullptr;
    int LocalTalkMode = 1;
};
