// olvek-testserver: a login and game server on loopback for the integration tests and the demo.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "tools/testserver/accounts.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/game_side.h"
#include "tools/testserver/login_side.h"
#include "tools/testserver/server_connection.h"
#include "tools/testserver/store_http.h"

namespace {
constexpr std::uint16_t DEFAULT_PORT = 7171;

// An installed server reads the demo accounts and the test key from its share folder beside PREFIX/bin; the one in
// the build tree reads them from the sources.
std::string DefaultFile(const char* Installed, const char* Sources) {
    const std::string Folder = GetExecutableFolder();
    const std::string Path = Folder + "/" + OLVEK_TESTSERVER_INSTALLED_FOLDER + "/" + Installed;
    // The installed file counts only if this process can read it; otherwise the path from the
    // build is returned without a check, and a missing file shows up when it is opened.
    if (!Folder.empty() && access(Path.c_str(), R_OK) == 0) return Path;
    return Sources;
}

// The initialisers are the defaults, and ParseOptions overwrites what the command line names. The
// ports stay at -1 until GamePortFor and StorePortFor work them out, because they depend on the
// final login port.
struct TServerOptions {
    std::uint16_t LoginPort = DEFAULT_PORT;
    int GamePort = -1;  // -1: the port after the login port, or one the system picks when that is 0
    int StorePort = -1;  // -1: two after the login port, or one the system picks when that is 0
    std::string StoreRedirect = "/etc/hostname";  // the file:// address the store's redirect names
    std::string AccountFile = DefaultFile("accounts.txt", OLVEK_TESTSERVER_ACCOUNTS);
    std::string KeyFile = DefaultFile("rsa_test_key.pem", OLVEK_TESTSERVER_KEY);
    TLoginOptions Login;
    TGameOptions Game;
};

const char* USAGE =
    "usage: olvek-testserver [--port N] [--game-port N] [--store-port N] [--store-redirect PATH]\n"
    "  [--accounts FILE] [--key FILE]\n"
    "  [--reply characters|failure|refused|statistics|token|client-update|unknown-information|motd|survey|"
    "unknown-type]\n"
    "  [--motd-number N] [--session-key TEXT] [--send-file NUMBER:PATH] [--send-patch NUMBER:PATH]"
    " [--block-size N]\n"
    "  [--silent-game] [--broken-map] [--snap-back] [--login-wait SECONDS]\n"
    "  [--night] [--fault missile|outfit|skull|party|say-nowhere|sound-nowhere|empty-dialog|long-dialog|"
    "short-dialog|outfit-zero|forget-player]\n"
    "  [--login-text refusal-empty|error-empty|error-nul|error-line-feed|advice-empty]\n"
    "  [--chat] [--zero-coin-step] [--long-store-texts] [--no-pvp-frames] [--no-bug-reports] [--fast-steps]\n"
    "  [--vip-login SECONDS] [--vip-away SECONDS] [--store-link SECONDS] [--tutorial-hint SECONDS]\n"
    "  [--unjust SECONDS] [--record FILE]\n"
    "       olvek-testserver --help\n";

// Takes the whole text or nothing: \"80x\" leaves End at 2 while the size is 3 and is turned down.
// Text without digits, or a number too large for an int, already throws inside stoi; main catches
// all of these the same way.
int ParseNumber(const std::string& Text, int Low, int High) {
    std::size_t End = 0;
    const int Value = std::stoi(Text, &End);
    if (End != Text.size() || Value < Low || Value > High) throw std::invalid_argument(Text);
    return Value;
}

// Splits at the first colon, so the path may hold more of them: \"3:/tmp/a:b\" is number 3 and
// path /tmp/a:b. The number is limited to 255 because SendTransfer writes it as one byte.
TFileTransfer ParseTransfer(const std::string& Text, bool WholeFile) {
    const std::size_t Colon = Text.find(':');
    if (Colon == std::string::npos) throw std::invalid_argument(Text);
    TFileTransfer Transfer;
    Transfer.Active = true;
    Transfer.WholeFile = WholeFile;
    Transfer.FileNumber = ParseNumber(Text.substr(0, Colon), 0, 255);
    Transfer.Path = Text.substr(Colon + 1);
    return Transfer;
}

// Options without a value are dealt with first, each ending in continue; whatever gets past them
// takes the next argument as its value. A new plain switch therefore belongs above that point.
// Options are applied from left to right, so a repeated one keeps its last value.
TServerOptions ParseOptions(int Count, char** Arguments) {
    TServerOptions Options;
    for (int Index = 1; Index < Count; ++Index) {
        const std::string Name = Arguments[Index];
        // The conditional below picks one of the bool fields itself, not a copy, which is why it
        // can be assigned to.
        if (Name == "--silent-game" || Name == "--broken-map" || Name == "--snap-back") {
            (Name == "--silent-game"  ? Options.Game.Silent
             : Name == "--broken-map" ? Options.Game.BrokenMap
                                      : Options.Game.SnapBack) = true;
            continue;
        }
        if (Name == "--night" || Name == "--chat") {
            (Name == "--night" ? Options.Game.Night : Options.Game.Chat) = true;
            continue;
        }
        if (Name == "--zero-coin-step") {
            Options.Game.ZeroCoinStep = true;
            continue;
        }
        if (Name == "--long-store-texts") {
            Options.Game.LongStoreTexts = true;
            continue;
        }
        if (Name == "--no-bug-reports") {
            Options.Game.NoBugReports = true;
            continue;
        }
        if (Name == "--fast-steps") {
            Options.Game.FastSteps = true;
            continue;
        }
        if (Name == "--no-pvp-frames") {
            Options.Game.NoPvPFrames = true;
            continue;
        }
        // Catches an option at the end of the line with no value after it, and also an unknown
        // name in that place.
        if (Index + 1 >= Count) throw std::invalid_argument(Name);
        const std::string Value = Arguments[++Index];
        if (Name == "--port") {
            Options.LoginPort = static_cast<std::uint16_t>(ParseNumber(Value, 0, 65535));
        } else if (Name == "--game-port") {
            Options.GamePort = ParseNumber(Value, 0, 65535);
        } else if (Name == "--store-port") {
            Options.StorePort = ParseNumber(Value, 0, 65535);
        } else if (Name == "--store-redirect") {
            Options.StoreRedirect = Value;
        } else if (Name == "--accounts") {
            Options.AccountFile = Value;
        } else if (Name == "--key") {
            Options.KeyFile = Value;
        } else if (Name == "--reply") {
            if (!ParseLoginReply(Value, Options.Login.Reply)) throw std::invalid_argument(Value);
        } else if (Name == "--motd-number") {
            Options.Login.MessageOfTheDayNumber = ParseNumber(Value, 0, 1000000);
        } else if (Name == "--session-key") {
            Options.Login.SessionKey = Value;
        } else if (Name == "--send-file" || Name == "--send-patch") {
            // There is one transfer only, so a later --send-file or --send-patch replaces an
            // earlier one.
            Options.Login.Transfer = ParseTransfer(Value, Name == "--send-file");
        } else if (Name == "--login-wait") {
            Options.Game.LoginWaitSeconds = ParseNumber(Value, 0, 255);
        } else if (Name == "--fault") {
            // Checked here so that a misspelt fault stops the start with the usage text instead of
            // going unnoticed during a test.
            if (!IsHostileMessageName(Value)) throw std::invalid_argument(Value);
            Options.Game.Fault = Value;
        } else if (Name == "--login-text") {
            if (!IsEmptyLoginTextName(Value)) throw std::invalid_argument(Value);
            // This one text belongs to the login side and brings its own reply along; the other
            // names are handed to the game side. A --reply further right on the line would still
            // change the reply.
            if (Value == "refusal-empty") {
                Options.Login.Reply = ELoginReply::REFUSED;
                Options.Login.RefusalText.clear();
            } else {
                Options.Game.LoginText = Value;
            }
        } else if (Name == "--vip-login") {
            Options.Game.BuddyLoginSeconds = ParseNumber(Value, 0, 3600);
        } else if (Name == "--store-link") {
            Options.Game.StoreLinkSeconds = ParseNumber(Value, 0, 3600);
        } else if (Name == "--tutorial-hint") {
            Options.Game.TutorialHintSeconds = ParseNumber(Value, 0, 3600);
        } else if (Name == "--unjust") {
            Options.Game.UnjustSeconds = ParseNumber(Value, 0, 3600);
        } else if (Name == "--vip-away") {
            Options.Game.BuddyAwaySeconds = ParseNumber(Value, 1, 3600);
        } else if (Name == "--record") {
            Options.Game.RecordFile = Value;
        } else if (Name == "--block-size") {
            // SendTransfer relies on both limits: a block of 0 bytes would never finish the file,
            // and the length has to fit the 16-bit count.
            Options.Login.BlockSize = ParseNumber(Value, 1, 65535);
        } else {
            throw std::invalid_argument(Name);
        }
    }
    return Options;
}

// With the default login port 7171 the game gets 7172 and the store 7173. A login port of 0 gives
// 0 for both, so the system picks them too. An explicit 0 counts as given, as only negative values
// mean unset.
int GamePortFor(const TServerOptions& Options) {
    if (Options.GamePort >= 0) return Options.GamePort;
    return Options.LoginPort == 0 ? 0 : Options.LoginPort + 1;
}

int StorePortFor(const TServerOptions& Options) {
    if (Options.StorePort >= 0) return Options.StorePort;
    return Options.LoginPort == 0 ? 0 : Options.LoginPort + 2;
}

// One connection at a time: a test drives one client.
void Serve(TListener& Listener, bool LoginSide, const TServerOptions& Options, const std::vector<TAccount>& Accounts,
           const TPrivateKey& Key, std::uint16_t GamePort) {
    // Accepts one connection and stays with it until it is done; the other clients wait in the
    // listeners' queues meanwhile.
    const int Descriptor = Listener.accept();
    // A failed accept is not fatal: the loop in main polls again.
    if (Descriptor < 0) return;
    TServerConnection Connection(Descriptor);
    if (!LoginSide) {
        // The game server speaks first: its challenge goes out before the client sends anything.
        try {
            ServeGame(Connection, Key, Options.Game);
        } catch (const std::exception& Failure) {
            std::fprintf(stderr, "connection ended: %s\n", Failure.what());
        }
        return;
    }
    TBytes Request;
    // The first login message is read as a plain frame, because the key for the rest of the
    // connection only arrives inside it.
    if (!Connection.readPlainFrame(Request)) {
        std::fprintf(stderr, "a connection sent no complete first frame\n");
        return;
    }
    try {
        ServeLogin(Connection, Request, Options.Login, Accounts, Key, GamePort);
    } catch (const std::exception& Failure) {
        std::fprintf(stderr, "connection ended: %s\n", Failure.what());
    }
}
}  // namespace

int main(int Count, char** Arguments) {
    // Comes before anything else, so it is in effect for the whole run.
    KeepFileSizeLimitFromKilling();
    // Help is recognised only as the sole argument; next to others, --help goes through
    // ParseOptions and is refused there as unknown.
    if (Count == 2 && (std::string(Arguments[1]) == "--help" || std::string(Arguments[1]) == "-h")) {
        std::printf("%s", USAGE);
        return 0;
    }
    TServerOptions Options;
    try {
        Options = ParseOptions(Count, Arguments);
    } catch (const std::exception& Failure) {
        std::fprintf(stderr, "not understood: %s\n%s", Failure.what(), USAGE);
        // Exit code 2 stands for a command line that was not understood, 1 for a failure after
        // that, such as an unreadable key or a port in use.
        return 2;
    }
    try {
        const std::vector<TAccount> Accounts = ReadAccounts(Options.AccountFile);
        const TPrivateKey Key(Options.KeyFile);
        // All listeners exist before the ports are printed, so a launcher that has read the lines
        // can connect at once.
        TListener Login(Options.LoginPort);
        TListener Game(static_cast<std::uint16_t>(GamePortFor(Options)));
        // The store's pictures are served on a thread of their own: the game session blocks this loop.
        TStoreHttpServer Store(static_cast<std::uint16_t>(StorePortFor(Options)), Options.StoreRedirect);
        // Set before the loop starts, since every game session gets these options; the address
        // depends on the port the store really got.
        Options.Game.StoreImageUrl = Store.storeUrl();
        // The launcher of the tests reads the ports from these lines.
        std::printf("login port %u\ngame port %u\nstore port %u\n", Login.port(), Game.port(), Store.port());
        // Output to a pipe is buffered, and this process does not end by itself, so without the
        // flush the launcher could wait forever for the lines.
        std::fflush(stdout);
        for (;;) {
            // Built anew on each pass. When both listeners are ready, the login connection is
            // served first and the game connection after it in the same pass.
            pollfd Entries[2] = {{Login.descriptor(), POLLIN, 0}, {Game.descriptor(), POLLIN, 0}};
            // A signal may interrupt poll; revents says nothing then, so the wait starts over.
            if (::poll(Entries, 2, -1) < 0) continue;
            if (Entries[0].revents & POLLIN) Serve(Login, true, Options, Accounts, Key, Game.port());
            if (Entries[1].revents & POLLIN) Serve(Game, false, Options, Accounts, Key, Game.port());
        }
    } catch (const std::exception& Failure) {
        std::fprintf(stderr, "olvek-testserver: %s\n", Failure.what());
        return 1;
    }
}
