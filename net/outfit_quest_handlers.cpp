#include "net/outfit_quest_handlers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/quest_log.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "net/client_messages.h"
#include "net/frame.h"
#include "net/map_data.h"
#include "world/automap.h"
#include "world/inventory.h"
#include "world/names.h"
#include "world/object_types.h"

namespace {
constexpr int OUTFIT_NAME_LENGTH = 30;
constexpr int MARK_TEXT_LENGTH = 4096;
constexpr int QUEST_NAME_LENGTH = 50;
constexpr int MISSION_DESCRIPTION_LENGTH = 200;
constexpr int OBJECT_INFO_NAME_LENGTH = 35;

std::string ReadBoundedString(int Size) {
    auto Buffer = std::make_unique<char[]>(Size);
    GetString(Buffer.get(), Size);
    return Buffer.get();
}
}  // namespace

// 200: u16 outfit type, u8 head, primary, secondary and detail colour, u8 addons, u16 mount; u8 count, per outfit
// u16 type, string name, u8 addons; u8 count, per mount u16 type, string name
void ReceiveOutfit() try {
    auto Choice = std::make_unique<TOutfitChoice>();
    Choice->OutfitType = GetWord();
    for (int& Color : Choice->Colors) Color = GetByte();
    Choice->Addons = GetByte();
    Choice->Mount = GetWord();
    const int NumberOfOutfits = GetByte();
    for (int Index = 0; Index < NumberOfOutfits; ++Index) {
        TOutfitChoice::TOutfit Outfit;
        Outfit.Type = GetWord();
        Outfit.Name = ReadBoundedString(OUTFIT_NAME_LENGTH);
        Outfit.Addons = GetByte();
        Choice->Outfits.push_back(Outfit);
    }
    const int NumberOfMounts = GetByte();
    for (int Index = 0; Index < NumberOfMounts; ++Index) {
        TOutfitChoice::TMount Mount;
        Mount.Type = GetWord();
        Mount.Name = ReadBoundedString(OUTFIT_NAME_LENGTH);
        Choice->Mounts.push_back(Mount);
    }
    // The dialog draws every one of them: an outfit the loaded data lacks would fail there, so it fails here. Type
    // 0 draws nothing, which suits the current outfit and a mount, but an outfit to choose has add-ons to look up.
    CheckCreatureOutfit(Choice->OutfitType, 0, Choice->Mount);
    for (const auto& Outfit : Choice->Outfits)
        CHECK_AS(IsOutfitType(Outfit.Type), "IsOutfitType(OutfitType)", Outfit.Type);
    for (const auto& Mount : Choice->Mounts) CheckCreatureOutfit(0, 0, Mount.Type);
    PostControlMessage(SELECT_OUTFIT, Choice.release(), 0);  // the message owns it now
}
PASS_ON()

// 220: u8 hint. The game step asks the hint rules what it does; a number without a hint shows an empty dialog.
void ReceiveTutorialHint() {
    int TutorialHint = 0;
    try {
        TutorialHint = GetByte();
        PostControlMessage(TUTORIAL_HINT, TutorialHint, 0);
    }
    PASS_ON(TutorialHint)
}

// 221: u16 x, u16 y, u8 z, u8 mark type, string text
void ReceiveAutomapFlag() try {
    const int x = GetWord();
    const int y = GetWord();
    const int z = GetByte();
    const int Type = GetByte();
    auto Text = std::make_unique<char[]>(MARK_TEXT_LENGTH);
    GetString(Text.get(), MARK_TEXT_LENGTH);
    AddAutomapMark(x, y, z, Text.get(), Type);
    AutomapBlinkDeadline = GetMilliseconds() + AUTOMAP_BLINK_MILLISECONDS;
}
PASS_ON()

// 240: u16 count, per quest u16 id, string name, u8 completed
void ReceiveQuestLog() try {
    const int Count = GetWord();
    for (int Index = 0; Index < Count; ++Index) {
        const std::uint32_t QuestID = GetWord();
        const std::string Name = ReadBoundedString(QUEST_NAME_LENGTH);
        const bool Completed = GetByte() != 0;
        AddQuestLine(QuestID, Name.c_str(), Completed);
    }
    QuestLogRequestPending = false;
}
PASS_ON()

// 241: u16 quest id, u8 count, per mission string name, string description. Missions of another quest than the
// one asked for last are read and dropped, and the missions shown stay.
void ReceiveQuestLine() try {
    const int QuestID = GetWord();
    const int Count = GetByte();
    std::vector<std::pair<std::string, std::string>> Missions;
    for (int Index = 0; Index < Count; ++Index) {
        std::string Name = ReadBoundedString(QUEST_NAME_LENGTH);
        Missions.emplace_back(std::move(Name), ReadBoundedString(MISSION_DESCRIPTION_LENGTH));
    }
    if (QuestID == LastRequestedQuestID) {
        ClearQuestFlags();
        for (const auto& [Name, Description] : Missions) AddQuestFlag(Name.c_str(), Description.c_str());
    }
    LastRequestedQuestID = -1;
}
PASS_ON()

// 244: u8 count, per entry u16 type, u8 data, string name
void ReceiveObjectInfo() try {
    const int Count = GetByte();
    for (int Index = 0; Index < Count; ++Index) {
        GetWord();
        GetByte();
        char Name[OBJECT_INFO_NAME_LENGTH];
        GetString(Name, sizeof(Name));
    }
}
PASS_ON()

// 245: u16 count, per entry u16 type, u8 data, u16 amount
void ReceivePlayerInventory() try {
    const int Count = GetWord();
    std::vector<TInventoryStorage::TEntry> Entries(Count);
    for (TInventoryStorage::TEntry& Entry : Entries) {
        Entry.ObjectType = GetWord();
        Entry.Data = GetByte();
        Entry.Amount = GetWord();
    }
    TInventoryStorage::getInstance()->Entries = std::move(Entries);
}
PASS_ON()

void ForgetQuests() { ClearQuestLines(); }
