// The players the player does not want to hear (the ignore list, with global entries per talk mode), the
// exceptions to it (the white list and the buddies, the VIP list), their switches and the test of a statement.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern bool WhiteListActive;
extern bool IgnoreListActive;
extern bool AllowVIPs;
// While the clock (GetMilliseconds) is below this, the console lights its indicator for ignored talk.
extern std::int64_t IgnoreIndicatorDeadline;

// The switches to their defaults: white and ignore list active, VIPs not allowed.
void SetIgnoreDefaults();

// Speaker may be null.
bool IsIgnored(int TalkMode, const char* Speaker);

// Every name followed by "\n"; null for an empty list. The caller frees the text with delete[]. A name may hold a
// line feed itself: whoever must tell the names apart takes them from GetWhiteListNames.
char* GetWhiteListText();
// The names in list order.
std::vector<std::string> GetWhiteListNames();
void ClearWhiteList();
// An empty name adds nothing, on every list.
void AddToWhiteList(const char* Name, bool Permanent);
bool GetWhiteListFlag(const char* Name);

void ClearVIPList();
void AddToVIPList(const char* Name);
void RemoveFromVIPList(const char* Name);

char* GetIgnoreListText();
std::vector<std::string> GetIgnoreListNames();
bool IsModeIgnored(int TalkMode);
void ClearIgnoreList();
// Name null: a global entry for the talk mode; neither a mode nor a name adds nothing.
void AddIgnoreEntry(int Mode, const char* Name, bool Permanent);
void IgnoreMode(int TalkMode);
void AddToIgnoreList(const char* Name, bool Permanent);
bool GetIgnoreListFlag(const char* Name);
void RemoveIgnoreEntry(int Mode, const char* Name);
void UnignoreMode(int TalkMode);
void RemoveFromIgnoreList(const char* Name);
// When a character enters the game: one notice in the server-messages buffer if any name is ignored permanently.
void ReportPermanentIgnores();

// The lines "White" and "Ignore" of the configuration file: the permanent names of the two lists.
void RegisterIgnoreConfigSections();
