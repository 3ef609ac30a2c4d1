/*
 * Keeps the settings record and the message of the day as process-wide data. Other code may change
 * the record directly; the functions here carry the changes that follow a rule, such as one height
 * per window identifier. The message text stays local to the file, while its number goes into the
 * record.
 */
#include "app/shared/preferences.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error.h"

TPreferences Preferences;

namespace {
std::string MessageOfTheDay;
}  // namespace

void DecideNoStretching(bool NoHardwareStretching) {
    // A choice already on or off wins over what the engine reports.
    if (Preferences.NoStretching != NO_STRETCHING_UNDECIDED) return;
    Preferences.NoStretching = NoHardwareStretching ? NO_STRETCHING_ON : NO_STRETCHING_OFF;
}

void AddOpenDialog(int Identifier) try {
    CHECK_AS(Identifier >= 0, "Identifier>=0", Identifier);
    Preferences.OpenDialogs.push_back(Identifier);
}
PASS_ON(Identifier)

void ClearOpenDialogs() { Preferences.OpenDialogs.clear(); }

void SetContentWindowHeight(int Identifier, int Height) {
    for (TPreferences::TContentWindowHeight& Entry : Preferences.ContentWindow)
        if (Entry.Identifier == Identifier) {
            Entry.Height = Height;
            return;
        }
    Preferences.ContentWindow.push_back({Identifier, Height});
}

int GetContentWindowHeight(int Identifier) {
    for (const TPreferences::TContentWindowHeight& Entry : Preferences.ContentWindow)
        if (Entry.Identifier == Identifier) return Entry.Height;
    return 0;
}

bool SetMessageOfTheDay(const char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const char* LineFeed = std::strchr(Text, '\n');
    if (LineFeed == nullptr) return false;
    // For "12\nHello" the number is 12 and the message "Hello"; a first line without leading
    // digits counts as 0.
    const int Number = std::atoi(std::string(Text, LineFeed).c_str());
    const bool Changed = Number != Preferences.LastMotD;
    Preferences.LastMotD = Number;
    MessageOfTheDay = LineFeed + 1;
    return Changed;
}
PASS_ON()

const std::string& GetMessageOfTheDay() { return MessageOfTheDay; }
