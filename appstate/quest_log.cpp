#include "appstate/quest_log.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <set>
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
// first free slot and moves down past every record of a greater name. A quest log may hold many thousand entries,
// so while no free record (a quest of id 0, a mission without texts) has come, what arrives waits behind the table
// and is sorted and merged in as a whole when the table is read next, with the same result.
//
// A free record keeps its slot, shown like any other, until the next record takes that slot; a record that stays
// there may have greater names behind it, and the table is then no longer in order. At most one free record is
// ever held: a record that arrives while there is one takes its slot. From the first free record on, until the
// table is cleared, the records stand in a list, and where one stops moving down is found by a search instead of
// a walk of one slot at a time: it stops behind the last record before its slot whose name is not greater, and
// that is always one of the records whose names are lower than every name behind them (the "lowest"), whose
// names rise from the front of the table to the back. While a free record is held, the lowest of the records
// before its slot are the lowest records of names not above Bound, the least name of the free records that came
// one after the other: every record behind the slot has a greater name.
template <typename TRecord>
class TQuestTable {
public:
    void clear() {
        Sorted.clear();
        Waiting.clear();
        Lowest.clear();
        Slots.clear();
        Free = Slots.end();
        Bound.clear();
        Ordered.clear();
        InList = false;
    }

    // Moved in: a long log would otherwise copy every name once more.
    void add(TRecord&& Record) {
        if (!InList && !IsFree(Record)) {
            Waiting.push_back(std::move(Record));
            return;
        }
        if (!InList) moveIntoList();
        place(std::move(Record));
    }

    // The slots touched so far; all beyond are free.
    int slots() {
        order();
        return static_cast<int>(InList ? Ordered.size() : Sorted.size());
    }

    // Index within 0 .. slots() - 1.
    const TRecord& at(int Index) {
        order();
        return InList ? *Ordered[Index] : Sorted[Index];
    }

private:
    using TSlots = std::list<TRecord>;
    using TSlot = typename TSlots::iterator;

    struct TByName {
        using is_transparent = void;
        bool operator()(TSlot a, TSlot b) const { return NameBefore(*a, *b); }
        bool operator()(TSlot a, const std::string& Name) const {
            return CompareNoCase(a->Name.c_str(), Name.c_str(), -1) < 0;
        }
        bool operator()(const std::string& Name, TSlot b) const {
            return CompareNoCase(Name.c_str(), b->Name.c_str(), -1) < 0;
        }
    };

    void order() {
        if (!InList) {
            mergeWaiting();
            return;
        }
        if (!Ordered.empty() || Slots.empty()) return;
        for (const TRecord& Record : Slots) Ordered.push_back(&Record);
    }

    void mergeWaiting() {
        if (Waiting.empty()) return;
        std::stable_sort(Waiting.begin(), Waiting.end(), NameBefore<TRecord>);
        const std::ptrdiff_t Front = static_cast<std::ptrdiff_t>(Sorted.size());
        Sorted.insert(Sorted.end(), std::make_move_iterator(Waiting.begin()), std::make_move_iterator(Waiting.end()));
        Waiting.clear();
        std::inplace_merge(Sorted.begin(), Sorted.begin() + Front, Sorted.end(), NameBefore<TRecord>);
    }

    // In a table in order, the lowest are the last record of each name.
    void moveIntoList() {
        mergeWaiting();
        for (TRecord& Record : Sorted) {
            const TSlot Slot = Slots.insert(Slots.end(), std::move(Record));
            if (!Lowest.empty() && !NameBefore(**std::prev(Lowest.end()), *Slot)) Lowest.erase(std::prev(Lowest.end()));
            Lowest.insert(Lowest.end(), Slot);
        }
        Sorted.clear();
        InList = true;
    }

    void place(TRecord&& Record) {
        const bool HasFree = Free != Slots.end();
        const bool Capped = HasFree && CompareNoCase(Bound.c_str(), Record.Name.c_str(), -1) < 0;
        const auto Greater = Lowest.upper_bound(Capped ? Bound : Record.Name);
        const auto Stop = Greater == Lowest.begin() ? Lowest.end() : std::prev(Greater);
        const bool FreeRecord = IsFree(Record);
        if (FreeRecord && !Capped) Bound = Record.Name;
        if (HasFree) Slots.erase(Free);
        const TSlot Slot = Slots.insert(Stop == Lowest.end() ? Slots.begin() : std::next(*Stop), std::move(Record));
        Ordered.clear();
        if (FreeRecord) {
            Free = Slot;
            return;
        }
        Free = Slots.end();
        // A record that stayed in the free slot is lowest only while no record behind that slot has a name not above
        // its own; one that moved down below Bound has only greater names behind it.
        if (Capped) {
            if (Greater == Lowest.end() || NameBefore(*Slot, **Greater)) Lowest.insert(Greater, Slot);
            return;
        }
        if (Stop != Lowest.end() && !NameBefore(**Stop, *Slot)) Lowest.erase(Stop);
        Lowest.insert(Greater, Slot);
    }

    bool InList = false;  // a free record came since the table was cleared
    // Before that:
    std::vector<TRecord> Sorted;   // in name order
    std::vector<TRecord> Waiting;  // in arrival order
    // From then on:
    TSlots Slots;                         // in table order
    std::set<TSlot, TByName> Lowest;      // the records lower than every record behind them; their names all differ
    TSlot Free = Slots.end();             // the free record, if one is held
    std::string Bound;                    // while one is held: the least name of the free records since the last other
    std::vector<const TRecord*> Ordered;  // Slots for the readers, gathered when read after a change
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
