// The player's preferences that the login reads and writes, and the stored message of the day.
#pragma once
#include <string>

struct TPreferences {
    bool StayLoggedDefault = false;    // the login form's "Stay logged in for session" choice
    bool LinkedAuthenticator = false;  // the login form offers the token field
    bool GameMaster = false;           // command-line option gamemaster
    int LastMotD = 0;
};

TPreferences& GetPreferences();

// Text: a decimal number, a line feed and the message. Without a line feed nothing is stored and the answer
// is false; otherwise the number and the message are stored, and the answer is whether the number changed.
bool SetMessageOfTheDay(const char* Text);
// Empty while none is stored.
const std::string& GetMessageOfTheDay();
