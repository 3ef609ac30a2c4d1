// What the server last said about the character's quests: the quest log and the missions of one quest line, each
// kept sorted by name without regard to case. The quest dialogs read it.
#pragma once
#include <string>
#include <vector>

struct TQuestEntry {
    int QuestID = 0;
    std::string Name;
    bool Completed = false;
};

struct TMissionEntry {
    std::string Name;
    std::string Description;
};

struct TQuestLogStorage {
    std::vector<TQuestEntry> Quests;
    std::vector<TMissionEntry> Missions;  // of the quest line asked for last
};

TQuestLogStorage& QuestLogStorage();

// Each keeps its list sorted by name; an equal name goes behind those already there.
void AddQuest(const TQuestEntry& Quest);
void AddMission(const TMissionEntry& Mission);
void ClearQuests();
void ClearMissions();
