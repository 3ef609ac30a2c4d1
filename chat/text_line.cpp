/*
 * Builds a chat line once and can then show it with or without time stamp and level without
 * allocating again. Both constructors format the time and level texts first, because
 * allocateBuffer sizes the space in front of the text from their lengths and buildDisplayText then
 * fills it. getDisplayText compares the options used for the last build with the current ones and
 * rebuilds on a difference.
 */
#include "chat/text_line.h"

#include <cstring>
#include <ctime>

#include "appstate/preferences.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/text.h"

namespace {
constexpr int TIME_TEXT_LENGTH = 6;  // "hh:mm "
constexpr char UNKNOWN_TIME_TEXT[] = "??:?? ";
constexpr int SEPARATOR_LENGTH = 2;  // ": " after the speaker
constexpr int LAST_MARK = 30;
}  // namespace

CTextLine::CTextLine(std::uint32_t StatementID, int Mode, const char* Text, std::int64_t DiffTime) try
    : StatementID(StatementID), Mode(Mode) {
    CHECK_AS(Mode < TALK_MODE_BEYONDLAST, "_Mode<TALK_MODE_BEYONDLAST", Mode);
    CHECK_AS(Text != nullptr, "_Text!=NULL");
    setTimeText(DiffTime);
    setLevelText();
    allocateBuffer(Text);
    buildDisplayText();
}
PASS_ON(StatementID, Mode)

CTextLine::CTextLine(std::uint32_t StatementID, int Mode, const char* Speaker, int SpeakerLevel, const char* Text) try
    : StatementID(StatementID), Mode(Mode), SpeakerLevel(SpeakerLevel) {
    CHECK_AS(Mode < TALK_MODE_BEYONDLAST, "_Mode<TALK_MODE_BEYONDLAST", Mode);
    CHECK_AS(Text != nullptr, "_Text!=NULL");
    CHECK_AS(Speaker != nullptr, "_Speaker!=NULL");
    CHECK_AS(SpeakerLevel >= 0, "_SpeakerLevel>=0", SpeakerLevel);
    setTimeText(0);
    CopyBounded(this->Speaker, Speaker, TEXTLINE_SPEAKER_LENGTH);
    // Measured on the stored copy, since that is what gets displayed; an empty name gives 0, and
    // the line is shown as one without a speaker.
    SpeakerLength = static_cast<int>(std::strlen(this->Speaker));
    setLevelText();
    allocateBuffer(Text);
    buildDisplayText();
}
PASS_ON(StatementID, Mode)

void CTextLine::setTimeText(std::int64_t DiffTime) try {
    const std::tm* Local = nullptr;
    std::int64_t Seconds = 0;
    // A sum that overflows and a time that localtime cannot convert both leave Local null and end
    // in the unknown text, which is as long as a real stamp.
    if (!__builtin_add_overflow(static_cast<std::int64_t>(std::time(nullptr)), DiffTime, &Seconds)) {
        const auto Time = static_cast<std::time_t>(Seconds);
        Local = std::localtime(&Time);
    }
    if (Local != nullptr)
        TimeTextLength = FormatBounded(TimeText, TIME_TEXT_LENGTH + 1, "%02d:%02d ", Local->tm_hour, Local->tm_min);
    else
        TimeTextLength = FormatBounded(TimeText, sizeof TimeText, "%s", UNKNOWN_TIME_TEXT);
}
PASS_ON(DiffTime)

void CTextLine::setLevelText() try {
    LevelTextLength = FormatBounded(LevelText, sizeof LevelText, " [%d]", SpeakerLevel);
}
PASS_ON(SpeakerLevel)

void CTextLine::allocateBuffer(const char* Source) try {
    // Space is reserved even for parts the options now hide, so that a later rebuild fits: 6 for
    // the time, 3 for "Bob", 4 for " [8]" and 2 for the separator give 15, and the text "hi" makes
    // the buffer 18 bytes.
    const int Room = TimeTextLength + SpeakerLength + LevelTextLength + SEPARATOR_LENGTH;
    const std::size_t TextLength = std::strlen(Source);
    Buffer = std::make_unique<char[]>(Room + TextLength + 1);  // zero-filled
    Text = Buffer.get() + Room;
    std::memcpy(Text, Source, TextLength + 1);
}
PASS_ON()

void CTextLine::buildDisplayText() try {
    TimeStampsShown = Preferences.TimeStamps;
    LevelsShown = Preferences.Levels;
    // With 15 bytes of room Start moves to 13, 9, 6 and 0; with levels off it moves to 13, 10 and
    // 4, and the display text begins at 4.
    std::ptrdiff_t Start = Text - Buffer.get();
    auto Prepend = [this, &Start](const char* Part, int Length) {
        Start -= Length;
        CHECK_AS(Start >= 0, "(int) Line >= (int) Buffer", Start);
        std::memcpy(Buffer.get() + Start, Part, Length);
    };
    if (hasSpeaker()) Prepend(": ", SEPARATOR_LENGTH);
    if (LevelsShown && SpeakerLevel > 0 && hasSpeaker()) Prepend(LevelText, LevelTextLength);
    if (hasSpeaker()) Prepend(Speaker, SpeakerLength);
    if (TimeStampsShown) Prepend(TimeText, TimeTextLength);
    DisplayStart = Buffer.get() + Start;
}
PASS_ON(StatementID, Mode)

const char* CTextLine::getDisplayText() try {
    if (TimeStampsShown != Preferences.TimeStamps || LevelsShown != Preferences.Levels) buildDisplayText();
    return DisplayStart;
}
PASS_ON(StatementID, Mode)

void CTextLine::setMark(int TypeID) try {
    CHECK_AS(In(TypeID, 0, LAST_MARK), "In(TypeID,0,30)", TypeID);
    // Each mark is one bit, so marks 0 and 1 together give 3; nothing in the class takes a mark
    // back.
    Marks |= 1u << TypeID;
}
PASS_ON(TypeID)

bool CTextLine::hasMark(int TypeID) const try {
    CHECK_AS(In(TypeID, 0, LAST_MARK), "In(TypeID,0,30)", TypeID);
    return (Marks & (1u << TypeID)) != 0;
}
PASS_ON(TypeID)
