// The client program: the start-up wiring, then the application object's start and main loop.
#include <cstdlib>
#include <string>

#include "app/player_app.h"
#include "foundation/paths.h"
#include "startup/start_up.h"

int main(int argc, char** argv) {
    std::string CommandLine;
    for (int Argument = 1; Argument < argc; ++Argument) {
        if (!CommandLine.empty()) CommandLine += ' ';
        CommandLine += argv[Argument];
    }
    // Installed under a prefix the data files lie in PREFIX/share/games/olvek for PREFIX/games/olvek; in the build tree
    // in the data folder the forge fills.
    SetDataFoldersBesideExecutable({OLVEK_INSTALLED_DATA_FOLDER, OLVEK_BUILT_DATA_FOLDER});
    InstallLayerHooks();
    CPlayerApp App(CommandLine);
    if (!App.InitInstance()) return 0;
    // For measuring the start: the process ends as soon as the first frame is shown.
    if (std::getenv("OLVEK_EXIT_AFTER_FIRST_FRAME") != nullptr) std::_Exit(0);
    return App.Run();
}
