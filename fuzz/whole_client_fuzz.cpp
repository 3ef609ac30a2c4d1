// The whole client under random use: the program's start-up wiring on engine 0 offscreen with the demo data, a game
// connection to a listener in this process, and then the input as a sequence of steps (tests/support/client_steps.h):
// game frames through the socket, the player's mouse, keys, text and window size as the desktop's events, and
// main-loop passes that work off the internal message queue, build the dialogs and panels it asks for and draw every
// frame on the real surfaces through the skins. A refused frame ends the connection, as it must; any failed check,
// exception or sanitizer report that reaches the main loop is a fault, as it would end the program.
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/player_app.h"
#include "app/startup/start_up.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/dialog_factory.h"
#include "fuzz/fuzz_support.h"
#include "graphics/window.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/host_data.h"
#include "net/stored_error_reports.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/single_instance.h"
#include "platform/sleep.h"
#include "tests/support/client_steps.h"
#include "tests/support/loopback.h"

namespace {
constexpr std::uint8_t KEY[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
constexpr std::uint8_t LOGIN_CHALLENGE = 31;
constexpr int SETTLE_PASSES = 200;
constexpr int DEFAULT_PASS_MS = 20;
constexpr int FRAME_LIMIT = 65000;

// Never deleted at the process's end: the libraries' own statics may be gone by then, as in the program, whose
// application object lives in main.
CPlayerApp* App = nullptr;
std::unique_ptr<TLoopbackListener> Listener;
int ServerSide = -1;
std::uint64_t Now = 0;
Uint16 HeldModifiers = 0;

// A fault of the client: what the program would show in its fatal error box ends the run with a report.
[[noreturn]] void Fatal(const std::string& What) {
    std::fprintf(stderr, "the client failed: %s\n", What.c_str());
    std::abort();
}

template <typename TOperation>
void Guarded(TOperation&& Operation) {
    try {
        Operation();
    } catch (const TMyException& Error) {
        Fatal(Error.getMessage());
    } catch (PROGRAM_ERROR Code) {
        Fatal("fatal code " + std::to_string(static_cast<int>(Code)));
    } catch (const std::exception& Error) {
        Fatal(Error.what());
    }
}

// Set when the player left the game through its own buttons ("Exit Game", the exit choice): the rest of the
// input has no client to go to, and the next input starts a new one.
bool Gone = false;

// One pass of the main loop, the clock moved on by Milliseconds first.
void Pass(int Milliseconds = DEFAULT_PASS_MS) {
    if (Gone) return;
    Now += static_cast<std::uint64_t>(Milliseconds) * 1000000ull;
    bool Running = true;
    Guarded([&] { Running = App->runPass(); });
    Gone = !Running;
}

void StartClient() {
    delete App;
    // The old client ended without the program's end, which gives the lock back.
    ReleaseSingleInstanceLock();
    App = new CPlayerApp("engine 0");
    bool Started = false;
    Guarded([&] { Started = App->InitInstance(); });
    if (!Started) Fatal("the client does not start");
    Gone = false;
    // The smallest window the client takes: every pass draws all of it, and fewer pixels make more runs.
    SDL_SetWindowSize(GetMainWindow(), 600, 500);
    Pass();
}

template <typename TCondition>
bool PassUntil(TCondition Condition, int Limit = SETTLE_PASSES) {
    for (int Count = 0; Count < Limit; ++Count) {
        if (Condition()) return true;
        Pass();
    }
    return Condition();
}

// What the client sent is read and thrown away, so that its socket never stalls on a full buffer.
void DrainClient() {
    if (ServerSide < 0) return;
    std::uint8_t Buffer[4096];
    for (;;) {
        pollfd Entry{ServerSide, POLLIN, 0};
        if (::poll(&Entry, 1, 0) <= 0) return;
        if (::read(ServerSide, Buffer, sizeof(Buffer)) <= 0) return;
    }
}

bool ClientSent() {
    pollfd Entry{ServerSide, POLLIN, 0};
    return ::poll(&Entry, 1, 0) > 0;
}

void CloseServerSide() {
    if (ServerSide < 0) return;
    CloseDescriptor(ServerSide);
    ServerSide = -1;
}

// The game server's side up to the running world's first frame: the character's server is the listener, the
// client connects, takes the challenge and sends its login; its key is then replaced by the target's own, which
// both ends use from here on.
bool ConnectToGame() {
    // A listener of this input's own: a connection the last input's client began (a relogin after a refused frame)
    // must not stand in the queue in place of this one.
    Listener = std::make_unique<TLoopbackListener>();
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    THostData Server;
    Server.setIPAddress(127, 0, 0, 1);
    Server.Port = Listener->port();
    Account.addCharacter("Aldric", "Testland", 0, Server);
    Account.selectCharacter(0);
    Account.SessionKey = "session";
    PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
    if (!PassUntil([] { return GetConnectionState() == CONNECTING_GAME || GetConnectionState() == CONNECTED_GAME; }))
        return false;
    ServerSide = Listener->accept();
    if (ServerSide < 0) return false;
    if (!PassUntil([] { return GetConnectionState() == CONNECTED_GAME; })) return false;
    WriteAll(ServerSide, BuildServerFrame({LOGIN_CHALLENGE, 1, 2, 3, 4, 5}, nullptr));
    if (!PassUntil(ClientSent)) return false;
    DrainClient();
    SetSymmetricKey(KEY);
    return true;
}

void PushKey(Uint32 Type, SDL_Scancode Code);

// Back to the title screen, offline, with no dialog and nothing queued: what one input did does not reach the
// next.
void Disconnect() {
    CloseServerSide();
    if (Gone) {
        StartClient();
        HeldModifiers = 0;
        return;
    }
    PassUntil([] { return GetConnectionState() == OFFLINE; });
    // Whatever the end of the connection opened (its notice, the character list) is closed as the player would.
    for (int Round = 0; Round < 6; ++Round) {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
        Pass();
        Pass();
    }
    ClearErrorReports();
    HeldModifiers = 0;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Reads the input's fields; past its end every field reads as 0.
class TReader {
public:
    TReader(const std::uint8_t* Data, std::size_t Size) : Data(Data), Size(Size) {}
    bool done() const { return Position >= Size; }
    int byte() { return Position < Size ? Data[Position++] : 0; }
    int word() {
        const int Low = byte();
        return Low | byte() << 8;
    }
    std::vector<std::uint8_t> bytes(std::size_t Count) {
        Count = std::min(Count, Size - std::min(Position, Size));
        std::vector<std::uint8_t> Result(Data + Position, Data + Position + Count);
        Position += Count;
        return Result;
    }

private:
    const std::uint8_t* Data;
    std::size_t Size;
    std::size_t Position = 0;
};

Uint32 WindowID() { return SDL_GetWindowID(GetMainWindow()); }

// A place in the window and a little beyond it, where the pointer can be too.
void Place(TReader& Input, int& x, int& y) {
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    x = Input.word() % (Width + 8);
    y = Input.word() % (Height + 8);
}

int Button(TReader& Input) {
    constexpr int BUTTONS[] = {STEP_LEFT, STEP_RIGHT, STEP_LEFT, STEP_MIDDLE};
    return BUTTONS[Input.byte() % 4];
}

void Push(SDL_Event& Event) { SDL_PushEvent(&Event); }

void PushButton(Uint32 Type, int ButtonNumber, int x, int y, int Clicks) {
    SDL_WarpMouseInWindow(GetMainWindow(), x, y);
    SDL_Event Event{};
    Event.type = Type;
    Event.button.windowID = WindowID();
    Event.button.button = static_cast<Uint8>(ButtonNumber);
    Event.button.state = Type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    Event.button.clicks = static_cast<Uint8>(Clicks);
    Event.button.x = x;
    Event.button.y = y;
    Push(Event);
}

void PushKey(Uint32 Type, SDL_Scancode Code) {
    SDL_Event Event{};
    Event.type = Type;
    Event.key.windowID = WindowID();
    Event.key.state = Type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    Event.key.keysym.scancode = Code;
    Event.key.keysym.sym = SDL_GetKeyFromScancode(Code);
    Event.key.keysym.mod = HeldModifiers;
    Push(Event);
}

void Key(int Index, int Modifiers) {
    const std::vector<int>& Keys = ClientStepKeys();
    const auto Code = static_cast<SDL_Scancode>(Keys[static_cast<std::size_t>(Index) % Keys.size()]);
    struct TModifier {
        int Bit;
        SDL_Scancode Code;
        Uint16 Mod;
    };
    constexpr TModifier MODIFIERS[] = {{STEP_SHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT},
                                       {STEP_CTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL},
                                       {STEP_ALT, SDL_SCANCODE_LALT, KMOD_LALT}};
    for (const TModifier& Modifier : MODIFIERS) {
        if ((Modifiers & Modifier.Bit) == 0) continue;
        HeldModifiers |= Modifier.Mod;
        PushKey(SDL_KEYDOWN, Modifier.Code);
    }
    PushKey(SDL_KEYDOWN, Code);
    Pass();
    PushKey(SDL_KEYUP, Code);
    for (const TModifier& Modifier : MODIFIERS) {
        if ((Modifiers & Modifier.Bit) == 0) continue;
        HeldModifiers &= static_cast<Uint16>(~Modifier.Mod);
        PushKey(SDL_KEYUP, Modifier.Code);
    }
}

void Step(TReader& Input) {
    const int Kind = Input.byte() % CLIENT_STEP_KINDS;
    int x = 0, y = 0;
    switch (Kind) {
        case STEP_FRAME: {
            const std::vector<std::uint8_t> Payload = Input.bytes(static_cast<std::size_t>(Input.word()) % FRAME_LIMIT);
            // Once the connection has ended, frames have nobody to go to.
            if (ServerSide < 0 || GetConnectionState() == OFFLINE) return;
            DrainClient();
            WriteAll(ServerSide, BuildServerFrame(Payload, KEY));
            break;
        }
        case STEP_MOVE:
            Place(Input, x, y);
            SDL_WarpMouseInWindow(GetMainWindow(), x, y);
            break;
        case STEP_PRESS: {
            const int Number = Button(Input);
            Place(Input, x, y);
            PushButton(SDL_MOUSEBUTTONDOWN, Number, x, y, 1 + Input.byte() % 2);
            break;
        }
        case STEP_RELEASE: {
            const int Number = Button(Input);
            Place(Input, x, y);
            PushButton(SDL_MOUSEBUTTONUP, Number, x, y, 1);
            break;
        }
        case STEP_CLICK: {
            const int Number = Button(Input);
            Place(Input, x, y);
            PushButton(SDL_MOUSEBUTTONDOWN, Number, x, y, 1);
            PushButton(SDL_MOUSEBUTTONUP, Number, x, y, 1);
            break;
        }
        case STEP_DOUBLE_CLICK:
            Place(Input, x, y);
            PushButton(SDL_MOUSEBUTTONDOWN, STEP_LEFT, x, y, 1);
            PushButton(SDL_MOUSEBUTTONUP, STEP_LEFT, x, y, 1);
            Pass();
            PushButton(SDL_MOUSEBUTTONDOWN, STEP_LEFT, x, y, 2);
            PushButton(SDL_MOUSEBUTTONUP, STEP_LEFT, x, y, 2);
            break;
        case STEP_WHEEL: {
            SDL_Event Event{};
            Event.type = SDL_MOUSEWHEEL;
            Event.wheel.windowID = WindowID();
            Event.wheel.y = static_cast<std::int8_t>(Input.byte());
            Event.wheel.preciseY = static_cast<float>(Event.wheel.y);
            Event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            Push(Event);
            break;
        }
        case STEP_DRAG: {
            const int Number = Button(Input);
            Place(Input, x, y);
            int ToX = 0, ToY = 0;
            Place(Input, ToX, ToY);
            PushButton(SDL_MOUSEBUTTONDOWN, Number, x, y, 1);
            Pass();
            SDL_WarpMouseInWindow(GetMainWindow(), (x + ToX) / 2, (y + ToY) / 2);
            Pass();
            PushButton(SDL_MOUSEBUTTONUP, Number, ToX, ToY, 1);
            break;
        }
        case STEP_KEY: {
            const int Index = Input.byte();
            Key(Index, Input.byte());
            break;
        }
        case STEP_TEXT: {
            const std::vector<std::uint8_t> Text = Input.bytes(static_cast<std::size_t>(Input.byte()));
            // The desktop delivers text in pieces of what one event holds.
            for (std::size_t Start = 0; Start < Text.size(); Start += 8) {
                const std::string Piece(Text.begin() + static_cast<std::ptrdiff_t>(Start),
                                        Text.begin() + static_cast<std::ptrdiff_t>(std::min(Text.size(), Start + 8)));
                SDL_Event Event{};
                Event.type = SDL_TEXTINPUT;
                Event.text.windowID = WindowID();
                SDL_strlcpy(Event.text.text, Latin1ToUtf8(Piece).c_str(), sizeof(Event.text.text));
                Push(Event);
            }
            break;
        }
        case STEP_RESIZE: {
            const int Width = 200 + Input.word() % 1400;
            const int Height = 200 + Input.word() % 1000;
            SDL_SetWindowSize(GetMainWindow(), Width, Height);
            break;
        }
        case STEP_PASSES: {
            const int Count = 1 + Input.byte() % 16;
            const int Milliseconds = DEFAULT_PASS_MS + 50 * (Input.byte() % 16);
            for (int Index = 0; Index < Count; ++Index) Pass(Milliseconds);
            return;
        }
        default:
            return;
    }
    Pass();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    for (const char* Name : {"Olvek.dat", "Olvek.spr", "Olvek.pic"})
        std::filesystem::create_symlink(std::string(OLVEK_DATA_DIR) + "/" + Name, PrivateFolder() + "/" + Name);
    Now = ReadMonotonicNanoseconds();
    SetClockForTests([] { return Now; });
    // Time is the target's own: the frame-rate limit's sleep would only wait on the real clock.
    SetSleepForTests([](int) {});
    InstallLayerHooks();
    // No browser opens from a fuzz run.
    DialogServices().OpenURL = [](const char*) {};
    StartClient();
    PassUntil([] { return false; }, 5);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (!ConnectToGame())
        Fatal(std::string("the client does not connect to the game server; it stands at ") +
              GetConnectionStateName(GetConnectionState()));
    TReader Input(Data, Size);
    while (!Input.done() && !Gone) Step(Input);
    // What the last steps queued is worked off and drawn.
    for (int Index = 0; Index < 4; ++Index) Pass();
    Disconnect();
    return 0;
}
