// The seeded monkey: the whole client, driven in this process, against a real test server whose world keeps
// changing (wandering monsters, channel lines, VIPs going and coming, the store link, hints), played by random input
// biased toward what is on the screen: the controls of the open dialog or menu, the windows of the play screen, the
// words the server answers. It stops at the first fault and says so: an exit of the client, an error that reached
// the main loop (a failed check), a pass of the main loop longer than the hang limit, or resident memory grown beyond
// its bound; a sanitizer report ends the process on its own. The seed is printed first: the same seed plays the
// same input again (the server's timing varies a little).
//
//   olvek-monkey [--engine N] [--seed S] [--events N] [--seconds S] [--record FILE] [--growth-mb M] [--words W,W]
//
// --record writes the run from world entry on as an input of the whole-client fuzz target (what the server sent and
// what the player did, in their order): the seeds of that target come from here. --words limits what the player
// says to those words (the test server answers "market" with the market, "trade" with a shop, and so on), so that a
// short recorded session stays with one part of the game.
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "graphics/window.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "platform/sleep.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/client_steps.h"
#include "tests/support/test_server.h"
#include "world/creature.h"
#include "world/map.h"

namespace {
constexpr double HANG_SECONDS = 2.0;
constexpr int LOGIN_PASS_LIMIT = 3000;
constexpr long RSS_WARM_UP_EVENTS = 2000;
constexpr long RSS_CHECK_EVERY = 500;

struct TOptions {
    int Engine = 0;
    std::uint64_t Seed = 0;
    long Events = 10000;
    double Seconds = 0;  // 0: no limit of time
    std::string Record;
    long GrowthMegabytes = 256;
    std::vector<std::string> Words;
};

// Words the test server answers with windows, trades, lines and lists.
const char* const WORDS[] = {"market", "trade", "dialog", "ask",  "list",  "train", "hello Bob", "Bob", "hi",
                             "yes",    "no",    "bye",    "buy",  "sell",  "help",  "offer",     "quest"};

std::uint64_t MonotonicNanoseconds() {
    timespec Now{};
    ::clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<std::uint64_t>(Now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(Now.tv_nsec);
}

long ResidentMegabytes() {
    std::ifstream Statm("/proc/self/statm");
    long Pages = 0, Resident = 0;
    Statm >> Pages >> Resident;
    return Resident * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// A user step with its time, for the record; the server's frames come from its own record.
struct TTimedStep {
    std::uint64_t Nanoseconds;
    std::vector<std::uint8_t> Bytes;
};

class TMonkey {
public:
    explicit TMonkey(const TOptions& Options) : Options(Options), Random(Options.Seed) {}

    // Answers the exit code: 0 when the run went through, 1 on a fault.
    int run();

private:
    bool start();
    bool enterWorld();
    void event();
    // One pass, timed; false on a fault (reported).
    bool pass();
    bool passes(int Count);
    [[noreturn]] void fault(const std::string& What);

    int pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Random); }
    bool chance(int Percent) { return pick(100) < Percent; }

    // The rectangles of the components the player sees now: the modal window's when one is open, else the play
    // screen's.
    std::vector<TRectangle> targets();
    void pointAt(int& x, int& y);

    // Input, as the driver sends it and as the record keeps it.
    void click(int Button, int x, int y);
    void doubleClick(int x, int y);
    void drag(int x, int y, int ToX, int ToY);
    void key(int Index, int Modifiers);
    void text(const std::string& Text);
    void wheel(int Notches);
    void resize(int Width, int Height);
    void remember(const TClientStepWriter& Step);
    void writeRecord();

    TOptions Options;
    std::mt19937_64 Random;
    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TShellDriver> Driver;
    std::string ServerRecord;
    std::vector<TTimedStep> Steps;
    bool Recording = false;
    std::uint64_t RecordingSince = 0;
    long Event = 0;
    long Baseline = 0;
    double LongestPass = 0;
    std::string LastAction;
};

[[noreturn]] void TMonkey::fault(const std::string& What) {
    // The trace goes to the standard output, which _Exit would leave unwritten.
    std::fflush(stdout);
    std::fprintf(stderr, "monkey: FAULT after %ld events (engine %d, seed %llu, last action %s): %s\n", Event,
                 Options.Engine, static_cast<unsigned long long>(Options.Seed), LastAction.c_str(), What.c_str());
    // Where the client stands, so that a fault of the world entry names what stood in its way.
    std::fprintf(stderr, "monkey: the client stands at %s", GetConnectionStateName(GetConnectionState()));
    if (ModalWindow != nullptr) {
        std::fprintf(stderr, " with a window open:");
        for (const std::string& Text : ModalWindowTexts()) std::fprintf(stderr, " \"%s\"", Text.c_str());
    }
    const CMessageQueue& Queue = GetControlMessageQueue();
    if (Queue.size() > 0) std::fprintf(stderr, ", %d internal messages waiting, first %d", Queue.size(), Queue.peek().Type);
    std::fprintf(stderr, "\n");
    std::fprintf(stderr, "monkey: replay with --engine %d --seed %llu --events %ld\n", Options.Engine,
                 static_cast<unsigned long long>(Options.Seed), Event + 1);
    writeRecord();
    std::fflush(stderr);
    std::_Exit(1);
}

bool TMonkey::pass() {
    const auto Start = std::chrono::steady_clock::now();
    bool Running = false;
    try {
        Running = Driver->runPasses(1);
    } catch (const TMyException& Error) {
        fault("an error reached the main loop: " + Error.getMessage());
    } catch (PROGRAM_ERROR Code) {
        fault("a fatal error reached the main loop: code " + std::to_string(static_cast<int>(Code)));
    } catch (const std::exception& Error) {
        fault(std::string("an exception reached the main loop: ") + Error.what());
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    LongestPass = std::max(LongestPass, Seconds);
    if (Seconds > HANG_SECONDS) fault("a main-loop pass took " + std::to_string(Seconds) + " s");
    return Running;
}

bool TMonkey::passes(int Count) {
    for (int Index = 0; Index < Count; ++Index)
        if (!pass()) return false;
    return true;
}

bool TMonkey::start() {
    std::vector<std::string> ServerOptions = {"--vip-away", "7", "--vip-login", "5", "--store-link", "3",
                                              "--tutorial-hint", "20", "--chat"};
    // Every other seed meets store messages of 800 words, more lines than any window is tall.
    if (Options.Seed % 2 == 1) ServerOptions.push_back("--long-store-texts");
    if (!Options.Record.empty()) {
        ServerRecord = Options.Record + ".server";
        std::remove(ServerRecord.c_str());
        ServerOptions.insert(ServerOptions.end(), {"--record", ServerRecord});
    }
    Server = std::make_unique<TTestServer>(ServerOptions);
    THostData Endpoint;
    Endpoint.HostName = "127.0.0.1";
    Endpoint.Port = Server->loginPort();
    SetLoginEndpointsForTests({Endpoint});
    // The frame-rate limit sleeps between frames: the monkey plays as fast as the client draws.
    SetSleepForTests([](int) {});
    Driver = std::make_unique<TShellDriver>("engine " + std::to_string(Options.Engine));
    return Driver->running();
}

bool TMonkey::enterWorld() {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
    // Whatever the last events left open goes first.
    RemoveModalWindow();
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    if (!Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, LOGIN_PASS_LIMIT)) return false;
    Driver->pressKey(SDL_SCANCODE_RETURN);
    return Driver->waitUntil(
        [] { return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr; },
        LOGIN_PASS_LIMIT);
}

std::vector<TRectangle> TMonkey::targets() {
    std::vector<TRectangle> Found;
    std::function<void(CGUIComponent*, int, int)> Walk = [&](CGUIComponent* Component, int x, int y) {
        const TRectangle Own = Component->getRect();
        x += Own.x;
        y += Own.y;
        if (Own.width > 0 && Own.height > 0) Found.push_back({x, y, Own.width, Own.height});
        if (dynamic_cast<CGUIComposite*>(Component) == nullptr) return;
        for (CGUIComponent* Child = Component->getFirstChild(); Child != nullptr; Child = Child->getNext())
            Walk(Child, x, y);
    };
    if (ModalWindow != nullptr)
        Walk(ModalWindow.get(), 0, 0);
    else if (MainWindow != nullptr)
        Walk(MainWindow, 0, 0);
    return Found;
}

void TMonkey::pointAt(int& x, int& y) {
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    const std::vector<TRectangle> Rectangles = targets();
    if (Rectangles.empty() || chance(10)) {
        x = pick(std::max(Width, 1));
        y = pick(std::max(Height, 1));
        return;
    }
    // The smaller parts (buttons, lines, slots) come after the windows that hold them: favour the later ones.
    const int Count = static_cast<int>(Rectangles.size());
    const int Index = std::max(pick(Count), pick(Count));
    const TRectangle& Target = Rectangles[static_cast<std::size_t>(Index)];
    x = std::clamp(Target.x + pick(std::max(Target.width, 1)), 0, std::max(Width - 1, 0));
    y = std::clamp(Target.y + pick(std::max(Target.height, 1)), 0, std::max(Height - 1, 0));
}

void TMonkey::remember(const TClientStepWriter& Step) {
    if (Recording) Steps.push_back({MonotonicNanoseconds(), Step.Bytes});
}

void TMonkey::click(int Button, int x, int y) {
    TClientStepWriter Step;
    Step.click(Button, x, y);
    remember(Step);
    Driver->movePointer(x, y);
    Driver->click(Button, x, y);
}

void TMonkey::doubleClick(int x, int y) {
    TClientStepWriter Step;
    Step.doubleClick(x, y);
    remember(Step);
    Driver->movePointer(x, y);
    Driver->click(SDL_BUTTON_LEFT, x, y);
    pass();
    Driver->buttonDown(SDL_BUTTON_LEFT, x, y, 2);
    Driver->buttonUp(SDL_BUTTON_LEFT, x, y);
}

void TMonkey::drag(int x, int y, int ToX, int ToY) {
    TClientStepWriter Step;
    Step.drag(STEP_LEFT, x, y, ToX, ToY);
    remember(Step);
    Driver->movePointer(x, y);
    Driver->buttonDown(SDL_BUTTON_LEFT, x, y);
    pass();
    Driver->movePointer((x + ToX) / 2, (y + ToY) / 2);
    pass();
    Driver->movePointer(ToX, ToY);
    Driver->buttonUp(SDL_BUTTON_LEFT, ToX, ToY);
}

void TMonkey::key(int Index, int Modifiers) {
    TClientStepWriter Step;
    Step.key(Index, Modifiers);
    remember(Step);
    const std::vector<int>& Keys = ClientStepKeys();
    const auto Code = static_cast<SDL_Scancode>(Keys[static_cast<std::size_t>(Index) % Keys.size()]);
    if (Modifiers & STEP_SHIFT) Driver->keyDown(SDL_SCANCODE_LSHIFT);
    if (Modifiers & STEP_CTRL) Driver->keyDown(SDL_SCANCODE_LCTRL);
    if (Modifiers & STEP_ALT) Driver->keyDown(SDL_SCANCODE_LALT);
    Driver->keyDown(Code);
    pass();
    Driver->keyUp(Code);
    if (Modifiers & STEP_ALT) Driver->keyUp(SDL_SCANCODE_LALT);
    if (Modifiers & STEP_CTRL) Driver->keyUp(SDL_SCANCODE_LCTRL);
    if (Modifiers & STEP_SHIFT) Driver->keyUp(SDL_SCANCODE_LSHIFT);
}

void TMonkey::text(const std::string& Text) {
    TClientStepWriter Step;
    Step.text(Text);
    remember(Step);
    for (std::size_t Start = 0; Start < Text.size(); Start += 8) Driver->typeText(Text.substr(Start, 8));
}

void TMonkey::wheel(int Notches) {
    TClientStepWriter Step;
    Step.wheel(Notches);
    remember(Step);
    Driver->turnWheel(static_cast<float>(Notches));
}

void TMonkey::resize(int Width, int Height) {
    TClientStepWriter Step;
    Step.resize(Width - 200, Height - 200);
    remember(Step);
    Driver->resizeWindow(Width, Height);
}

void TMonkey::event() {
    static const int ARROWS[] = {ClientStepKeyIndex(SDL_SCANCODE_UP), ClientStepKeyIndex(SDL_SCANCODE_DOWN),
                                 ClientStepKeyIndex(SDL_SCANCODE_LEFT), ClientStepKeyIndex(SDL_SCANCODE_RIGHT)};
    static const int PLAIN_KEYS[] = {ClientStepKeyIndex(SDL_SCANCODE_ESCAPE), ClientStepKeyIndex(SDL_SCANCODE_RETURN),
                                     ClientStepKeyIndex(SDL_SCANCODE_TAB), ClientStepKeyIndex(SDL_SCANCODE_PAGEUP),
                                     ClientStepKeyIndex(SDL_SCANCODE_PAGEDOWN), ClientStepKeyIndex(SDL_SCANCODE_HOME),
                                     ClientStepKeyIndex(SDL_SCANCODE_END), ClientStepKeyIndex(SDL_SCANCODE_DELETE),
                                     ClientStepKeyIndex(SDL_SCANCODE_BACKSPACE)};
    const int Keys = static_cast<int>(ClientStepKeys().size());
    int x = 0, y = 0;
    const int Roll = pick(100);
    if (Roll < 38) {
        pointAt(x, y);
        LastAction = "left click at " + std::to_string(x) + "," + std::to_string(y);
        click(SDL_BUTTON_LEFT, x, y);
    } else if (Roll < 48) {
        pointAt(x, y);
        LastAction = "right click at " + std::to_string(x) + "," + std::to_string(y);
        click(SDL_BUTTON_RIGHT, x, y);
    } else if (Roll < 52) {
        pointAt(x, y);
        LastAction = "double click at " + std::to_string(x) + "," + std::to_string(y);
        doubleClick(x, y);
    } else if (Roll < 56) {
        int ToX = 0, ToY = 0;
        pointAt(x, y);
        pointAt(ToX, ToY);
        // A dialog sized by the server's content meets the window's edges only when it is moved there: half the
        // drags with a dialog open take it by its title bar, to the window's edges as often as not.
        if (ModalWindow != nullptr && chance(50)) {
            const TRectangle Frame = ModalWindow->getRect();
            x = Frame.x + pick(std::max(Frame.width, 1));
            y = Frame.y + pick(5);
            int Width = 0, Height = 0;
            GetClientSize(Width, Height);
            if (chance(50)) ToX = chance(50) ? 0 : Width - 1;
            if (chance(50)) ToY = chance(50) ? 0 : Height - 1;
        }
        LastAction = "drag from " + std::to_string(x) + "," + std::to_string(y) + " to " + std::to_string(ToX) + "," +
                     std::to_string(ToY);
        drag(x, y, ToX, ToY);
    } else if (Roll < 60) {
        pointAt(x, y);
        Driver->movePointer(x, y);
        const int Notches = pick(7) - 3;
        LastAction = "wheel " + std::to_string(Notches) + " at " + std::to_string(x) + "," + std::to_string(y);
        TClientStepWriter Step;
        Step.move(x, y);
        remember(Step);
        wheel(Notches);
    } else if (Roll < 63) {
        pointAt(x, y);
        LastAction = "pointer to " + std::to_string(x) + "," + std::to_string(y);
        TClientStepWriter Step;
        Step.move(x, y);
        remember(Step);
        Driver->movePointer(x, y);
    } else if (Roll < 73) {
        const int Index = ARROWS[pick(4)];
        const int Modifiers = chance(15) ? STEP_CTRL : 0;
        LastAction = "arrow key " + std::to_string(Index) + " modifiers " + std::to_string(Modifiers);
        key(Index, Modifiers);
    } else if (Roll < 80) {
        const int Index = PLAIN_KEYS[pick(static_cast<int>(std::size(PLAIN_KEYS)))];
        LastAction = "key " + std::to_string(Index);
        key(Index, chance(10) ? STEP_SHIFT : 0);
    } else if (Roll < 87) {
        const int Index = pick(Keys);
        const int Modifiers = pick(8);
        LastAction = "key " + std::to_string(Index) + " modifiers " + std::to_string(Modifiers);
        key(Index, Modifiers);
    } else if (Roll < 96) {
        std::string Said;
        if (!Options.Words.empty() && chance(85)) {
            Said = Options.Words[static_cast<std::size_t>(pick(static_cast<int>(Options.Words.size())))];
        } else if (chance(70)) {
            Said = WORDS[pick(static_cast<int>(std::size(WORDS)))];
        } else {
            const int Length = 1 + pick(40);
            for (int Index = 0; Index < Length; ++Index)
                Said += static_cast<char>(chance(90) ? 32 + pick(95) : 160 + pick(96));
        }
        LastAction = "typed '" + Said + "'";
        text(Said);
        if (chance(80)) {
            pass();
            key(ClientStepKeyIndex(SDL_SCANCODE_RETURN), 0);
        }
    } else if ((Roll < 97 || (Roll < 99 && ModalWindow != nullptr)) && Options.Engine == 0) {
        // Under the offscreen driver only engine 0 follows a resize; the others keep their first size.
        const int Width = chance(30) ? 600 : 600 + pick(700);
        const int Height = chance(30) ? 500 : 500 + pick(500);
        LastAction = "resize to " + std::to_string(Width) + "x" + std::to_string(Height);
        resize(Width, Height);
    } else {
        const int Count = 5 + pick(30);
        LastAction = "waited " + std::to_string(Count) + " passes";
        TClientStepWriter Step;
        Step.passes(std::min(Count, 16), 2);
        remember(Step);
        passes(Count);
        return;
    }
    pass();
    if (chance(30)) pass();
}

// The record: the server's frames and the player's steps in the order of their times, with passes for the time
// between them.
void TMonkey::writeRecord() {
    if (Options.Record.empty()) return;
    std::vector<TTimedStep> All = Steps;
    std::ifstream Server(ServerRecord, std::ios::binary);
    std::vector<std::uint8_t> Bytes((std::istreambuf_iterator<char>(Server)), std::istreambuf_iterator<char>());
    for (std::size_t At = 0; At + 12 <= Bytes.size();) {
        std::uint64_t Nanoseconds = 0;
        for (int Index = 7; Index >= 0; --Index) Nanoseconds = Nanoseconds << 8 | Bytes[At + Index];
        std::uint32_t Length = 0;
        for (int Index = 11; Index >= 8; --Index) Length = Length << 8 | Bytes[At + Index];
        At += 12;
        if (At + Length > Bytes.size()) break;
        // The world entry: the fuzz target makes its own, the same one.
        if (Nanoseconds < RecordingSince) {
            At += Length;
            continue;
        }
        TClientStepWriter Step;
        Step.frame(std::vector<std::uint8_t>(Bytes.begin() + static_cast<std::ptrdiff_t>(At),
                                             Bytes.begin() + static_cast<std::ptrdiff_t>(At + Length)));
        All.push_back({Nanoseconds, Step.Bytes});
        At += Length;
    }
    std::stable_sort(All.begin(), All.end(),
                     [](const TTimedStep& A, const TTimedStep& B) { return A.Nanoseconds < B.Nanoseconds; });
    std::ofstream Out(Options.Record, std::ios::binary | std::ios::trunc);
    std::uint64_t Last = All.empty() ? 0 : All.front().Nanoseconds;
    for (const TTimedStep& Step : All) {
        // Time that passed in the session passes in the replay too, in passes of 120 ms, a few at most: each pass
        // draws a frame, and short seeds make more fuzz runs.
        const std::uint64_t Gap = Step.Nanoseconds - Last;
        Last = Step.Nanoseconds;
        if (Gap > 200000000ull) {
            TClientStepWriter Passes;
            Passes.passes(static_cast<int>(std::min<std::uint64_t>(4, Gap / 120000000ull)), 2);
            Out.write(reinterpret_cast<const char*>(Passes.Bytes.data()),
                      static_cast<std::streamsize>(Passes.Bytes.size()));
        }
        Out.write(reinterpret_cast<const char*>(Step.Bytes.data()), static_cast<std::streamsize>(Step.Bytes.size()));
    }
    std::remove(ServerRecord.c_str());
}

int TMonkey::run() {
    std::printf("monkey: engine %d, seed %llu\n", Options.Engine, static_cast<unsigned long long>(Options.Seed));
    std::fflush(stdout);
    if (!start()) fault("the client did not start");
    if (!enterWorld()) fault("the client did not enter the world");
    Recording = true;
    RecordingSince = MonotonicNanoseconds();
    // The chosen words are said first, so that what they open is there for the events to work on; what the world
    // entry opened (the chat script's text to edit) is closed before.
    for (int Round = 0; Round < 4 && !Options.Words.empty() && ModalWindow != nullptr; ++Round) {
        key(ClientStepKeyIndex(SDL_SCANCODE_ESCAPE), 0);
        if (!passes(3)) fault("the client exited");
    }
    for (const std::string& Word : Options.Words) {
        text(Word);
        pass();
        key(ClientStepKeyIndex(SDL_SCANCODE_RETURN), 0);
        if (!passes(10)) fault("the client exited");
    }
    const auto Began = std::chrono::steady_clock::now();
    // OLVEK_MONKEY_TRACE lists every event, for the replay of a failing seed.
    const bool Trace = std::getenv("OLVEK_MONKEY_TRACE") != nullptr;
    int Reentries = 0;
    int Restarts = 0;
    for (Event = 0; Event < Options.Events; ++Event) {
        if (Options.Seconds > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count() > Options.Seconds)
            break;
        // The player may leave the game through its own buttons ("Exit Game", the exit choice): the client starts
        // again. A fatal error never comes here; it ends the process.
        if (!Driver->running()) {
            if (!Options.Record.empty()) break;
            std::printf("monkey: the player left the game after event %ld (%s); the client starts again\n", Event,
                        LastAction.c_str());
            Driver.reset();
            // A new program starts with an empty event queue; the one that ended may have left its last events in
            // this process's queue (its window's close among them), which the new client would take as its own.
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            Driver = std::make_unique<TShellDriver>("engine " + std::to_string(Options.Engine));
            if (!Driver->running()) fault("the client did not start again");
            if (!enterWorld()) fault("the client did not enter the world again");
            ++Restarts;
        }
        // A logout, a death or a lost connection leaves the world: the player logs in again.
        if (GetConnectionState() == OFFLINE && ModalWindow == nullptr) {
            if (!passes(20)) fault("the client exited");
            if (GetConnectionState() == OFFLINE && ModalWindow == nullptr) {
                if (!Options.Record.empty()) break;  // a record holds one game connection
                if (!enterWorld()) fault("the client did not enter the world again");
                ++Reentries;
            }
        }
        event();
        if (Trace) std::printf("event %ld: %s\n", Event, LastAction.c_str());
        if (Event == RSS_WARM_UP_EVENTS) Baseline = ResidentMegabytes();
        if (Event > RSS_WARM_UP_EVENTS && Event % RSS_CHECK_EVERY == 0) {
            const long Resident = ResidentMegabytes();
            if (Resident > Baseline + Options.GrowthMegabytes)
                fault("resident memory grew from " + std::to_string(Baseline) + " MB to " + std::to_string(Resident) +
                      " MB");
        }
    }
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Began).count();
    std::printf("monkey: %ld events in %.0f s on engine %d, seed %llu: no fault (longest pass %.3f s, %d logins "
                "again, %d starts again, resident %ld MB)\n",
                Event, Seconds, Options.Engine, static_cast<unsigned long long>(Options.Seed), LongestPass, Reentries,
                Restarts,
                ResidentMegabytes());
    Recording = false;
    writeRecord();
    Driver.reset();
    Server.reset();
    return 0;
}

TOptions ParseOptions(int Count, char** Arguments) {
    TOptions Options;
    Options.Seed = std::random_device()() ^ static_cast<std::uint64_t>(MonotonicNanoseconds());
    for (int Index = 1; Index + 1 < Count; Index += 2) {
        const std::string Name = Arguments[Index];
        const std::string Value = Arguments[Index + 1];
        if (Name == "--engine")
            Options.Engine = std::stoi(Value);
        else if (Name == "--seed")
            Options.Seed = std::stoull(Value);
        else if (Name == "--events")
            Options.Events = std::stol(Value);
        else if (Name == "--seconds")
            Options.Seconds = std::stod(Value);
        else if (Name == "--record")
            Options.Record = std::filesystem::absolute(Value).string();  // the client works in folders of its own
        else if (Name == "--growth-mb")
            Options.GrowthMegabytes = std::stol(Value);
        else if (Name == "--words")
            for (std::size_t Start = 0; Start <= Value.size();) {
                const std::size_t End = std::min(Value.find(',', Start), Value.size());
                if (End > Start) Options.Words.push_back(Value.substr(Start, End - Start));
                Start = End + 1;
            }
        else
            throw std::invalid_argument(Name);
    }
    if (Count % 2 == 0) throw std::invalid_argument(Arguments[Count - 1]);
    return Options;
}
}  // namespace

int main(int Count, char** Arguments) {
    TOptions Options;
    try {
        Options = ParseOptions(Count, Arguments);
    } catch (const std::exception& Failure) {
        std::fprintf(stderr,
                     "not understood: %s\nusage: olvek-monkey [--engine N] [--seed S] [--events N] [--seconds S] "
                     "[--record FILE] [--growth-mb M] [--words W,W]\n",
                     Failure.what());
        return 2;
    }
    TMonkey Monkey(Options);
    return Monkey.run();
}
