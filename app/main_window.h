// The root of the component tree that fills the frame's client area: the title screen, or the game screen with the
// map frame, the separator bar, the console and the two side columns. It takes the walk and turn keys and the
// shell's events, and opens, closes and stores the side-panel windows.
#pragma once
#include <cstdint>
#include <string>

#include "gui/composite.h"

class CDialogWindow;
class CGUIFrameWindow;
class CSeparatorBar;
class CTitleWindow;

// How the windows reach the frame window without depending on it; CreateMainWindow installs the frame's own, tests
// install their own.
struct TFrameCallbacks {
    void (*Quit)() = nullptr;
    void (*SetViewMode)(int Mode) = nullptr;  // 1 windowed, 2 full screen
    void (*OpenURL)(const std::string& Address) = nullptr;
    void (*SetWindowTitle)(const std::string& Text) = nullptr;
};
TFrameCallbacks& FrameCallbacks();
// The callbacks' calls; one not installed is the caller's error.
void FrameQuit();
void FrameSetViewMode(int Mode);
void FrameOpenURL(const std::string& Address);

class CMainWindow : public CGUIComposite {
public:
    // In title mode; Ctrl+F and Alt+Enter toggle full screen from now on.
    CMainWindow(int _Width, int _Height);
    // Stores the open side panels first.
    ~CMainWindow() override;

    // Records the size for the tooltips and dialogs, then lays out the mode's children.
    void setSize(int _Width, int _Height) override;
    // Map frame, separator, console and the two columns; the map keeps at least its minimum height.
    void doLayout() override;
    // A title screen that cannot be drawn is the fatal graphics error.
    void draw(int Surface, int x, int y) override;
    // Only in a running game: the walk and turn keys, the rest to the console.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    // Rebuilds the children for the title screen (false) or the game screen (true).
    void setGameMode(bool _GameMode);
    bool isGameMode() const { return GameMode; }
    void SetWindowTitle(const std::string& Text);

    // At least the console's minimum height; the caller lays out with setSize.
    void setConsoleHeight(int ConsoleHeight);
    int getConsoleHeight();
    void activateConsoleInput(bool Active);

    // Side panels of the free column; all do nothing without the columns (the title screen).
    void openContentWindow(int Identifier);
    void closeContentWindow(int Identifier);
    // The window of container view ID: refreshed when it is open, else added at the bottom of the free column.
    void openContainerWindow(int ID);
    void closeContainerWindow(int ID);
    void openTradeWindow();
    void updateTradeWindow();
    void closeTradeWindow();
    void openBattleWindow();
    void openPremiumWindow();
    void closePremiumWindow();
    bool hasPremiumWindow();
    bool isPremiumWindowOpen();
    void updateUnjustPointsWindow();
    // The premium panel shows the premium manager's benefits anew if it is open.
    void updatePremiumWindow();
    // The store button's highlight; the store button reads it.
    void startPremiumHighlight(std::uint32_t Duration);
    void stopPremiumHighlight();
    // Every opening of the store ends the store button's highlight; the next opening asks for the default kind.
    void stopStoreHighlight();
    std::uint32_t getPremiumHighlightDuration() const { return PremiumHighlightDuration; }
    bool isBigInventoryShown();
    // Swaps the full inventory for the small one; Automatic marks the swap for restoreInventoryAfterTrade.
    void minimizeInventory(bool Automatic);
    // Swaps the small inventory for the full one. With OnlyIfAutomatic, only a swap that minimizeInventory made by
    // itself is undone, and only while the free column can give up the height without closing a window.
    void maximizeInventory(bool OnlyIfAutomatic);
    void restoreInventoryAfterTrade();
    // The open side panels into the preferences, fixed column first, containers left out.
    void saveContentWindows();

    CDialogWindow* getFixedColumn() const { return FixedDialogWindow; }
    CDialogWindow* getFreeColumn() const { return DialogWindow; }
    CGUIComponent* getMapFrame() const { return MapFrame; }
    CGUIComponent* getConsole() const { return ConsoleWindow; }
    CSeparatorBar* getSeparatorBar() const { return SeparatorBar; }
    CTitleWindow* getTitleWindow() const { return TitleWindow; }

    bool GameScreenEntered = false;  // the control layer built the game screen for this login

private:
    void deleteAllChildren();
    void buildGameScreen();
    void buildFixedColumn();
    void fitFixedColumn();
    void swapInventory(CGUIComponent* Old, CGUIComponent* New);  // takes ownership of New
    void toggleContentWindow(int Identifier);
    void step(int dx, int dy, bool Diagonal);
    void toggleFullscreen();

    bool InventoryAutoMinimized = false;
    std::uint32_t PremiumHighlightDuration = 0;  // 0 while the store button is not highlighted
    // The console's height as the player or the preference chose it, kept by the layout as the window changes. The
    // console shows more where the map frame leaves height unused; that surplus goes back to the map when the window
    // shrinks, so it does not count here.
    int OwnConsoleHeight = 0;
    // The children of the mode that is built; the others are null. All are owned through the child list.
    CGUIComposite* MapFrame = nullptr;
    CGUIFrameWindow* FrameWindow = nullptr;  // holds FixedDialogWindow
    CDialogWindow* DialogWindow = nullptr;   // the free column
    CDialogWindow* FixedDialogWindow = nullptr;
    CGUIComposite* ConsoleWindow = nullptr;
    CSeparatorBar* SeparatorBar = nullptr;
    CTitleWindow* TitleWindow = nullptr;
    bool GameMode = false;
};

// Null before the frame window builds it and after the shut-down.
extern CMainWindow* MainWindow;
// The size last given to the main window's setSize.
extern int MainWindowWidth;
extern int MainWindowHeight;

// Builds MainWindow in title mode with the client size and installs the frame callbacks.
void CreateMainWindow(int Width, int Height);
// Deletes MainWindow, storing its open side panels; nothing without one.
void DeleteMainWindow();

// Show false closes the reminder only for a premium player: a free account keeps seeing it.
void UpdatePremiumReminder(bool Show);
// When the player's premium data arrived: the reminder follows it once the game screen stands and the game
// connection is past the login.
void HandlePremiumChanged();
