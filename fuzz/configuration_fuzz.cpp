// The configuration file as the start reads it, whole: every key with its value, the hotkey lines through their
// owner, the other lines kept for later owners, and what the program writes back, which it must read again.
#include <cstdint>
#include <fstream>

#include "appstate/preferences.h"
#include "chat/hotkeys.h"
#include "foundation/paths.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    RegisterHotkeyConfigSections();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const char* Path = GetFilePath(FILE_CONFIGURATION, false);
    std::ofstream(Path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    Preferences = TPreferences();
    ClearHotkeys();
    int Version = 0;
    if (ReadConfiguration(Version)) {
        WriteConfiguration();
        int Again = 0;
        if (!ReadConfiguration(Again)) FailInput("a file the program wrote reads back");
    }
    Preferences = TPreferences();
    ClearHotkeys();
    return 0;
}
