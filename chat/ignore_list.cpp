#include "chat/ignore_list.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/script_file.h"

bool WhiteListActive = true;
bool IgnoreListActive = true;
bool AllowVIPs = false;
std::int64_t IgnoreIndicatorDeadline = 0;

namespace {
TConsoleFilterList WhiteList(0, 9, 10, nullptr);
TConsoleFilterList VIPList(0, 9, 10, nullptr);
TConsoleFilterList IgnoreList(0, 9, 10, nullptr);

void ClearList(TConsoleFilterList& List) {
    for (int i = List.low(); i <= List.high(); ++i)
        if (List.at(i) != nullptr) RemoveFilter(i, List);
}

void RemoveEntry(int Mode, const char* Name, TConsoleFilterList& List) {
    const int Index = FindFilter(Mode, Name, -1, List);
    if (Index != -1) RemoveFilter(Index, List);
}

void AddEntry(int Mode, const char* Name, bool Permanent, TConsoleFilterList& List) {
    RemoveEntry(Mode, Name, List);
    AddFilter(Mode, Name, -1, nullptr, List, Permanent);
}

bool GetFlag(const char* Name, TConsoleFilterList& List) {
    const int Index = FindFilter(0, Name, -1, List);
    return Index != -1 && List.at(Index)->Permanent;
}

char* GetListText(TConsoleFilterList& List) {
    bool Any = false;
    std::string Text;
    for (int i = List.low(); i <= List.high(); ++i) {
        const TConsoleFilter* Filter = List.at(i);
        if (Filter == nullptr) continue;
        Any = true;
        if (Filter->hasName()) Text.append(Filter->Name).append("\n");
    }
    if (!Any) return nullptr;
    char* Result = new char[Text.size() + 1];
    std::memcpy(Result, Text.c_str(), Text.size() + 1);
    return Result;
}
}  // namespace

void SetIgnoreDefaults() {
    WhiteListActive = true;
    IgnoreListActive = true;
    AllowVIPs = false;
}

bool IsIgnored(int TalkMode, const char* Speaker) {
    if (TalkMode == TALK_FROM_NPC) return false;
    if (WhiteListActive) {
        if (AllowVIPs && FindFilter(TalkMode, Speaker, -1, VIPList) != -1) return false;
        if (FindFilter(TalkMode, Speaker, -1, WhiteList) != -1) return false;
    }
    return IgnoreListActive && FindFilter(TalkMode, Speaker, -1, IgnoreList) != -1;
}

char* GetWhiteListText() { return GetListText(WhiteList); }
void ClearWhiteList() { ClearList(WhiteList); }
void AddToWhiteList(const char* Name, bool Permanent) { AddEntry(0, Name, Permanent, WhiteList); }
bool GetWhiteListFlag(const char* Name) { return GetFlag(Name, WhiteList); }

void ClearVIPList() { ClearList(VIPList); }
void AddToVIPList(const char* Name) { AddEntry(0, Name, false, VIPList); }
void RemoveFromVIPList(const char* Name) { RemoveEntry(0, Name, VIPList); }

char* GetIgnoreListText() { return GetListText(IgnoreList); }
bool IsModeIgnored(int TalkMode) { return FindFilter(TalkMode, nullptr, -1, IgnoreList) != -1; }
void ClearIgnoreList() { ClearList(IgnoreList); }

void AddIgnoreEntry(int Mode, const char* Name, bool Permanent) try { AddEntry(Mode, Name, Permanent, IgnoreList); }
PASS_ON(Mode)

void IgnoreMode(int TalkMode) { AddIgnoreEntry(TalkMode, nullptr, false); }
void AddToIgnoreList(const char* Name, bool Permanent) { AddIgnoreEntry(0, Name, Permanent); }
bool GetIgnoreListFlag(const char* Name) { return GetFlag(Name, IgnoreList); }

void RemoveIgnoreEntry(int Mode, const char* Name) try { RemoveEntry(Mode, Name, IgnoreList); }
PASS_ON(Mode)

void UnignoreMode(int TalkMode) { RemoveIgnoreEntry(TalkMode, nullptr); }
void RemoveFromIgnoreList(const char* Name) { RemoveIgnoreEntry(0, Name); }

void ReportPermanentIgnores() {
    int Count = 0;
    for (int i = IgnoreList.low(); i <= IgnoreList.high(); ++i) {
        const TConsoleFilter* Filter = IgnoreList.at(i);
        if (Filter != nullptr && Filter->hasName() && Filter->Permanent) ++Count;
    }
    if (Count == 0) return;
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    CHECK_AS(Buffer != nullptr, "GetServerMessagesTextBuffer()!=NULL");
    AddTalkToTextBuffer(Buffer, 0, "You are permanently ignoring players.", TALK_HINT_MESSAGE, nullptr, 0);
    TextBuffersChanged = true;
}

namespace {
// "{" names separated by "," "}".
template <typename TAdd>
void ReadNames(TReadScriptFile& File, TAdd Add) {
    File.readSymbol('{');
    for (File.nextToken(); !(File.Token == TOKEN_SPECIAL && File.Special == '}'); File.nextToken()) {
        if (File.Token == TOKEN_END) File.error("unexpected end of file");
        if (File.Token == TOKEN_SPECIAL && File.Special == ',') continue;
        Add(File.getString());
    }
}

std::vector<std::string> WriteNames(char* Text, bool (*Permanent)(const char*)) {
    std::unique_ptr<char[]> Owned(Text);
    std::string List;
    for (const char* Name = Text; Name != nullptr && *Name != 0;) {
        const char* End = std::strchr(Name, '\n');
        const std::string One(Name, End - Name);
        if (Permanent(One.c_str())) List += (List.empty() ? "" : ",") + QuotedConfigText(One.c_str());
        Name = End + 1;
    }
    return {"{" + List + "}"};
}
}  // namespace

void RegisterIgnoreConfigSections() {
    RegisterConfigSection(
        {"White", [](TReadScriptFile& File) { ReadNames(File, [](const char* Name) { AddToWhiteList(Name, true); }); },
         [] { return WriteNames(GetWhiteListText(), GetWhiteListFlag); },
         // the defaults leave the white list as it is
         [] {}});
    RegisterConfigSection(
        {"Ignore",
         [](TReadScriptFile& File) { ReadNames(File, [](const char* Name) { AddToIgnoreList(Name, true); }); },
         [] { return WriteNames(GetIgnoreListText(), GetIgnoreListFlag); }, ClearIgnoreList});
}
