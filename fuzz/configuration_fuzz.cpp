// The configuration file as the start reads it, whole: every key with its value, and what the program writes back,
// which it must read again. Each input is read twice: with the owners that the program's start-up wiring registers
// for the lines of the layers above, as the program reads it, and with no owner, where those lines are kept as read.
#include <cstdint>
#include <fstream>

#include "appstate/preferences.h"
#include "chat/hotkeys.h"
#include "chat/talk.h"
#include "foundation/paths.h"
#include "fuzz/fuzz_support.h"
#include "startup/start_up.h"

namespace {
// What one read left in the owners must not reach the next one.
void Forget() {
    Preferences = TPreferences();
    ClearHotkeys();
    ExitTalk();
}

void ReadWriteAndReadAgain() {
    Forget();
    int Version = 0;
    if (ReadConfiguration(Version)) {
        WriteConfiguration();
        int Again = 0;
        if (!ReadConfiguration(Again)) FailInput("a file the program wrote reads back");
    }
    Forget();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const char* Path = GetFilePath(FILE_CONFIGURATION, false);
    for (const bool Owners : {true, false}) {
        std::ofstream(Path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
        ClearConfigSections();
        if (Owners) InstallLayerHooks();
        ReadWriteAndReadAgain();
    }
    return 0;
}
