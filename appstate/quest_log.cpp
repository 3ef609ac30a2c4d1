#include "appstate/quest_log.h"

#include <utility>

#include "foundation/container.h"
#include "foundation/error.h"
#include "foundation/text.h"

bool QuestLinesChanged = false;
bool QuestFlagsChanged = false;

namespace {
constexpr int FIRST_SLOTS = 25;  // indices 0..24 at first, and 25 more whenever one beyond is touched

TDynamicArray<TQuestLine> QuestLines(0, FIRST_SLOTS - 1, FIRST_SLOTS);
int QuestLineSlots = FIRST_SLOTS;  // slots touched so far: all of them are in the table
TDynamicArray<TQuestFlag> QuestFlags(0, FIRST_SLOTS - 1, FIRST_SLOTS);
int QuestFlagSlots = FIRST_SLOTS;

std::string Cut(const char* Text, int Length) {
    std::string Result(Text);
    if (static_cast<int>(Result.size()) > Length - 1) Result.resize(Length - 1);
    return Result;
}

// Both tables keep their used slots at the front in name order; equal names keep their arrival order.
template <typename TRecord, typename TIsFree>
void Insert(TDynamicArray<TRecord>& Table, int& Slots, const TRecord& Record, TIsFree IsFree) {
    int Slot = 0;
    while (Slot < Slots && !IsFree(Table.at(Slot))) ++Slot;
    if (Slot == Slots) ++Slots;
    Table.at(Slot) = Record;
    for (; Slot > 0 && CompareNoCase(Table.at(Slot).Name.c_str(), Table.at(Slot - 1).Name.c_str(), -1) < 0; --Slot)
        std::swap(Table.at(Slot), Table.at(Slot - 1));
}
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
    for (int Slot = 0; Slot < QuestLineSlots; ++Slot) QuestLines.at(Slot) = TQuestLine();
    QuestLinesChanged = true;
}

void AddQuestLine(std::uint32_t ID, const char* Name, bool Completed) try {
    QuestLinesChanged = true;
    TQuestLine Line;
    Line.set(ID, Name, Completed);
    Insert(QuestLines, QuestLineSlots, Line, [](const TQuestLine& Slot) { return Slot.ID == 0; });
}
PASS_ON(ID)

int GetNumberOfQuestLines() {
    for (int Slot = QuestLineSlots - 1; Slot >= 0; --Slot)
        if (!QuestLines.at(Slot).Name.empty()) return Slot + 1;
    return 0;
}

std::uint32_t GetQuestLineID(int QuestLineIndex) {
    QuestLinesChanged = false;
    if (QuestLineIndex < 0 || QuestLineIndex >= QuestLineSlots) return 0;
    return QuestLines.at(QuestLineIndex).ID;
}

std::string GetQuestLine(int QuestLineIndex) {
    CHECK_AS(QuestLineIndex >= 0, "QuestLineIndex >= 0", QuestLineIndex);
    QuestLinesChanged = false;
    return QuestLineIndex < QuestLineSlots ? QuestLines.at(QuestLineIndex).Name : std::string();
}

bool GetQuestLineCompleted(int QuestLineIndex) {
    CHECK_AS(QuestLineIndex >= 0, "QuestLineIndex >= 0", QuestLineIndex);
    QuestLinesChanged = false;
    return QuestLineIndex < QuestLineSlots && QuestLines.at(QuestLineIndex).Completed;
}

void ClearQuestFlags() {
    for (int Slot = 0; Slot < QuestFlagSlots; ++Slot) QuestFlags.at(Slot) = TQuestFlag();
    QuestFlagsChanged = true;
}

void AddQuestFlag(const char* Name, const char* Description) try {
    QuestFlagsChanged = true;
    TQuestFlag Flag;
    Flag.set(Name, Description);
    Insert(QuestFlags, QuestFlagSlots, Flag, [](const TQuestFlag& Slot) { return Slot.isFree(); });
}
PASS_ON()

int GetNumberOfQuestFlags() {
    for (int Slot = QuestFlagSlots - 1; Slot >= 0; --Slot)
        if (!QuestFlags.at(Slot).isFree()) return Slot + 1;
    return 0;
}

std::string GetQuestFlagName(int QuestFlagIndex) {
    CHECK_AS(QuestFlagIndex >= 0, "QuestFlagIndex >= 0", QuestFlagIndex);
    QuestFlagsChanged = false;
    return QuestFlagIndex < QuestFlagSlots ? QuestFlags.at(QuestFlagIndex).Name : std::string();
}

std::string GetQuestFlagDescription(int QuestFlagIndex) {
    CHECK_AS(QuestFlagIndex >= 0, "QuestFlagIndex >= 0", QuestFlagIndex);
    QuestFlagsChanged = false;
    return QuestFlagIndex < QuestFlagSlots ? QuestFlags.at(QuestFlagIndex).Description : std::string();
}
