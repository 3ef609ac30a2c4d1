#include "chat/ignore_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/open_index.h"
#include "foundation/script_file.h"
#include "foundation/text.h"

bool WhiteListActive = true;
bool IgnoreListActive = true;
bool AllowVIPs = false;
std::int64_t IgnoreIndicatorDeadline = 0;

namespace {
// FNV-1a over the name in lower case.
std::uint64_t NameHash(const char* Name) {
    std::uint64_t Hash = 0xCBF29CE484222325ull;
    for (; *Name != 0; ++Name) Hash = (Hash ^ static_cast<unsigned char>(ToLower(*Name))) * 0x100000001B3ull;
    return Hash;
}

// One of the three lists: its slots in list order, and an index that finds the entries of a name and the first
// free slot without a walk over every slot, since a configuration may hold a hundred thousand names. A lookup
// answers what a walk from the first slot would: the first entry whose filter matches.
struct TNameList {
    TConsoleFilterList Slots{0, 9, 0, nullptr};  // doubles when it grows
    // The named slots by NameHash: a configuration may bring a hundred thousand names, and a standard multimap's
    // node and key string for each cost more than reading them. A hash may give a few slots of another name; the
    // filter in the slot holds the name itself, so a caller compares the names of the slots it is given.
    TOpenIndex NamedSlots;
    std::vector<int> UnnamedSlots;                                          // global entries: a few talk modes at most
    std::priority_queue<int, std::vector<int>, std::greater<>> FreedSlots;  // emptied slots below UnusedSlots
    int UnusedSlots = 0;                                                    // this slot and all beyond hold nothing
};

TNameList WhiteList;
TNameList VIPList;
TNameList IgnoreList;

int FindEntry(int Mode, const char* Name, TNameList& List) {
    int Found = -1;
    const auto Consider = [&](int Slot) {
        if ((Found == -1 || Slot < Found) && List.Slots.at(Slot)->matches(Mode, Name, -1)) Found = Slot;
    };
    for (const int Slot : List.UnnamedSlots) Consider(Slot);
    if (Name == nullptr) return Found;
    List.NamedSlots.forEach(NameHash(Name), Consider);
    return Found;
}

void RemoveSlot(int Slot, TNameList& List) {
    const TConsoleFilter* Filter = List.Slots.at(Slot);
    if (Filter->hasName()) {
        List.NamedSlots.remove(NameHash(Filter->Name), Slot);
    } else {
        std::erase(List.UnnamedSlots, Slot);
    }
    RemoveFilter(Slot, List.Slots);
    List.FreedSlots.push(Slot);
}

void ClearList(TNameList& List) {
    for (int i = 0; i < List.UnusedSlots; ++i)
        if (List.Slots.at(i) != nullptr) RemoveFilter(i, List.Slots);
    List.NamedSlots.clear();
    List.UnnamedSlots.clear();
    List.FreedSlots = {};
    List.UnusedSlots = 0;
}

void RemoveEntry(int Mode, const char* Name, TNameList& List) {
    const int Index = FindEntry(Mode, Name, List);
    if (Index != -1) RemoveSlot(Index, List);
}

// Into the first free slot, as the list's slots are filled everywhere. An entry without a talk mode and without a
// name would match every statement of every speaker: an empty name is no entry.
void AddEntry(int Mode, const char* Name, bool Permanent, TNameList& List) {
    if (Mode == 0 && (Name == nullptr || Name[0] == 0)) return;
    RemoveEntry(Mode, Name, List);
    int Slot = List.UnusedSlots;
    if (!List.FreedSlots.empty()) Slot = List.FreedSlots.top();
    auto Filter = std::make_unique<TConsoleFilter>(Mode, Name, -1, nullptr, Permanent);
    if (Filter->hasName())
        List.NamedSlots.add(NameHash(Filter->Name), Slot);
    else
        List.UnnamedSlots.push_back(Slot);
    List.Slots.at(Slot) = Filter.release();  // the list owns its entries
    if (Slot == List.UnusedSlots)
        ++List.UnusedSlots;
    else
        List.FreedSlots.pop();
}

bool GetFlag(const char* Name, TNameList& List) {
    const int Index = FindEntry(0, Name, List);
    return Index != -1 && List.Slots.at(Index)->Permanent;
}

// The names one by one rather than joined by line feeds: a name may hold a line feed of its own.
std::vector<std::string> GetNames(TNameList& List, bool OnlyPermanent) {
    std::vector<std::string> Names;
    for (int i = 0; i < List.UnusedSlots; ++i) {
        const TConsoleFilter* Filter = List.Slots.at(i);
        if (Filter != nullptr && Filter->hasName() && (Filter->Permanent || !OnlyPermanent))
            Names.emplace_back(Filter->Name);
    }
    return Names;
}

char* GetListText(TNameList& List) {
    bool Any = false;
    std::string Text;
    for (int i = 0; i < List.UnusedSlots; ++i) {
        const TConsoleFilter* Filter = List.Slots.at(i);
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
        if (AllowVIPs && FindEntry(TalkMode, Speaker, VIPList) != -1) return false;
        if (FindEntry(TalkMode, Speaker, WhiteList) != -1) return false;
    }
    return IgnoreListActive && FindEntry(TalkMode, Speaker, IgnoreList) != -1;
}

char* GetWhiteListText() { return GetListText(WhiteList); }
std::vector<std::string> GetWhiteListNames() { return GetNames(WhiteList, false); }
void ClearWhiteList() { ClearList(WhiteList); }
void AddToWhiteList(const char* Name, bool Permanent) { AddEntry(0, Name, Permanent, WhiteList); }
bool GetWhiteListFlag(const char* Name) { return GetFlag(Name, WhiteList); }

void ClearVIPList() { ClearList(VIPList); }
void AddToVIPList(const char* Name) { AddEntry(0, Name, false, VIPList); }
void RemoveFromVIPList(const char* Name) { RemoveEntry(0, Name, VIPList); }

char* GetIgnoreListText() { return GetListText(IgnoreList); }
std::vector<std::string> GetIgnoreListNames() { return GetNames(IgnoreList, false); }
bool IsModeIgnored(int TalkMode) { return FindEntry(TalkMode, nullptr, IgnoreList) != -1; }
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
    for (int i = 0; i < IgnoreList.UnusedSlots; ++i) {
        const TConsoleFilter* Filter = IgnoreList.Slots.at(i);
        if (Filter != nullptr && Filter->hasName() && Filter->Permanent) ++Count;
    }
    if (Count == 0) return;
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    CHECK_AS(Buffer != nullptr, "GetServerMessagesTextBuffer()!=NULL");
    AddTalkToTextBuffer(Buffer, 0, "You are permanently ignoring players.", TALK_HINT_MESSAGE, nullptr, 0);
    TextBuffersChanged = true;
}

namespace {
// "{" names separated by "," "}". An item that is no name (a number, a word, a bracketed value of any form, an
// empty text) is dropped on its own: the names around it still count.
template <typename TAdd>
void ReadNames(TReadScriptFile& File, TAdd Add) {
    File.readSymbol('{');
    do {
        if (File.readListText()) Add(File.String);
    } while (File.Special != '}');
}

// Each name as a text of the file, whose escapes carry quotes, backslashes and line feeds.
std::vector<std::string> WriteNames(const std::vector<std::string>& Names) {
    std::string List;
    for (const std::string& Name : Names) List += (List.empty() ? "" : ",") + QuotedConfigText(Name.c_str());
    return {"{" + List + "}"};
}
}  // namespace

void RegisterIgnoreConfigSections() {
    RegisterConfigSection(
        {"White", [](TReadScriptFile& File) { ReadNames(File, [](const char* Name) { AddToWhiteList(Name, true); }); },
         [] { return WriteNames(GetNames(WhiteList, true)); },
         // the defaults leave the white list as it is
         [] {}});
    RegisterConfigSection(
        {"Ignore",
         [](TReadScriptFile& File) { ReadNames(File, [](const char* Name) { AddToIgnoreList(Name, true); }); },
         [] { return WriteNames(GetNames(IgnoreList, true)); }, ClearIgnoreList});
}
