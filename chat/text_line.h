// One line of a chat text buffer: talk mode, statement id, speaker and level, arrival time and text.
#pragma once
#include <cstdint>
#include <memory>

constexpr int TEXTLINE_SPEAKER_LENGTH = 30;  // 29 characters and the terminator

class CTextLine {
public:
    // DiffTime: seconds added to the current time for the time stamp.
    CTextLine(std::uint32_t StatementID, int Mode, const char* Text, std::int64_t DiffTime);
    CTextLine(std::uint32_t StatementID, int Mode, const char* Speaker, int SpeakerLevel, const char* Text);
    CTextLine(const CTextLine&) = delete;
    CTextLine& operator=(const CTextLine&) = delete;

    // Time stamp, speaker and level as the options ask at the moment, then the text. Valid until the line goes
    // or the options change.
    const char* getDisplayText();
    std::uint32_t getStatementID() const { return StatementID; }
    int getMode() const { return Mode; }
    const char* getSpeaker() const { return Speaker; }
    int getSpeakerLevel() const { return SpeakerLevel; }
    const char* getText() const { return Text; }
    // Mark 0: the speaker's name may be reported; mark 1: the statement may be reported.
    void setMark(int TypeID);
    bool hasMark(int TypeID) const;

    // The neighbours in the text buffer that owns the line.
    CTextLine* Previous = nullptr;
    CTextLine* Next = nullptr;

private:
    void setTimeText(std::int64_t DiffTime);
    void setLevelText();
    void allocateBuffer(const char* Text);
    void buildDisplayText();
    bool hasSpeaker() const { return SpeakerLength > 0; }

    std::uint32_t StatementID = 0;
    int Mode = 0;
    char TimeText[8] = {};
    int TimeTextLength = 0;
    char Speaker[TEXTLINE_SPEAKER_LENGTH] = {};
    int SpeakerLength = 0;
    int SpeakerLevel = 0;
    char LevelText[8] = {};
    int LevelTextLength = 0;
    // Room for the display prefix, then the text: the display text is built backwards into the room, so it
    // always ends with the text and needs no second allocation.
    std::unique_ptr<char[]> Buffer;
    const char* DisplayStart = nullptr;
    char* Text = nullptr;
    bool TimeStampsShown = false;
    bool LevelsShown = false;
    std::uint32_t Marks = 0;
};
