/*
 * Manages a fixed pool of speech bubbles, from wrapping their text to their expiry. SetTalkbox and
 * SetInfoTalkbox claim a slot, fill it and then either show it or leave it waiting behind related
 * bubbles; ExpireTalkboxes ages the occupied slots, and RemoveTalkbox hands a shown bubble's place
 * to its oldest waiting successor. Two kinds of index are in use: setting and removing work with
 * slot positions from 0, while the reading functions number only the shown bubbles from 1. A
 * number is therefore good only until the set of shown bubbles changes.
 */
#include "chat/speech_bubble.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "appstate/preferences.h"
#include "chat/talk_mode.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"

// Raised whenever a bubble is added or removed or all are cleared. Nothing here lowers it; that is
// left to whoever does the layout.
bool TalkboxLayoutDirty = false;

namespace {
// A waiting bubble occupies its slot and ages like a shown one, but the reading functions do not
// count it.
enum ETalkboxState { TALKBOX_FREE = 0, TALKBOX_SHOWN = 1, TALKBOX_WAITING = 2 };

// The base of 30 ticks gives even an empty text 3 seconds.
constexpr int BASE_LIFETIME_TICKS = 30;
constexpr int MILLISECONDS_PER_TICK = 100;
constexpr int WRAP_WIDTH = TALKBOX_LINE_LENGTH;
// Leaves room for the hyphen and the terminating zero in a full line.
constexpr int HYPHENATED_LENGTH = TALKBOX_LINE_LENGTH - 2;

struct TTalkbox {
    int State = TALKBOX_FREE;
    // Order of creation, lower is older. It decides which bubble is evicted first and which
    // successor takes over.
    int Sequence = 0;
    int Lifetime = 0;  // milliseconds left
    int Mode = TALK_NONE;
    int X = 0, Y = 0, Z = 0;
    int LineCount = 0;
    char Lines[TALKBOX_LINES][TALKBOX_LINE_LENGTH] = {};
    // X, top, alignment and pinned, in that order; kept for the layout and not used by the logic
    // here.
    int Placement[4] = {};
};

TTalkbox Talkboxes[TALKBOXES];
int NextSequence = 0;
// False until the first expiry pass, which has no earlier time to measure from.
bool ExpiryTimeNoted = false;
std::int64_t ExpiryTime = 0;

struct THeader {
    int Mode;
    const char* Format;
};
// The kinds of bubble that open with a line naming the speaker.
constexpr THeader HEADERS[] = {
    {TALK_SAY, "%s says:"},           {TALK_WHISPER, "%s whispers:"}, {TALK_YELL, "%s yells:"},
    {TALK_FROM_NPC, "%s:"},           {TALK_PRIVATE_MESSAGE, "%s:"},  {TALK_GAMEMASTER_BROADCAST, "%s:"},
    {TALK_GAMEMASTER_MESSAGE, "%s:"},
};

const char* HeaderFormat(int Mode) {
    for (const THeader& Header : HEADERS)
        if (Header.Mode == Mode) return Header.Format;
    return nullptr;
}

bool IsSpeakerMode(int Mode) {
    return Mode == TALK_SAY || Mode == TALK_WHISPER || Mode == TALK_YELL || Mode == TALK_FROM_NPC;
}
bool IsAnimalMode(int Mode) { return Mode == TALK_ANIMAL_LOW || Mode == TALK_ANIMAL_LOUD; }
// These modes share a single queue, whichever of them a text has.
bool IsServerTextMode(int Mode) {
    return Mode == TALK_GAMEMASTER_BROADCAST || Mode == TALK_GAMEMASTER_MESSAGE || Mode == TALK_ADMIN_MESSAGE ||
           Mode == TALK_EVENT_MESSAGE;
}
// Bubbles that belong to no map field; GetTalkboxPosition reports zeros for them.
bool IsCentredMode(int Mode) {
    return Mode == TALK_PRIVATE_MESSAGE || Mode == TALK_GAMEMASTER_BROADCAST || Mode == TALK_GAMEMASTER_MESSAGE ||
           Mode == TALK_ADMIN_MESSAGE || Mode == TALK_EVENT_MESSAGE || Mode == TALK_INFO_MESSAGE;
}

bool SamePlace(const TTalkbox& A, const TTalkbox& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }

// Whether Other shows the same speech as Bubble (merging) or stands in the same queue (successors).
bool SameSpeaker(const TTalkbox& Bubble, const TTalkbox& Other) {
    // The header line stands for the speaker's identity. Someone who has moved to another field
    // gets a separate bubble there.
    return Other.Mode == Bubble.Mode && std::strcmp(Other.Lines[0], Bubble.Lines[0]) == 0 && SamePlace(Bubble, Other);
}
bool SameAnimalPlace(const TTalkbox& Bubble, const TTalkbox& Other) {
    // Low and loud sounds from one field merge with each other, so only the field has to match.
    return IsAnimalMode(Other.Mode) && SamePlace(Bubble, Other);
}
bool SameQueue(const TTalkbox& Bubble, const TTalkbox& Other) {
    if (IsServerTextMode(Bubble.Mode)) return IsServerTextMode(Other.Mode);
    return Bubble.Mode == TALK_PRIVATE_MESSAGE && Other.Mode == TALK_PRIVATE_MESSAGE;
}

int LifetimeOf(const char* Text) {
    // 40 characters give 100 * (20 + 30) = 5000 ms.
    return MILLISECONDS_PER_TICK * (static_cast<int>(std::strlen(Text) / 2) + BASE_LIFETIME_TICKS);
}

int FindFreeTalkbox() {
    for (;;) {
        for (int Position = 0; Position < TALKBOXES; ++Position)
            if (Talkboxes[Position].State == TALKBOX_FREE) return Position;
        // Frees one slot, so the next round finds it. The eviction may also bring a waiting bubble
        // into view.
        RemoveOldestTalkbox();
    }
}

TTalkbox& StartTalkbox(int Position, int Mode, const char* Text) {
    TTalkbox& Bubble = Talkboxes[Position];
    // The state is left alone: the slot still counts as free until the caller has filled in the
    // text and sets it. The place is not reset either.
    Bubble.Sequence = NextSequence++;
    Bubble.Mode = Mode;
    Bubble.LineCount = 0;
    Bubble.Lifetime = LifetimeOf(Text);
    return Bubble;
}

void AppendLine(TTalkbox& Bubble, const char* Line, int Length) {
    // The caller makes sure that a line is left and that Length is below TALKBOX_LINE_LENGTH, as
    // neither is checked here.
    std::memcpy(Bubble.Lines[Bubble.LineCount], Line, Length);
    Bubble.Lines[Bubble.LineCount][Length] = 0;
    Bubble.LineCount += 1;
}

void WrapTalkboxText(TTalkbox& Bubble, const char* Text) {
    while (Bubble.LineCount < TALKBOX_LINES && *Text != 0) {
        int LastSpace = -1;
        int Length = 0;
        while (Length < WRAP_WIDTH && Text[Length] != 0 && Text[Length] != '\n') {
            if (IsSpace(Text[Length])) LastSpace = Length;
            Length += 1;
        }
        // The rest fits in one line together with its terminating zero.
        if (Length < WRAP_WIDTH && Text[Length] == 0) {
            AppendLine(Bubble, Text, Length);
            return;
        }
        if (Length < WRAP_WIDTH) {  // a line feed
            AppendLine(Bubble, Text, Length);
            // Steps over the line feed. Two in a row leave an empty line, so "a\n\nb" becomes "a",
            // "" and "b"; one at the very end adds nothing.
            Text += Length + 1;
        } else if (LastSpace >= 0) {
            AppendLine(Bubble, Text, LastSpace);
            // The space at the break is swallowed, so it does not open the next line.
            Text += LastSpace + 1;
        } else {
            // A word longer than the line is cut and hyphenated; the next line goes on with the
            // first character that was cut off.
            AppendLine(Bubble, Text, HYPHENATED_LENGTH);
            std::strcat(Bubble.Lines[Bubble.LineCount - 1], "-");
            Text += HYPHENATED_LENGTH;
        }
    }
}

// Appends the lines of Source from First on to every other bubble that Matches; true when any matched.
template <typename F>
bool MergeInto(int NewPosition, int First, F Matches) {
    const TTalkbox& Source = Talkboxes[NewPosition];
    bool Merged = false;
    for (int Position = 0; Position < TALKBOXES; ++Position) {
        TTalkbox& Other = Talkboxes[Position];
        // Waiting bubbles receive the lines too, so each holds its own text and all that came
        // later. After "one", "two" and "three", the first shows all three, the second waits with
        // "two" and "three", and the third with "three".
        if (Position == NewPosition || Other.State == TALKBOX_FREE || !Matches(Source, Other)) continue;
        Merged = true;
        // A full bubble takes no more lines; the rest appears only when a successor takes over.
        for (int Line = First; Line < Source.LineCount && Other.LineCount < TALKBOX_LINES; ++Line)
            AppendLine(Other, Source.Lines[Line], static_cast<int>(std::strlen(Source.Lines[Line])));
    }
    return Merged;
}

// A queued bubble waits for the longest-lived one before it and then shows for about half its own time.
void QueueBehindOthers(int NewPosition) {
    TTalkbox& Bubble = Talkboxes[NewPosition];
    bool First = true;
    int LongestLifetime = 0;
    for (int Position = 0; Position < TALKBOXES; ++Position) {
        const TTalkbox& Other = Talkboxes[Position];
        if (Position == NewPosition || Other.State == TALKBOX_FREE || !SameQueue(Bubble, Other)) continue;
        if (First) {
            // Halved once, however many bubbles are ahead.
            Bubble.Lifetime /= 2;
            Bubble.State = TALKBOX_WAITING;
            First = false;
        }
        if (Other.Lifetime > LongestLifetime) LongestLifetime = Other.Lifetime;
    }
    // Time runs while the bubble waits, so the wait is added on top. 5000 ms behind bubbles with
    // 3000 and 7000 left becomes 2500 + 7000 = 9500, of which 2500 remain when the longest one
    // ends. With nothing ahead the lifetime stays as it was.
    Bubble.Lifetime += LongestLifetime;
}

TTalkbox& GetTalkbox(int Number) try {
    // Numbers run from 1 to the count of shown bubbles, in slot order and not by age.
    CHECK_AS(In(Number, 1, GetNumberOfTalkboxes()), "In(Number,1,GetNumberOfTalkboxes())", Number,
             GetNumberOfTalkboxes());
    TTalkbox* Found = nullptr;
    int Shown = 0;
    for (TTalkbox& Bubble : Talkboxes) {
        if (Bubble.State == TALKBOX_SHOWN && ++Shown == Number) {
            Found = &Bubble;
            break;
        }
    }
    return *Found;  // the check above counted the shown bubbles, so one is found
}
PASS_ON(Number)
}  // namespace

int SetTalkbox(int Mode, const char* Speaker, int X, int Y, int Z, const char* Text) try {
    CHECK_AS(Mode == TALK_SAY || Mode == TALK_WHISPER || Mode == TALK_YELL || Mode == TALK_FROM_NPC ||
                 Mode == TALK_PRIVATE_MESSAGE || Mode == TALK_GAMEMASTER_BROADCAST || Mode == TALK_GAMEMASTER_MESSAGE ||
                 Mode == TALK_ANIMAL_LOW || Mode == TALK_ANIMAL_LOUD,
             "Mode==TALK_SAY || Mode==TALK_WHISPER || Mode==TALK_YELL || Mode==TALK_FROM_NPC || "
             "Mode==TALK_PRIVATE_MESSAGE || Mode==TALK_GAMEMASTER_BROADCAST || Mode==TALK_GAMEMASTER_MESSAGE || "
             "Mode==TALK_ANIMAL_LOW || Mode==TALK_ANIMAL_LOUD",
             Mode);
    CHECK_AS(Speaker != nullptr, "Speaker!=NULL");
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // Tested before a slot is claimed, so a suppressed message evicts nothing. Callers have to
    // expect -1 instead of a position.
    if ((Mode == TALK_FROM_NPC || Mode == TALK_PRIVATE_MESSAGE) && !Preferences.PrivateMessages) return -1;

    const int Position = FindFreeTalkbox();
    TTalkbox& Bubble = StartTalkbox(Position, Mode, Text);
    Bubble.X = X;
    Bubble.Y = Y;
    Bubble.Z = Z;
    if (const char* Header = HeaderFormat(Mode); Header != nullptr) {
        FormatBounded(Bubble.Lines[0], TALKBOX_LINE_LENGTH, Header, Speaker);
        Bubble.LineCount = 1;
    }
    WrapTalkboxText(Bubble, Text);
    // Shown unless a matching older bubble turns it into a waiting one below.
    Bubble.State = TALKBOX_SHOWN;

    if (IsSpeakerMode(Mode)) {
        // The text already shows in the older bubble; this one stands by to take over when that one goes.
        if (MergeInto(Position, 1, SameSpeaker)) Bubble.State = TALKBOX_WAITING;
    } else if (IsAnimalMode(Mode)) {
        if (MergeInto(Position, 0, SameAnimalPlace)) Bubble.State = TALKBOX_WAITING;
    } else {
        // Private messages and gamemaster texts are not merged; they take turns.
        QueueBehindOthers(Position);
    }
    TalkboxLayoutDirty = true;
    return Position;
}
PASS_ON(Mode)

int SetInfoTalkbox(int Mode, const char* Text) try {
    CHECK_AS(Mode == TALK_INFO_MESSAGE || Mode == TALK_EVENT_MESSAGE || Mode == TALK_ADMIN_MESSAGE,
             "Mode==TALK_INFO_MESSAGE || Mode==TALK_EVENT_MESSAGE || Mode==TALK_ADMIN_MESSAGE", Mode);
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // Only one info message exists at a time, and the new one replaces it at once.
    if (Mode == TALK_INFO_MESSAGE) {
        for (int Position = 0; Position < TALKBOXES; ++Position)
            if (Talkboxes[Position].State != TALKBOX_FREE && Talkboxes[Position].Mode == TALK_INFO_MESSAGE)
                RemoveTalkbox(Position);
    }

    const int Position = FindFreeTalkbox();
    TTalkbox& Bubble = StartTalkbox(Position, Mode, Text);
    // Must come before the queueing, which halves the lifetime again: a text of 5000 ms shows for
    // 10000 when it is alone and for 5000 after its wait when it is queued.
    if (Mode != TALK_INFO_MESSAGE) Bubble.Lifetime *= 2;
    WrapTalkboxText(Bubble, Text);
    Bubble.State = TALKBOX_SHOWN;
    if (Mode != TALK_INFO_MESSAGE) QueueBehindOthers(Position);
    TalkboxLayoutDirty = true;
    return Position;
}
PASS_ON(Mode)

void RemoveTalkbox(int Position) try {
    CHECK_AS(In(Position, 0, TALKBOXES - 1), "In(Position,0,TALKBOXES-1)", Position);
    TTalkbox& Bubble = Talkboxes[Position];
    // Only a shown bubble has a place to hand on; removing a waiting one changes nothing for the
    // others.
    if (Bubble.State == TALKBOX_SHOWN) {
        auto IsSuccessor = [&Bubble](const TTalkbox& Other) {
            if (IsSpeakerMode(Bubble.Mode)) return SameSpeaker(Bubble, Other);
            if (IsAnimalMode(Bubble.Mode)) return SameAnimalPlace(Bubble, Other);
            if (IsServerTextMode(Bubble.Mode) || Bubble.Mode == TALK_PRIVATE_MESSAGE) return SameQueue(Bubble, Other);
            // An info message has no successor.
            return false;
        };
        TTalkbox* Successor = nullptr;
        for (TTalkbox& Other : Talkboxes) {
            if (Other.State != TALKBOX_WAITING || !IsSuccessor(Other)) continue;
            // The oldest waiting bubble comes next. For merged speech it is also the one that
            // holds the most of the later text.
            if (Successor == nullptr || Other.Sequence < Successor->Sequence) Successor = &Other;
        }
        if (Successor != nullptr) Successor->State = TALKBOX_SHOWN;
    }
    // Freed only after the search, and only by its state; the old contents stay until the slot is
    // used again.
    Bubble.State = TALKBOX_FREE;
    TalkboxLayoutDirty = true;
}
PASS_ON(Position)

void RemoveOldestTalkbox() try {
    int Oldest = -1;
    for (int Position = 0; Position < TALKBOXES; ++Position) {
        const TTalkbox& Bubble = Talkboxes[Position];
        if (Bubble.State != TALKBOX_FREE && (Oldest < 0 || Bubble.Sequence < Talkboxes[Oldest].Sequence))
            Oldest = Position;
    }
    if (Oldest >= 0) RemoveTalkbox(Oldest);
}
PASS_ON()

void ClearTalkboxes() {
    // Set directly and not through RemoveTalkbox, which would bring waiting bubbles into view one
    // after another.
    for (TTalkbox& Bubble : Talkboxes) Bubble.State = TALKBOX_FREE;
    TalkboxLayoutDirty = true;
    // The order can start over because no occupied slot is left to compare with.
    NextSequence = 0;
}

bool ExpireTalkboxes() try {
    const std::int64_t Now = GetMilliseconds();
    if (!ExpiryTimeNoted) {
        ExpiryTime = Now;
        ExpiryTimeNoted = true;
    }
    // 0 on the first call, so bubbles made before it do not age by the whole clock reading.
    const std::int64_t Elapsed = Now - ExpiryTime;
    // Waiting bubbles age too; a lifetime that has run out counts as 0, whatever the gap since the last tick.
    for (TTalkbox& Bubble : Talkboxes)
        if (Bubble.State != TALKBOX_FREE)
            Bubble.Lifetime = static_cast<int>(std::max<std::int64_t>(Bubble.Lifetime - Elapsed, 0));
    bool Removed = false;
    // Runs after all bubbles have aged. A successor promoted here that has itself run out lies in
    // a later slot and is removed in the same pass.
    for (int Position = 0; Position < TALKBOXES; ++Position)
        if (Talkboxes[Position].State != TALKBOX_FREE && Talkboxes[Position].Lifetime <= 0) {
            RemoveTalkbox(Position);
            Removed = true;
        }
    ExpiryTime = Now;
    return Removed;
}
PASS_ON()

int GetNumberOfTalkboxes() {
    int Count = 0;
    for (const TTalkbox& Bubble : Talkboxes)
        if (Bubble.State == TALKBOX_SHOWN) Count += 1;
    return Count;
}

int GetTalkboxMode(int Number) try { return GetTalkbox(Number).Mode; }
PASS_ON(Number)

TColor GetTalkboxColour(int Number) try { return GetTalkModeColour(GetTalkbox(Number).Mode); }
PASS_ON(Number)

int GetTalkboxLineCount(int Number) try { return GetTalkbox(Number).LineCount; }
PASS_ON(Number)

const char* GetTalkboxLine(int Number, int Line) try {
    const TTalkbox& Bubble = GetTalkbox(Number);
    // Lines count from 0, although bubbles count from 1.
    CHECK(In(Line, 0, Bubble.LineCount - 1), Line);
    // Points into the slot, so the text is good only until the slot is reused. Merging adds lines
    // behind it and leaves it unchanged.
    return Bubble.Lines[Line];
}
PASS_ON(Number, Line)

void GetTalkboxPosition(int Number, int& X, int& Y, int& Z) try {
    const TTalkbox& Bubble = GetTalkbox(Number);
    // Info bubbles never had a place set, so their slot may still hold the one of an earlier
    // bubble.
    if (IsCentredMode(Bubble.Mode)) {
        X = Y = Z = 0;
        return;
    }
    X = Bubble.X;
    Y = Bubble.Y;
    Z = Bubble.Z;
}
PASS_ON(Number)

void GetTalkboxPlacement(int Number, int& X, int& Top, int& Alignment, int& Pinned) try {
    // Returns what SetTalkboxPlacement last stored in this slot.
    const TTalkbox& Bubble = GetTalkbox(Number);
    X = Bubble.Placement[0];
    Top = Bubble.Placement[1];
    Alignment = Bubble.Placement[2];
    Pinned = Bubble.Placement[3];
}
PASS_ON(Number)

void SetTalkboxPlacement(int Number, int X, int Top, int Alignment, int Pinned) try {
    // The placement stays with the slot, not with the number, so it follows the bubble when others
    // come or go.
    TTalkbox& Bubble = GetTalkbox(Number);
    Bubble.Placement[0] = X;
    Bubble.Placement[1] = Top;
    Bubble.Placement[2] = Alignment;
    Bubble.Placement[3] = Pinned;
}
PASS_ON(Number)
