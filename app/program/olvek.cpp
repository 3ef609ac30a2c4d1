// The client program: the start-up wiring, then the application object's start and main loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/player_app.h"
#include "foundation/command_line.h"
#include "foundation/paths.h"
#include "net/error_report.h"
#include "platform/files.h"
#include "platform/termination_signals.h"
#include "startup/start_up.h"

namespace {
constexpr const char* USAGE =
    "usage: olvek [engine N] [gamemaster] [path FOLDER]\n"
    "The client of the online role-playing game Olvek. Its words:\n"
    "  engine N      the graphics engine: 0 \"DirectX5\", 1 \"OpenGL\", 2 \"DirectX9\"; the configuration keeps it\n"
    "  gamemaster    game-master mode, which lets a second client run beside the first\n"
    "  path FOLDER   the user folder (error reports, automap, configuration) instead of ~/.local/share/Olvek;\n"
    "                FOLDER is the rest of the line, blanks included, so path comes last; it must exist\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "Other words are ignored.\n";

// --help and --version answer without a window, so also where no display can be reached.
bool AnsweredWithoutStart(const std::string& CommandLine) {
    TCommandLineHelper& Words = TCommandLineHelper::getInstance();
    Words.parse(CommandLine);
    if (Words.hasKey("--help")) {
        std::printf("Olvek %s\n%s", GetClientVersionText().c_str(), USAGE);
        return true;
    }
    if (Words.hasKey("--version")) {
        std::printf("Olvek %s\n", GetClientVersionText().c_str());
        return true;
    }
    return false;
}
}  // namespace

int main(int argc, char** argv) {
    KeepFileSizeLimitFromKilling();
    std::string CommandLine;
    for (int Argument = 1; Argument < argc; ++Argument) {
        if (!CommandLine.empty()) CommandLine += ' ';
        CommandLine += argv[Argument];
    }
    if (AnsweredWithoutStart(CommandLine)) return 0;
    // SIGTERM, SIGHUP and SIGINT end the program as "Exit Game" does, from the main loop; the fatal box ends on them.
    // Destroyed after the application object.
    TTerminationSignals Signals;
    // Installed under a prefix the data files lie in PREFIX/share/games/olvek for PREFIX/games/olvek; in the build tree
    // in the data folder the forge fills.
    SetDataFoldersBesideExecutable({OLVEK_INSTALLED_DATA_FOLDER, OLVEK_BUILT_DATA_FOLDER});
    InstallLayerHooks();
    CPlayerApp App(CommandLine);
    // A start that failed has said why on the error stream.
    if (!App.InitInstance()) return 1;
    // For measuring the start: the process ends as soon as the first frame is shown.
    if (std::getenv("OLVEK_EXIT_AFTER_FIRST_FRAME") != nullptr) std::_Exit(0);
    return App.Run();
}
