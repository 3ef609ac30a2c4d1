// Runs the whole client in this process, pass by pass, and plays it as a player would: keys, typed text, the
// pointer, buttons and the wheel go in as the desktop's events; a test waits on the client's state with a limit
// of passes and saves screenshots of what the window shows.
#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <utility>

#include "startup/start_up.h"  // the program's own wiring; tests of the shell without a window install it too
#include "tests/support/support.h"

// The client's graphics engines, numbered 0 to ENGINES - 1; a test that runs on each counts up to this.
inline constexpr int ENGINES = 3;

class CPlayerApp;

class TShellDriver {
public:
    // Private folders with the demo data in the program folder, then the program's start-up wiring and the client's
    // start with CommandLine, as the words after the program's name ("engine 1", "gamemaster"). A fatal error ends the
    // process as in the program.
    explicit TShellDriver(const std::string& CommandLine = "");
    // Closes the window as the player would and runs the loop out.
    ~TShellDriver();
    TShellDriver(const TShellDriver&) = delete;
    TShellDriver& operator=(const TShellDriver&) = delete;

    // Whether the start went through and the window stands.
    bool running() const;
    CPlayerApp& app() { return *App; }
    SDL_Window* window() const;
    const TPrivateFolders& folders() const { return Folders; }
    // The web addresses the client asked to open since the driver started: kept here, never given to a browser.
    static std::vector<std::string>& openedAddresses();

    // Runs Count passes of the main loop; false once the window has gone.
    bool runPasses(int Count = 1);
    // Runs passes until Condition holds, at most Limit of them; answers whether it held.
    bool waitUntil(const std::function<bool()>& Condition, int Limit = 100);

    // Keys by their physical place. The driver keeps the modifier state that a key event carries in SDL's own state,
    // as SDL does: pressing a Shift, Ctrl or Alt key (by the symbol the layout puts on it) holds it until its release.
    void keyDown(SDL_Scancode Key, bool Repeat = false);
    void keyUp(SDL_Scancode Key);
    void pressKey(SDL_Scancode Key);  // down and up
    // The key goes up while another window has the keyboard: the desktop lets go of it, and this window hears no
    // release.
    void releaseElsewhere(SDL_Scancode Key);
    // The pointer comes back over the window, and the display server tells which keys are down then, as an X
    // display does right after each entry: HeldKeys, by the symbols the layout puts on them. False, with nothing
    // told, where the window is on no X display.
    bool pointerBack(const std::vector<SDL_Scancode>& HeldKeys);
    void setNumLock(bool On);
    // The symbols the keyboard layout puts on keys, where they differ from the US layout's; empty for the US
    // layout itself.
    using TKeyMap = std::map<SDL_Scancode, SDL_Keycode>;
    void setKeyMap(TKeyMap Map) { KeyMap = std::move(Map); }
    // The French layout (AZERTY): a and q, z and w change places, m lies right of l.
    static TKeyMap frenchKeyMap();
    // Latin-1 text as the desktop's text input delivers it.
    void typeText(const std::string& Text);
    // Text as a keyboard types it: each character's key goes down, the character comes through the text input and
    // the key goes up. For the characters of unshifted keys (lower-case letters, digits, '-').
    void typeOnKeys(const std::string& Text);
    void movePointer(int x, int y);
    // Button: SDL_BUTTON_LEFT or SDL_BUTTON_RIGHT; Clicks 2 for the second press of a double click.
    void buttonDown(int Button, int x, int y, int Clicks = 1);
    void buttonUp(int Button, int x, int y);
    void click(int Button, int x, int y);
    // Notches of the wheel, away from the player when positive; fractions are finer wheels.
    void turnWheel(float Notches);
    void resizeWindow(int Width, int Height);
    // The desktop's close button: the window's close event, and the quit event that SDL sends after it for the
    // last window unless told not to.
    void closeWindow();

    // Draws the frame, reads back what the window shows and saves it as build/screenshots/Name.bmp; then shows
    // the frame. False when the file cannot be written.
    bool screenshot(const std::string& Name);
    static std::string screenshotPath(const std::string& Name);
    // Puts the demo data files into the program folder of Folders, where the client looks for them.
    static void linkDataFiles(const TPrivateFolders& Folders);

private:
    void push(SDL_Event& Event);
    static void hold(Uint16 Modifiers, bool Held);
    SDL_Keycode symbol(SDL_Scancode Key) const;

    TPrivateFolders Folders;
    std::unique_ptr<CPlayerApp> App;
    bool Started = false;
    TKeyMap KeyMap;
};
