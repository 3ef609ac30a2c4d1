#include "appstate/quest_log.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "foundation/text.h"

bool QuestLinesChanged = false;
bool QuestFlagsChanged = false;

namespace {
std::string Cut(const char* Text, int Length) {
    std::string Result(Text);
    if (static_cast<int>(Result.size()) > Length - 1) Result.resize(Length - 1);
    return Result;
}

bool IsFree(const TQuestLine& Line) { return Line.ID == 0; }
bool IsFree(const TQuestFlag& Flag) { return Flag.isFree(); }

template <typename TRecord>
bool NameBefore(const TRecord& a, const TRecord& b) {
    return CompareNoCase(a.Name.c_str(), b.Name.c_str(), -1) < 0;
}

// A table keeps its used slots at the front in name order, equal names in arrival order: a record goes into the
// first free slot and moves down past every record of a greater name. A quest log may hold many thousand
// entries, so while the table has no free slot in it and is in order, what arrives waits behind it and is sorted
// and merged in as a whole when the table is read next, with the same result. Only a free record that arrives
// (a quest of id 0, a mission without texts) leaves a slot to fill in the middle; then, until the table is
// cleared, each record takes the way of one slot at a time.
template <typename TRecord>
class TQuestTable {
public:
    void clear() {
        Slots.clear();
        Waiting.clear();
        FreeSlots = 0;
        InOrder = true;
    }

    // Moved in: a long log would otherwise copy every name once more.
    void add(TRecord&& Record) {
        if (FreeSlots == 0 && InOrder && !IsFree(Record)) {
            Waiting.push_back(std::move(Record));
            return;
        }
        mergeWaiting();
        insert(std::move(Record));
    }

    // The slots touched so far; all beyond are free.
    int slots() {
        mergeWaiting();
        return static_cast<int>(Slots.size());
    }

    // Index within 0 .. slots() - 1.
    const TRecord& at(int Index) {
        mergeWaiting();
        return Slots[Index];
    }

private:
    void mergeWaiting() {
        if (Waiting.empty()) return;
        std::stable_sort(Waiting.begin(), Waiting.end(), NameBefore<TRecord>);
        const std::ptrdiff_t Front = static_cast<std::ptrdiff_t>(Slots.size());
        Slots.insert(Slots.end(), std::make_move_iterator(Waiting.begin()), std::make_move_iterator(Waiting.end()));
        Waiting.clear();
        std::inplace_merge(Slots.begin(), Slots.begin() + Front, Slots.end(), NameBefore<TRecord>);
    }

    void insert(TRecord&& Record) {
        int Slot = 0;
        if (FreeSlots == 0)
            Slot = static_cast<int>(Slots.size());
        else
            while (Slot < static_cast<int>(Slots.size()) && !IsFree(Slots[Slot])) ++Slot;
        const bool Free = IsFree(Record);
        if (Slot == static_cast<int>(Slots.size()))
            Slots.push_back(std::move(Record));
        else {
            --FreeSlots;
            Slots[Slot] = std::move(Record);
        }
        if (Free) ++FreeSlots;
        for (; Slot > 0 && NameBefore(Slots[Slot], Slots[Slot - 1]); --Slot) std::swap(Slots[Slot], Slots[Slot - 1]);
        InOrder = std::is_sorted(Slots.begin(), Slots.end(), NameBefore<TRecord>);
    }

    std::vector<TRecord> Slots;
    std::vector<TRecord> Waiting;  // in arrival order
    int FreeSlots = 0;             // free records among Slots
    bool InOrder = true;           // Slots is in name order
};

TQuestTable<TQuestLine> QuestLines;
TQuestTable<TQuestFlag> QuestFlags;
}  // namespace

void TQuestLine::assign(const TQuestLine& Other) {
    ID = Other.ID;
    Name = Other.Name;
    Completed = Other.Completed;
}

TQuestLine& TQuestLine::operator=(const TQuestLine& Other) {
    CHECK_AS(&Other != this, "&QuestLine != this");
    assign(Other);
    return *this;
}

void TQuestLine::set(std::uint32_t ID_, const char* Name_, bool Completed_) {
    CHECK_AS(Name_ != nullptr, "_Name != NULL");
    ID = ID_;
    Name = Cut(Name_, NAME_LENGTH);
    Completed = Completed_;
}

void TQuestFlag::assign(const TQuestFlag& Other) {
    Name = Other.Name;
    Description = Other.Description;
}

TQuestFlag& TQuestFlag::operator=(const TQuestFlag& Other) {
    CHECK_AS(&Other != this, "&QuestFlag != this");
    assign(Other);
    return *this;
}

void TQuestFlag::set(const char* Name_, const char* Description_) {
    CHECK_AS(Name_ != nullptr, "_Name != NULL");
    CHECK_AS(Description_ != nullptr, "_Description != NULL");
    Name = Cut(Name_, NAME_LENGTH);
    Description = Cut(Description_, DESCRIPTION_LENGTH);
}

void ClearQuestLines() {
    QuestLines.clear();
    QuestLinesChanged = true;
}

void AddQuestLine(std::uint32_t ID, const char* Name, bool Completed) try {
    QuestLinesChanged = true;
    TQuestLine Line;
    Line.set(ID, Name, Completed);
    QuestLines.add(std::move(Line));
}
PASS_ON(ID)

int GetNumberOfQuestLines() {
    for (int Slot = QuestLines.slots() - 1; Slot >= 0; --Slot)
        if (!QuestLines.at(Slot).Name.empty()) return Slot + 1;
    return 0;
}

std::uint32_t GetQuestLineID(int QuestLineIndex) {
    QuestLinesChanged = false;
    if (QuestLineIndex < 0 || QuestLineIndex >= QuestLines.slots()) return 0;
    return QuestLines.at(QuestLineIndex).ID;
}

std::string GetQuestLine(int QuestLineIndex) {
    CHECK_AS(QuestLineIndex >= 0, "QuestLineIndex >= 0", QuestLineIndex);
    QuestLinesChanged = false;
    return QuestLineIndex < QuestLines.slots() ? QuestLines.at(QuestLineIndex).Name : std::string();
}

bool GetQuestLineCompleted(int QuestLineIndex) {
    CHECK_AS(QuestLineIndex >= 0, "QuestLineIndex >= 0", QuestLineIndex);
    QuestLinesChanged = false;
    return QuestLineIndex < QuestLines.slots() && QuestLines.at(QuestLineIndex).Completed;
}

void ClearQuestFlags() {
    QuestFlags.clear();
    QuestFlagsChanged = true;
}

void AddQuestFlag(const char* Name, const char* Description) try {
    QuestFlagsChanged = true;
    TQuestFlag Flag;
    Flag.set(Name, Description);
    QuestFlags.add(std::move(Flag));
}
PASS_ON()

int GetNumberOfQuestFlags() {
    for (int Slot = QuestFlags.slots() - 1; Slot >= 0; --Slot)
        if (!QuestFlags.at(Slot).isFree()) return Slot + 1;
    return 0;
}

std::string GetQuestFlagName(int QuestFlagIndex) {
    CHECK_AS(QuestFlagIndex >= 0, "QuestFlagIndex >= 0", QuestFlagIndex);
    QuestFlagsChanged = false;
    return QuestFlagIndex < QuestFlags.slots() ? QuestFlags.at(QuestFlagIndex).Name : std::string();
}

std::string GetQuestFlagDescription(int QuestFlagIndex) {
    CHECK_AS(QuestFlagIndex >= 0, "QuestFlagIndex >= 0", QuestFlagIndex);
    QuestFlagsChanged = false;
    return QuestFlagIndex < QuestFlags.slots() ? QuestFlags.at(QuestFlagIndex).Description : std::string();
}
