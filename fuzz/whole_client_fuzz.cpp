// The whole client under random use: the program's start-up wiring on engine 0 offscreen with the demo data, a game
// connection to a listener in this process, and then the input as a sequence of steps (tests/support/client_steps.h):
// game frames through the socket, the player's mouse, keys, text and window size as the desktop's events, and
// main-loop passes that work off the internal message queue, build the dialogs and panels it asks for and draw every
// frame on the real surfaces through the skins. A refused frame ends the connection, as it must; any failed check,
// exception or sanitizer report that reaches the main loop is a fault, as it would end the program. An input that
// leaves a dialog open ends with the dialog dragged to every edge and the window resized under it.
//
// The client stays in the world from one input to the next: the world is entered (with the test server's own world
// entry) only at the start, after an input that ended the connection or left the world, and after every
// FRESH_ENTRY_INPUTS inputs, so that an input costs its own steps only. What an input finds may so depend on the inputs
// before it since that entry: they are kept, one file each, in <private folder>/session (named at the start, left
// behind by a crash); `fuzz_whole_client -detect_leaks=0 <that folder>/*` plays them again in their order.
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
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/talk.h"
#include "dialogs/dialog_factory.h"
#include "fuzz/fuzz_support.h"
#include "graphics/window.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/host_data.h"
#include "net/message_types.h"
#include "net/stored_error_reports.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/single_instance.h"
#include "platform/sleep.h"
#include "startup/start_up.h"
#include "tests/support/client_steps.h"
#include "tests/support/loopback.h"
#include "tools/testserver/game_session.h"
#include "world/creature.h"

namespace {
constexpr std::uint8_t KEY[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
constexpr std::uint32_t CHALLENGE_TIMESTAMP = 0x04030201;
constexpr int CHALLENGE_RANDOM_NUMBER = 5;
constexpr int SETTLE_PASSES = 200;
constexpr int ENTRY_ATTEMPTS = 3;
constexpr int FRESH_ENTRY_INPUTS = 500;
constexpr int WINDOW_WIDTH = 600, WINDOW_HEIGHT = 500;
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
    // A report the last client wrote would open its dialog over the title screen of the next.
    DeleteErrorFile();
    App = new CPlayerApp("engine 0");
    bool Started = false;
    Guarded([&] { Started = App->InitInstance(); });
    if (!Started) Fatal("the client does not start");
    Gone = false;
    // The smallest window the client takes: every pass draws all of it, and fewer pixels make more runs.
    SDL_SetWindowSize(GetMainWindow(), WINDOW_WIDTH, WINDOW_HEIGHT);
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

// The test server's world entry: login success, the pending state, and what it sends when the client enters the
// world (the map, the light, the belongings, the player's data). The seeds were recorded after the same entry.
const std::vector<std::vector<std::uint8_t>>& EntryFrames() {
    static const std::vector<std::vector<std::uint8_t>> Frames = [] {
        TGameSession Session(CHALLENGE_TIMESTAMP, CHALLENGE_RANDOM_NUMBER);
        std::vector<std::vector<std::uint8_t>> List =
            Session.login({"session", "Aldric", CHALLENGE_TIMESTAMP, CHALLENGE_RANDOM_NUMBER}, true);
        for (std::vector<std::uint8_t>& Frame : Session.receive({CENTERWORLD}, 0)) List.push_back(std::move(Frame));
        return List;
    }();
    return Frames;
}

// The game server's side up to the running world: the character's server is the listener, the client connects,
// takes the challenge and sends its login; its key is then replaced by the target's own, which both ends use from
// here on, and the world entry follows.
bool ConnectToGame() {
    // A listener of this entry's own: a connection an earlier client began (a relogin after a refused frame) must
    // not stand in the queue in place of this one.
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
    const TGameSession Challenger(CHALLENGE_TIMESTAMP, CHALLENGE_RANDOM_NUMBER);
    WriteAll(ServerSide, BuildServerFrame(Challenger.challenge(), nullptr));
    if (!PassUntil(ClientSent)) return false;
    DrainClient();
    SetSymmetricKey(KEY);
    for (const std::vector<std::uint8_t>& Frame : EntryFrames()) WriteAll(ServerSide, BuildServerFrame(Frame, KEY));
    return PassUntil([] { return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr; });
}

bool InWorld() {
    return !Gone && ServerSide >= 0 && GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr;
}

// The inputs since the last world entry, one file each, for the replay of what a crash found.
std::string SessionFolder;
int InputsSinceEntry = 0;

void KeepInput(const std::uint8_t* Data, std::size_t Size) {
    char Name[16];
    std::snprintf(Name, sizeof(Name), "/%06d", InputsSinceEntry);
    std::FILE* File = std::fopen((SessionFolder + Name).c_str(), "wb");
    if (File == nullptr) return;
    std::fwrite(Data, 1, Size, File);
    std::fclose(File);
}

// Back into the world from wherever the last input left the client: a new client when the player left the program,
// else the connection ended, the title screen cleared of the notices and lists that ending opened (as the player
// would close them) and a new connection.
void EnterWorld() {
    // A relogin the client began on its own in the same pass can take the first attempt's connect; a client that
    // cannot enter three times in a row is a fault.
    bool Entered = false;
    for (int Attempt = 0; Attempt < ENTRY_ATTEMPTS && !Entered; ++Attempt) {
        // Checked at every attempt: an exit the last input asked for can be worked off in an attempt's passes.
        if (Gone) StartClient();
        CloseServerSide();
        // A connection the client began on its own (a relogin) is refused from here on.
        Listener.reset();
        PassUntil([] { return GetConnectionState() == OFFLINE; });
        RemoveModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        GetControlMessageQueue().clear();
        ClearErrorReports();
        DeleteErrorFile();
        Entered = ConnectToGame();
    }
    if (!Entered)
        Fatal(std::string("the client does not enter the world; it stands at ") +
              GetConnectionStateName(GetConnectionState()));
    std::filesystem::remove_all(SessionFolder);
    std::filesystem::create_directories(SessionFolder);
    InputsSinceEntry = 0;
}

// The buttons an input pressed and did not release: the next input starts with them up, as a player's hand
// leaves the mouse.
unsigned HeldButtons = 0;
void PushButton(Uint32 Type, int ButtonNumber, int x, int y, int Clicks);

void ReleaseHeldButtons() {
    if (HeldButtons == 0) return;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    for (int Number : {STEP_LEFT, STEP_MIDDLE, STEP_RIGHT})
        if ((HeldButtons & (1u << Number)) != 0) PushButton(SDL_MOUSEBUTTONUP, Number, x, y, 1);
    HeldButtons = 0;
    Pass();
}

// What one input must not hand to the next: the world left, a button held, a window grown (which only makes the
// passes slower). What it opened in the world (windows, dialogs, a trade) stays for the next to use. The buttons go
// up first: while a window holds the mouse the client leaves its messages waiting, the connect among them.
void PrepareInput() {
    ReleaseHeldButtons();
    if (!InWorld() || InputsSinceEntry >= FRESH_ENTRY_INPUTS) EnterWorld();
    int Width = 0, Height = 0;
    SDL_GetWindowSize(GetMainWindow(), &Width, &Height);
    if (Width != WINDOW_WIDTH || Height != WINDOW_HEIGHT) {
        SDL_SetWindowSize(GetMainWindow(), WINDOW_WIDTH, WINDOW_HEIGHT);
        Pass();
    }
    HeldModifiers = 0;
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
    if (Type == SDL_MOUSEBUTTONDOWN)
        HeldButtons |= 1u << ButtonNumber;
    else
        HeldButtons &= ~(1u << ButtonNumber);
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
// Random steps seldom press on a dialog's title bar, and seldom change the window while a dialog is open, yet a
// dialog sized by the server's texts or button count meets the window's edges only so: an input that leaves a dialog
// open ends with the dialog dragged into the four corners, the window made large and then as small as it may be.
void ShakeOpenDialog() {
    constexpr int LARGE_WIDTH = 1920, LARGE_HEIGHT = 1080;
    const int Sizes[][2] = {{LARGE_WIDTH, LARGE_HEIGHT}, {WINDOW_WIDTH, WINDOW_HEIGHT}};
    bool Resized = false;
    for (const auto& Size : Sizes) {
        if (Gone || ModalWindow == nullptr || GetActionState() != ACTIONSTATE_DIALOG) break;
        SDL_SetWindowSize(GetMainWindow(), Size[0], Size[1]);
        Resized = true;
        Pass();
        const int Corners[][2] = {{0, 0}, {Size[0] - 1, Size[1] - 1}, {Size[0] - 1, 0}, {0, Size[1] - 1}};
        for (const auto& Corner : Corners) {
            if (Gone || ModalWindow == nullptr || GetActionState() != ACTIONSTATE_DIALOG) break;
            const TRectangle Frame = ModalWindow->getRect();
            PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, Frame.x + Frame.width / 2, Frame.y + 5, 1);
            Pass();
            SDL_WarpMouseInWindow(GetMainWindow(), Corner[0], Corner[1]);
            Pass();
            PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, Corner[0], Corner[1], 1);
            Pass();
        }
    }
    // The next input starts in the smallest window again, as every input since the client's start.
    if (Resized && !Gone) SDL_SetWindowSize(GetMainWindow(), WINDOW_WIDTH, WINDOW_HEIGHT);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Count, char*** Arguments) {
    // The client carries what one input did into the next, so an input's allocations and frees never balance and
    // the fuzzer's leak check would run almost every input twice; leaks still meet the check at the process's end.
    static std::vector<char*> WithOptions(*Arguments, *Arguments + *Count);
    static char NoLeakRuns[] = "-detect_leaks=0";
    if (std::none_of(WithOptions.begin(), WithOptions.end(),
                     [](const char* Argument) { return std::string(Argument).rfind("-detect_leaks=", 0) == 0; })) {
        WithOptions.insert(WithOptions.begin() + 1, NoLeakRuns);
        WithOptions.push_back(nullptr);
        *Arguments = WithOptions.data();
        ++*Count;
    }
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
    SessionFolder = PrivateFolder() + "/session";
    std::fprintf(stderr, "whole_client: the inputs since the last world entry are kept in %s\n", SessionFolder.c_str());
    StartClient();
    // The client is never ended (see App), so what its end would release before the globals go is released here:
    // the open dialog (its edits and timers sit in registries that are globals themselves) and the chat lists, which
    // hold their entries by pointer (else the leak check at the process's end meets them once the lists are gone).
    std::atexit([] {
        RemoveModalWindow();
        DeleteRetiredWindows();
        ExitTalk();
    });
    PassUntil([] { return false; }, 5);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    PrepareInput();
    KeepInput(Data, Size);
    ++InputsSinceEntry;
    TReader Input(Data, Size);
    while (!Input.done() && !Gone) Step(Input);
    // What the last steps queued is worked off and drawn.
    for (int Index = 0; Index < 2; ++Index) Pass();
    ShakeOpenDialog();
    return 0;
}
