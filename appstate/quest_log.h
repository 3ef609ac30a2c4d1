// The quest log the server sends on request: the quests ("quest lines") and the missions of the one quest last
// asked for ("quest flags"), each table sorted by name without regard to case. Nothing of it is saved; the
// dialogs that show it rebuild their lists when a change flag says a table changed.
#pragma once
#include <cstdint>
#include <string>

struct TQuestLine {
    static constexpr int NAME_LENGTH = 50;  // bytes with the terminator

    TQuestLine() = default;
    TQuestLine(const TQuestLine& Other) { assign(Other); }
    TQuestLine& operator=(const TQuestLine& Other);
    // Sorting a long log moves its records.
    TQuestLine(TQuestLine&&) noexcept = default;
    TQuestLine& operator=(TQuestLine&&) noexcept = default;
    void set(std::uint32_t ID, const char* Name, bool Completed);

    std::uint32_t ID = 0;  // 0: a free slot
    std::string Name;
    bool Completed = false;

private:
    void assign(const TQuestLine& Other);
};

struct TQuestFlag {
    static constexpr int NAME_LENGTH = 50;
    static constexpr int DESCRIPTION_LENGTH = 200;

    TQuestFlag() = default;
    TQuestFlag(const TQuestFlag& Other) { assign(Other); }
    TQuestFlag& operator=(const TQuestFlag& Other);
    TQuestFlag(TQuestFlag&&) noexcept = default;
    TQuestFlag& operator=(TQuestFlag&&) noexcept = default;
    void set(const char* Name, const char* Description);
    bool isFree() const { return Name.empty() && Description.empty(); }

    std::string Name;
    std::string Description;

private:
    void assign(const TQuestFlag& Other);
};

extern bool QuestLinesChanged;
extern bool QuestFlagsChanged;

void ClearQuestLines();
void AddQuestLine(std::uint32_t ID, const char* Name, bool Completed);
int GetNumberOfQuestLines();
// The readers clear QuestLinesChanged; an index beyond the table answers 0, "" or false, a negative one fails.
std::uint32_t GetQuestLineID(int QuestLineIndex);
std::string GetQuestLine(int QuestLineIndex);
bool GetQuestLineCompleted(int QuestLineIndex);

void ClearQuestFlags();
void AddQuestFlag(const char* Name, const char* Description);
int GetNumberOfQuestFlags();
// The readers clear QuestFlagsChanged.
std::string GetQuestFlagName(int QuestFlagIndex);
std::string GetQuestFlagDescription(int QuestFlagIndex);
