// The toolkit's hooks as its tests install them: they keep what the toolkit asked for, for the test to read.
#pragma once
#include <string>
#include <vector>

#include "graphics/surface.h"

struct TGuiRequests {
    int HelpContext = -1;           // -1: never set
    std::vector<int> HelpContexts;  // every call, in order
    TRectangle HelpRectangle;
    std::vector<std::string> Tooltips;  // "(null)" for a cleared tooltip
    int CursorKind = 0;
    int BlinkPhase = 0;               // what GetBlinkPhase answers
    std::vector<std::string> Copied;  // every text copied, in order; it also goes to the clipboard
};

// Installs the hooks with fresh requests; they stay installed for the rest of the run.
TGuiRequests& InstallTestGuiHooks();
