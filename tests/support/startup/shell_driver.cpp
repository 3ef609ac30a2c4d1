/*
 * Starts the client inside the test's process and plays input to it, mostly by pushing SDL events
 * that wait in SDL's queue while the test goes on. The client's loop is turned here by runPasses
 * and waitUntil, so a test pushes its input first and then runs passes for it to take effect.
 * Modifier keys live in SDL's process-wide modifier state, which hold changes and the key events
 * copy. The constructor's order matters: folders, data files and hooks must stand before the
 * client starts.
 */
#include "tests/support/startup/shell_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/control.h"
#include "app/player_app.h"
#include "dialogs/dialog_factory.h"
#include "foundation/system_information.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "platform/clipboard.h"
#include "platform/system_probe.h"
#include "tests/graphics/read_back.h"
#include "tests/support/startup/x_display.h"

namespace {
constexpr const char* DATA_FILES[] = {"Olvek.dat", "Olvek.spr", "Olvek.pic"};

// The modifier a key holds in SDL's state, by the symbol the layout puts on it.
Uint16 ModifierOf(SDL_Keycode Symbol) {
    // The left and right keys have bits of their own, so letting go of one Shift leaves the other
    // held. Zero, for any other key, makes hold change nothing, which lets keyDown and keyUp call
    // it for each key alike.
    switch (Symbol) {
        case SDLK_LSHIFT:
            return KMOD_LSHIFT;
        case SDLK_RSHIFT:
            return KMOD_RSHIFT;
        case SDLK_LCTRL:
            return KMOD_LCTRL;
        case SDLK_RCTRL:
            return KMOD_RCTRL;
        case SDLK_LALT:
            return KMOD_LALT;
        case SDLK_RALT:
            return KMOD_RALT;
        default:
            return 0;
    }
}

// Whether a client of this process has shown its window on a Wayland compositor.
bool ClientShownOnWayland = false;

bool VideoOnWayland() {
    // SDL names no driver until its video part has started, hence the null test before the
    // comparison.
    const char* Driver = SDL_GetCurrentVideoDriver();
    return Driver != nullptr && std::strcmp(Driver, "wayland") == 0;
}

// SDL 2.26 leaves a destroyed window's libdecor frame behind on Wayland, and the frame's next configure event (when
// the next window takes the focus) runs SDL's callback on the freed window record: a second client in one process
// would crash some passes later, far from its cause. The client makes one window for its process's life.
void OneClientPerProcessOnWayland() {
    // The flag is set only after a start that left a window standing, so a client that failed to
    // start does not bar the next one.
    if (!ClientShownOnWayland) return;
    std::fprintf(stderr,
                 "A second client in one test process on Wayland: SDL 2.26 crashes on the first window's libdecor "
                 "frame. Run each test in a process of its own (tests/app/each-test-alone).\n");
    std::abort();
}
}  // namespace

void TShellDriver::linkDataFiles(const TPrivateFolders& Folders) {
    // create_symlink throws when the link's name is already taken, so this can run only once for
    // the same folders.
    for (const char* Name : DATA_FILES)
        std::filesystem::create_symlink(std::string(OLVEK_DATA_DIR) + "/" + Name, Folders.file("program/") + Name);
}

std::vector<std::string>& TShellDriver::openedAddresses() {
    // One list for the whole process: the OpenURL hook captures no driver and can reach it without
    // one. The constructor empties it, so addresses do not carry over from one driver to the next.
    static std::vector<std::string> Addresses;
    return Addresses;
}

TShellDriver::TShellDriver(const std::string& CommandLine) {
    linkDataFiles(Folders);
    InstallLayerHooks();
    openedAddresses().clear();
    // The modifier state belongs to the process, and a key that an earlier driver left held would
    // otherwise show in this one's events.
    SDL_SetModState(KMOD_NONE);
    // Assigned after InstallLayerHooks, so that this recorder is the one in place when the client
    // starts.
    DialogServices().OpenURL = [](const char* Address) { openedAddresses().push_back(Address); };
    OneClientPerProcessOnWayland();
    // The clock's measurement busy-waits a fifth of a second, a core's whole time, and has tests of its own: a
    // session, hundreds of them in a test run, takes the processor's nominal clock in its place.
    SetProcessorMeasureForTests([] {
        // Read once in the process, at the first measurement; later sessions get the same number
        // without reading again.
        static const int Nominal = ReadNominalProcessorMHz();
        return Nominal;
    });
    App = std::make_unique<CPlayerApp>(CommandLine);
    Started = App->InitInstance();
    if (running() && VideoOnWayland()) ClientShownOnWayland = true;
}

TShellDriver::~TShellDriver() {
    if (running()) {
        // Ten passes at most for the client to wind up; runPasses ends sooner if the loop reports
        // its end. App then goes while Folders, a member, still exists.
        PostWindowClose();
        runPasses(10);
    }
    App.reset();
}

bool TShellDriver::running() const { return Started && GetMainWindow() != nullptr; }

SDL_Window* TShellDriver::window() const { return GetMainWindow(); }

bool TShellDriver::runPasses(int Count) {
    // A Count of 0 runs nothing and answers true. On false, fewer than Count passes may have gone
    // through.
    for (int Pass = 0; Pass < Count; ++Pass)
        if (!App->runPass()) return false;
    return true;
}

bool TShellDriver::waitUntil(const std::function<bool()>& Condition, int Limit) {
    // The condition is asked before each pass and once after the last: a Limit of 2 gives check,
    // pass, check, pass, check, and a Limit of 0 a single check. If the loop ends early, the
    // condition still decides, so a test can wait for something that comes with the close.
    for (int Pass = 0; Pass < Limit; ++Pass) {
        if (Condition()) return true;
        if (!App->runPass()) return Condition();
    }
    return Condition();
}

void TShellDriver::setNumLock(bool On) {
    // Only the state changes, with no key event; the other modifiers keep their bits.
    SDL_SetModState(static_cast<SDL_Keymod>(On ? SDL_GetModState() | KMOD_NUM : SDL_GetModState() & ~KMOD_NUM));
}

void TShellDriver::hold(Uint16 Modifiers, bool Held) {
    SDL_SetModState(static_cast<SDL_Keymod>(Held ? SDL_GetModState() | Modifiers : SDL_GetModState() & ~Modifiers));
}

TShellDriver::TKeyMap TShellDriver::frenchKeyMap() {
    return {{SDL_SCANCODE_A, SDLK_q}, {SDL_SCANCODE_Q, SDLK_a},         {SDL_SCANCODE_W, SDLK_z},
            {SDL_SCANCODE_Z, SDLK_w}, {SDL_SCANCODE_SEMICOLON, SDLK_m}, {SDL_SCANCODE_M, SDLK_COMMA}};
}

SDL_Keycode TShellDriver::symbol(SDL_Scancode Key) const {
    // KeyMap holds only the keys that differ. With the French map SDL_SCANCODE_A gives SDLK_q,
    // while SDL_SCANCODE_E is not in it and falls through to SDL's own layout.
    const auto Entry = KeyMap.find(Key);
    return Entry != KeyMap.end() ? Entry->second : SDL_GetKeyFromScancode(Key);
}

void TShellDriver::push(SDL_Event& Event) { SDL_PushEvent(&Event); }

void TShellDriver::keyDown(SDL_Scancode Key, bool Repeat) {
    // Held before the event is filled in, so a Shift key's own press already carries the Shift
    // bit. A pushed event does not change what SDL_GetKeyboardState reports.
    hold(ModifierOf(symbol(Key)), true);
    SDL_Event Event{};
    Event.type = SDL_KEYDOWN;
    Event.key.windowID = SDL_GetWindowID(window());
    Event.key.state = SDL_PRESSED;
    Event.key.repeat = Repeat ? 1 : 0;
    Event.key.keysym.scancode = Key;
    Event.key.keysym.sym = symbol(Key);
    Event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    push(Event);
}

void TShellDriver::keyUp(SDL_Scancode Key) {
    // Cleared first, so the release of a modifier key no longer carries its own bit.
    hold(ModifierOf(symbol(Key)), false);
    SDL_Event Event{};
    Event.type = SDL_KEYUP;
    Event.key.windowID = SDL_GetWindowID(window());
    Event.key.state = SDL_RELEASED;
    Event.key.keysym.scancode = Key;
    Event.key.keysym.sym = symbol(Key);
    Event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    push(Event);
}

void TShellDriver::pressKey(SDL_Scancode Key) {
    keyDown(Key);
    keyUp(Key);
}

void TShellDriver::releaseElsewhere(SDL_Scancode Key) { hold(ModifierOf(symbol(Key)), false); }

bool TShellDriver::pointerBack(const std::vector<SDL_Scancode>& HeldKeys) {
    std::vector<SDL_Keycode> Symbols;
    // Goes through the driver's KeyMap. A key whose symbol is not a Shift, Ctrl or Alt makes the
    // whole call answer false.
    for (const SDL_Scancode Key : HeldKeys) Symbols.push_back(symbol(Key));
    return PushHeldKeysOfTheDisplay(window(), Symbols);
}

void TShellDriver::typeOnKeys(const std::string& Text) {
    for (const char Character : Text) {
        // SDL's symbol for a plain printable key is its character code, so the cast is enough: 'a'
        // is 97, which is SDLK_a.
        const SDL_Scancode Key = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(Character));
        keyDown(Key);
        typeText(std::string(1, Character));
        keyUp(Key);
    }
}

void TShellDriver::typeText(const std::string& Text) {
    SDL_Event Event{};
    Event.type = SDL_TEXTINPUT;
    Event.text.windowID = SDL_GetWindowID(window());
    const std::string Encoded = Latin1ToUtf8(Text);
    // The event's text field has a fixed size of 32 bytes with the closing zero, and longer text
    // is cut. A Latin-1 character above 127 takes two bytes in UTF-8, so accented text fills it
    // sooner.
    SDL_strlcpy(Event.text.text, Encoded.c_str(), sizeof(Event.text.text));
    push(Event);
}

void TShellDriver::movePointer(int x, int y) { SDL_WarpMouseInWindow(window(), x, y); }

void TShellDriver::buttonDown(int Button, int x, int y, int Clicks) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONDOWN;
    Event.button.windowID = SDL_GetWindowID(window());
    Event.button.button = static_cast<Uint8>(Button);
    Event.button.state = SDL_PRESSED;
    // SDL does not count clicks for pushed events: a double click is a press, a release and a
    // second press with Clicks 2.
    Event.button.clicks = static_cast<Uint8>(Clicks);
    Event.button.x = x;
    Event.button.y = y;
    push(Event);
}

void TShellDriver::buttonUp(int Button, int x, int y) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEBUTTONUP;
    Event.button.windowID = SDL_GetWindowID(window());
    Event.button.button = static_cast<Uint8>(Button);
    Event.button.state = SDL_RELEASED;
    Event.button.clicks = 1;
    Event.button.x = x;
    Event.button.y = y;
    push(Event);
}

void TShellDriver::click(int Button, int x, int y) {
    buttonDown(Button, x, y);
    buttonUp(Button, x, y);
}

void TShellDriver::turnWheel(float Notches) {
    SDL_Event Event{};
    Event.type = SDL_MOUSEWHEEL;
    Event.wheel.windowID = SDL_GetWindowID(window());
    // The whole part goes into y and the exact value into preciseY: 1.5 gives 1 and 1.5, and 0.5
    // gives 0 and 0.5.
    Event.wheel.y = static_cast<Sint32>(Notches);
    Event.wheel.preciseY = Notches;
    Event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(Event);
}

void TShellDriver::resizeWindow(int Width, int Height) { SDL_SetWindowSize(window(), Width, Height); }

void TShellDriver::closeWindow() {
    PostWindowClose();
    // An unset hint counts as true, so the quit event follows unless the hint was turned off.
    if (SDL_GetHintBoolean(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, SDL_TRUE) == SDL_FALSE) return;
    SDL_Event Quit{};
    Quit.type = SDL_QUIT;
    push(Quit);
}

std::string TShellDriver::screenshotPath(const std::string& Name) {
    // Made here, so that a test that saves through the path alone also finds the folder in a new build.
    std::filesystem::create_directories(std::string(OLVEK_BUILD_DIR) + "/screenshots");
    return std::string(OLVEK_BUILD_DIR) + "/screenshots/" + Name + ".bmp";
}

bool TShellDriver::screenshot(const std::string& Name) {
    if (!running()) return false;
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    // The read-back comes before the frame is shown, where every engine still holds it.
    ComposeFrame();
    const bool Saved = SaveScreenReadBack(*GetCurrentSurface(), Width, Height, screenshotPath(Name).c_str());
    // The frame is shown whether or not the file was written, so a failed save does not leave it
    // composed but unseen.
    GetCurrentSurface()->presentFrame();
    return Saved;
}
