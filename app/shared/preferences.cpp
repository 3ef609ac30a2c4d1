#include "app/shared/preferences.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error.h"

TPreferences Preferences;

namespace {
std::string MessageOfTheDay;
}  // namespace

void DecideNoStretching(bool NoHardwareStretching) {
    if (Preferences.NoStretching != NO_STRETCHING_UNDECIDED) return;
    Preferences.NoStretching = NoHardwareStretching ? NO_STRETCHING_ON : NO_STRETCHING_OFF;
}

bool SetMessageOfTheDay(const char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const char* LineFeed = std::strchr(Text, '\n');
    if (LineFeed == nullptr) return false;
    const int Number = std::atoi(std::string(Text, LineFeed).c_str());
    const bool Changed = Number != Preferences.LastMotD;
    Preferences.LastMotD = Number;
    MessageOfTheDay = LineFeed + 1;
    return Changed;
}
PASS_ON()

const std::string& GetMessageOfTheDay() { return MessageOfTheDay; }
