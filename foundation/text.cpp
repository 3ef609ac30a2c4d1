/*
 * Classifies, converts, cuts, cleans and formats Latin-1 text held one byte to a character.
 * Character tests and case changes go through Code, which turns a plain char into 0 to 255, and
 * many of the buffer helpers build on them. The helpers that edit a char buffer in place never
 * make it longer, so a caller needs no spare room. No state is kept between calls.
 */
#include "foundation/text.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include "foundation/error.h"

namespace {
constexpr std::uint32_t WHOLE_TEXT = 0xFFFFFFFFu;

// Without the cast 0xE4 would arrive as -28 where char is signed and miss the ranges and byte
// values tested below.
int Code(char Character) { return static_cast<unsigned char>(Character); }

bool IsLinkCharacter(char Character) {
    const int C = Code(Character);
    if (In(C, 'a', 'z') || In(C, 'A', 'Z') || In(C, '0', '9')) return true;
    // strchr also finds the terminator of its list, so without the test against 0 a zero byte
    // would count as a link character.
    return C != 0 && std::strchr("$+-_.;:/?&=)@ \n", C) != nullptr;
}

// Groups of three digits with ',' whatever the user's locale says.
class NumPunct : public std::numpunct<char> {
protected:
    char do_thousands_sep() const override { return ','; }
    char do_decimal_point() const override { return '.'; }
    // The character with value 3, not the digit; the last group size repeats, so one entry groups
    // the whole number.
    std::string do_grouping() const override { return "\3"; }
};

std::ostringstream NumberStream(bool ShowSign) {
    std::ostringstream Stream;
    // The locale owns the facet and deletes it with its last copy, so the bare new needs no
    // delete.
    Stream.imbue(std::locale(std::locale::classic(), new NumPunct));
    if (ShowSign) Stream << std::showpos;
    return Stream;
}
}  // namespace

bool IsSpace(char Character) {
    const int C = Code(Character);
    return In(C, 9, 13) || C == 32 || C == 0xA0;
}

bool IsLetter(char Character) {
    const int C = Code(Character);
    return In(C, 'A', 'Z') || In(C, 'a', 'z') || C == 0xC4 || C == 0xD6 || C == 0xDC || C == 0xDF || C == 0xE4 ||
           C == 0xF6 || C == 0xFC;
}

char ToLower(char Character) {
    const int C = Code(Character);
    if (In(C, 'A', 'Z') || In(C, 0xC0, 0xDE)) return static_cast<char>(C + 32);
    return Character;
}

char ToUpper(char Character) {
    const int C = Code(Character);
    // The range leaves out 0xDF and 0xFF, sharp s and y with diaeresis, which have no capital in
    // Latin-1.
    if (In(C, 'a', 'z') || In(C, 0xE0, 0xFE)) return static_cast<char>(C - 32);
    return Character;
}

char* StrToLower(char* s) try {
    CHECK_AS(s != nullptr, "s!=NULL");
    for (char* p = s; *p != 0; ++p) *p = ToLower(*p);
    return s;
}
PASS_ON()

char* CapitalizeWords(char* s) try {
    CHECK_AS(s != nullptr, "s!=NULL");
    bool WordStart = true;
    for (char* p = s; *p != 0; ++p) {
        if (IsLetter(*p)) {
            if (WordStart) *p = ToUpper(*p);
            WordStart = false;
        } else {
            WordStart = true;
        }
    }
    return s;
}
PASS_ON()

int CompareNoCase(const char* s1, const char* s2, int Pos) try {
    CHECK_AS(s1 != nullptr, "s1!=NULL");
    CHECK_AS(s2 != nullptr, "s2!=NULL");
    // A negative Pos never equals i, so only a difference or the terminator ends the loop; Pos 0
    // gives 0 without reading.
    for (int i = 0; i != Pos; ++i) {
        const int a = static_cast<signed char>(ToLower(s1[i]));
        const int b = static_cast<signed char>(ToLower(s2[i]));
        if (a > b) return 1;
        if (a < b) return -1;
        // Both characters are equal here, so a zero in s1 is one in s2 as well.
        if (s1[i] == 0) return 0;
    }
    return 0;
}
PASS_ON(Pos)

char* CopyBounded(char* Destination, const char* Source, std::uint32_t Count) try {
    CHECK_AS(Destination != nullptr, "Destination!=NULL");
    CHECK_AS(Source != nullptr, "Source!=NULL");
    CHECK_AS(Count > 0, "Count>0", Count);
    // strncpy fills the rest of Count with zeros, so the buffer must really have Count bytes even
    // for a short Source.
    std::strncpy(Destination, Source, Count);
    // Needed when Source has Count or more characters: strncpy then writes no terminator.
    Destination[Count - 1] = 0;
    return Destination;
}
PASS_ON(Count)

int FormatBounded(char* Destination, std::uint32_t Count, const char* Format, ...) try {
    CHECK_AS(Destination != nullptr, "Destination!=NULL");
    CHECK_AS(Format != nullptr, "Format!=NULL");
    CHECK_AS(Count <= INT_MAX, "Count<=INT_MAX", Count);
    CHECK_AS(Count > 0, "Count>0", Count);
    va_list Arguments;
    va_start(Arguments, Format);
    const int Result = std::vsnprintf(Destination, Count, Format, Arguments);
    va_end(Arguments);
    Destination[Count - 1] = 0;
    // vsnprintf returns the length of the uncut text, or a negative value on an error. With Count
    // 8, twelve characters give 12, which is not below 8, so 7 is returned.
    if (Result >= 0 && static_cast<std::uint32_t>(Result) < Count) return Result;
    return static_cast<int>(Count - 1);
}
PASS_ON(Count)

void TrimCopy(char* Destination, const char* Source) try {
    CHECK_AS(Source != nullptr, "Source!=NULL");
    CHECK_AS(Destination != nullptr, "Destination!=NULL");
    while (IsSpace(*Source)) ++Source;
    // Front to back, so that trimming a text in place works.
    char* End = Destination;
    do {
        *End = *Source++;
    } while (*End++ != 0);
    // End stands one past the copied zero; a step back puts it on the zero. If nothing but spaces
    // came in, End now equals Destination and the loop must not look before it.
    End -= 1;
    while (End > Destination && IsSpace(End[-1])) *--End = 0;
}
PASS_ON()

bool AbbreviateText(char* Text, int MaxLength) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const int Length = static_cast<int>(std::strlen(Text));
    if (MaxLength >= Length) return false;
    // Twelve characters with MaxLength 10 give Start 7: dots go to 7, 8 and 9 and the zero to 10.
    const int Start = MaxLength >= 3 ? MaxLength - 3 : 0;
    int End = Start;
    while (End < Start + 3 && End < Length) Text[End++] = '.';
    Text[End] = 0;
    return true;
}
PASS_ON(MaxLength)

void NewlinesToBlanks(char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    for (char* p = Text; *p != 0; ++p)
        if (*p == '\n') *p = ' ';
}
PASS_ON()

void RemoveCarriageReturns(char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // To never gets ahead of From, so no character is overwritten before it has been read.
    char* To = Text;
    for (const char* From = Text; *From != 0; ++From)
        if (*From != '\r') *To++ = *From;
    *To = 0;
}
PASS_ON()

void RemoveTags(char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const std::size_t Length = std::strlen(Text);
    // A '<' that is never closed drops the rest of the text, and a '>' is dropped even without a
    // '<'.
    bool InsideTag = false;
    std::size_t To = 0;
    for (std::size_t From = 0; From < Length; ++From) {
        if (Text[From] == '<') {
            InsideTag = true;
        } else if (Text[From] == '>') {
            InsideTag = false;
        } else if (!InsideTag) {
            Text[To++] = Text[From];
        }
    }
    // Clears the tail left over from the longer text. If nothing was dropped it writes nothing,
    // and the old terminator stays.
    std::memset(Text + To, 0, Length - To);
}
PASS_ON()

void RemoveBraces(char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const std::size_t Length = std::strlen(Text);
    std::size_t To = 0;
    for (std::size_t From = 0; From < Length; ++From)
        if (Text[From] != '{' && Text[From] != '}') Text[To++] = Text[From];
    std::memset(Text + To, 0, Length - To);
}
PASS_ON()

void MaskNonLinkCharacters(char Replacement, char* Text, std::uint32_t Count) try {
    CHECK_AS(Text != nullptr, "Text != NULL");
    std::size_t Limit = std::strlen(Text);
    if (Count != WHOLE_TEXT && Count < Limit) Limit = Count;
    for (std::size_t i = 0; i < Limit; ++i)
        if (!IsLinkCharacter(Text[i])) Text[i] = Replacement;
}
PASS_ON(Count)

std::vector<std::string> SplitString(const std::string& Text, char Separator) {
    std::vector<std::string> Items;
    std::size_t Position = 0;
    for (;;) {
        const std::size_t Found = Text.find(Separator, Position);
        if (Found == std::string::npos) {
            Items.push_back(Text.substr(Position));
            return Items;
        }
        Items.push_back(Text.substr(Position, Found - Position));
        // Without this return "a,b," would yield a third, empty item. Empty items inside stay:
        // "a,,b" gives three.
        if (Found + 1 == Text.size()) return Items;
        Position = Found + 1;
    }
}

std::string ReplaceAll(std::string Text, const std::string& Pattern, const std::string& Replacement) try {
    // An empty pattern would match at every position for ever.
    CHECK(!Pattern.empty());
    std::size_t Position = 0;
    while ((Position = Text.find(Pattern, Position)) != std::string::npos) {
        Text.replace(Position, Pattern.size(), Replacement);
        // Steps over the inserted text; otherwise replacing "a" by "aa" would find its own result
        // for ever.
        Position += Replacement.size();
    }
    return Text;
}
PASS_ON()

namespace {
// Letters and digits of Latin-1.
bool IsWordCharacter(char Character) {
    const int C = Code(Character);
    return In(C, '0', '9') || In(C, 'A', 'Z') || In(C, 'a', 'z') || (C >= 0xC0 && C != 0xD7 && C != 0xF7);
}
}  // namespace

std::string ReplaceWholeOccurrences(std::string Text, const std::string& Pattern, const std::string& Replacement) try {
    CHECK(!Pattern.empty());
    std::size_t Position = 0;
    while ((Position = Text.find(Pattern, Position)) != std::string::npos) {
        const std::size_t End = Position + Pattern.size();
        const bool Apart = (Position == 0 || !IsWordCharacter(Text[Position - 1])) &&
                           (End == Text.size() || !IsWordCharacter(Text[End]));
        if (!Apart) {
            // One step only, as the next occurrence may overlap this one: in "xa a a" the pattern
            // "a a" fails at 1, behind the x, and fits at 3.
            ++Position;
            continue;
        }
        Text.replace(Position, Pattern.size(), Replacement);
        Position += Replacement.size();
    }
    return Text;
}
PASS_ON()

std::string ReplaceControlCharacters(std::string Text) {
    constexpr unsigned char DELETE = 0x7F;
    constexpr unsigned char LAST_8BIT_CONTROL = 0x9F;
    for (char& Character : Text) {
        // Unsigned, since a signed 0xE4 would be below the blank and turn into '?'.
        const unsigned char Code = static_cast<unsigned char>(Character);
        if (Code == '\n') continue;
        if (Code < ' ' || (Code >= DELETE && Code <= LAST_8BIT_CONTROL)) Character = '?';
    }
    return Text;
}

// By hand rather than through a stream: a stream with its own locale costs microseconds a number, and a market
// answer formats three numbers for each of many thousand offers.
std::string FormatNumber(std::int64_t Value, bool ShowSign) {
    // Negated as unsigned, because the smallest 64-bit value has no positive counterpart; -2^63
    // becomes 2^63.
    std::uint64_t Magnitude = Value < 0 ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
    char Text[32];  // 20 digits, 6 separators and a sign at most
    char* const End = Text + sizeof(Text);
    char* First = End;
    int Digits = 0;
    // Digits come out last first, so the text is built backwards from End. The body runs once even
    // for 0, which gives "0".
    do {
        // The comma waits for a further digit, so 123456 becomes "123,456" with none in front.
        if (Digits > 0 && Digits % 3 == 0) *--First = ',';
        *--First = static_cast<char>('0' + Magnitude % 10);
        Magnitude /= 10;
        ++Digits;
    } while (Magnitude != 0);
    if (Value < 0)
        *--First = '-';
    else if (ShowSign)
        *--First = '+';
    return std::string(First, End);
}

std::string FormatNumber(float Value, int Decimals, bool ShowSign) try {
    std::ostringstream Stream = NumberStream(ShowSign);
    Stream << std::fixed << std::setprecision(Decimals) << Value;
    return Stream.str();
}
PASS_ON(Value)

int FormatHoursMinutes(char* Buffer, std::uint32_t Count, std::int64_t Number) try {
    CHECK_AS(Buffer != nullptr, "Buffer != NULL");
    CHECK_AS(Number >= 0, "Number >= 0", Number);
    // 90 minutes give " 1:30", 600 give " 10:00": the blank flag takes a place of its own once the
    // hours fill two.
    return FormatBounded(Buffer, Count, "% 2lld:%02lld", static_cast<long long>(Number / 60),
                         static_cast<long long>(Number % 60));
}
PASS_ON(Number)
