#include "appstate/quest_log.h"

#include <algorithm>

#include "foundation/text.h"

namespace {
template <typename TEntry>
void InsertByName(std::vector<TEntry>& Entries, const TEntry& Entry) {
    const auto Behind = std::upper_bound(Entries.begin(), Entries.end(), Entry, [](const TEntry& a, const TEntry& b) {
        return CompareNoCase(a.Name.c_str(), b.Name.c_str(), -1) < 0;
    });
    Entries.insert(Behind, Entry);
}
}  // namespace

TQuestLogStorage& QuestLogStorage() {
    static TQuestLogStorage Storage;
    return Storage;
}

void AddQuest(const TQuestEntry& Quest) { InsertByName(QuestLogStorage().Quests, Quest); }

void AddMission(const TMissionEntry& Mission) { InsertByName(QuestLogStorage().Missions, Mission); }

void ClearQuests() { QuestLogStorage().Quests.clear(); }

void ClearMissions() { QuestLogStorage().Missions.clear(); }
