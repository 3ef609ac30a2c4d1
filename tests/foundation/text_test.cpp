/*
 * Pins down the text helpers, which work on single-byte Latin-1 characters: classification and
 * case, edits in place, bounded copying and formatting, splitting and replacing, and number
 * formats. Most tests run a table of cases, with SCOPED_TRACE naming the one that fails. Where a
 * function writes into a caller's buffer, several tests fill it with 'Z' first, so that a byte
 * written beyond the permitted range shows up. Failed preconditions are expected to report the
 * text of the violated condition.
 */
#include "foundation/text.h"

#include <cstring>

#include "tests/support/support.h"

namespace {
// Codes above 0x7F turn negative where char is signed. Expected values pass through the same cast,
// so the comparisons hold either way.
char Latin1(int Code) { return static_cast<char>(Code); }
}  // namespace

TEST(TextCharacters, ClassesAndCaseGoByByteCode) {
    // Being a letter and having a case partner are separate matters. 0xE9 is no letter here but
    // still maps to 0xC9, and even the signs 0xD7 and 0xF7 are paired, 0x20 apart. 0xDF and 0xFF
    // have no partner and stay as they are. 0xA0 counts as space, 0x85 does not.
    struct {
        int Code;
        bool Space, Letter;
        int Lower, Upper;
    } Cases[] = {
        {' ', true, false, ' ', ' '},     {'\t', true, false, '\t', '\t'},  {'\r', true, false, '\r', '\r'},
        {0xA0, true, false, 0xA0, 0xA0},  {0x85, false, false, 0x85, 0x85}, {'A', false, true, 'a', 'A'},
        {'z', false, true, 'z', 'Z'},     {'5', false, false, '5', '5'},    {0xC4, false, true, 0xE4, 0xC4},
        {0xE9, false, false, 0xE9, 0xC9}, {0xC9, false, false, 0xE9, 0xC9}, {0xDF, false, true, 0xDF, 0xDF},
        {0xD7, false, false, 0xF7, 0xD7}, {0xF7, false, false, 0xF7, 0xD7}, {0xFF, false, false, 0xFF, 0xFF},
        {0xFC, false, true, 0xFC, 0xDC},  {0xC0, false, false, 0xE0, 0xC0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        EXPECT_EQ(IsSpace(Latin1(Case.Code)), Case.Space);
        EXPECT_EQ(IsLetter(Latin1(Case.Code)), Case.Letter);
        EXPECT_EQ(ToLower(Latin1(Case.Code)), Latin1(Case.Lower));
        EXPECT_EQ(ToUpper(Latin1(Case.Code)), Latin1(Case.Upper));
    }
}

TEST(TextInPlace, ChangesTextsAsDescribed) {
    // CapitalizeWords raises a letter that follows a non-letter and lowers nothing, hence "WORLD"
    // and "2Nd". RemoveTags keeps no nesting depth: in "a<b<c>d>e" the first '>' ends the tag, so
    // d stays and the later '>' is dropped alone. An unclosed '<' swallows the rest of the text.
    // RemoveBraces drops just the braces and keeps what they enclose.
    struct {
        void (*Operation)(char*);
        std::string Before, After;
        bool ZeroesTail = false;
    } Cases[] = {
        {[](char* s) { StrToLower(s); }, "Hello \xC4Z\xDF", "hello \xE4z\xDF"},
        {[](char* s) { CapitalizeWords(s); }, "hello wORLD 2nd", "Hello WORLD 2Nd"},
        {[](char* s) { CapitalizeWords(s); }, "\xE4rger-frei", "\xC4rger-Frei"},
        {NewlinesToBlanks, "a\nb\n", "a b "},
        {RemoveCarriageReturns, "a\r\nb\r", "a\nb"},
        {RemoveTags, "x>y", "xy", true},
        {RemoveTags, "a<b", "a", true},
        {RemoveTags, "a<b<c>d>e", "ade", true},
        {RemoveTags, "<b>bold</b> text", "bold text", true},
        {RemoveBraces, "{Sword} of {x}}", "Sword of x", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Before);
        // Bytes beyond the old end stay as they were; markup removal also clears what it freed.
        char Text[32];
        std::memset(Text, 'Z', sizeof Text);
        std::memcpy(Text, Case.Before.c_str(), Case.Before.size() + 1);
        Case.Operation(Text);
        EXPECT_EQ(std::string(Text), Case.After);
        if (Case.ZeroesTail) {
            // The range runs from the new terminator to the old one: "x>y" shrinks from 3 to 2
            // characters, so bytes 2 and 3 must be zero.
            for (std::size_t i = Case.After.size(); i <= Case.Before.size(); ++i) EXPECT_EQ(Text[i], 0) << i;
        }
        // First byte behind the old terminator, which no operation may touch.
        EXPECT_EQ(Text[Case.Before.size() + 1], 'Z');
    }
}

TEST(TextInPlace, NullTextsFailTheirChecks) {
    EXPECT_FAILS_WITH(StrToLower(nullptr), "s!=NULL");
    EXPECT_FAILS_WITH(CapitalizeWords(nullptr), "s!=NULL");
    EXPECT_FAILS_WITH(NewlinesToBlanks(nullptr), "Text!=NULL");
    EXPECT_FAILS_WITH(RemoveCarriageReturns(nullptr), "Text!=NULL");
    EXPECT_FAILS_WITH(RemoveTags(nullptr), "Text!=NULL");
    EXPECT_FAILS_WITH(RemoveBraces(nullptr), "Text!=NULL");
    EXPECT_FAILS_WITH(AbbreviateText(nullptr, 3), "Text!=NULL");
    // The condition is matched as spelled in each function, here with blanks around the operator.
    EXPECT_FAILS_WITH(MaskNonLinkCharacters('_', nullptr, 3), "Text != NULL");
    EXPECT_FAILS_WITH(CompareNoCase(nullptr, "a", -1), "s1!=NULL");
    EXPECT_FAILS_WITH(CompareNoCase("a", nullptr, -1), "s2!=NULL");
    char Buffer[8];
    EXPECT_FAILS_WITH(TrimCopy(Buffer, nullptr), "Source!=NULL");
    EXPECT_FAILS_WITH(TrimCopy(nullptr, "a"), "Destination!=NULL");
}

TEST(CompareNoCase, OrdersSignedAndStopsAtPos) {
    // Pos limits how many characters count: -1 means no limit, 0 compares nothing and gives
    // equality. Bytes compare as signed values, so "abc" sorts after "abc\xE4": 0xE4 is -28, below
    // the terminator's 0.
    struct {
        const char *s1, *s2;
        int Pos, Expected;
    } Cases[] = {
        {"Abc", "aBD", -1, -1},  {"Abc", "aBD", 2, 0},  {"", "", -1, 0},
        {"abc", "ABC", -1, 0},   {"abd", "ABC", -1, 1}, {"abc", "abc\xE4", -1, 1},
        {"\xC4", "\xE4", -1, 0}, {"abc", "xyz", 0, 0},  {"ab", "abc", -1, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.s1) + " / " + Case.s2 + " / " + std::to_string(Case.Pos));
        EXPECT_EQ(CompareNoCase(Case.s1, Case.s2, Case.Pos), Case.Expected);
    }
}

TEST(CopyBounded, CutsAndAlwaysTerminates) {
    char Buffer[8];
    std::memset(Buffer, 'Z', sizeof Buffer);
    // Count includes the terminator, so 5 leaves room for four characters.
    EXPECT_EQ(CopyBounded(Buffer, "abcdefghij", 5), Buffer);
    EXPECT_STREQ(Buffer, "abcd");
    EXPECT_EQ(Buffer[5], 'Z');

    std::memset(Buffer, 'Z', sizeof Buffer);
    CopyBounded(Buffer, "ab", 6);
    // A short source is padded with zeros up to Count, as strncpy does. The explicit length is
    // needed to compare beyond the first zero.
    EXPECT_EQ(std::string(Buffer, 6), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(Buffer[6], 'Z');

    CopyBounded(Buffer, "abc", 1);
    EXPECT_EQ(Buffer[0], 0);

    EXPECT_FAILS_WITH(CopyBounded(nullptr, "a", 4), "Destination!=NULL");
    EXPECT_FAILS_WITH(CopyBounded(Buffer, nullptr, 4), "Source!=NULL");
    // With Count 0 there would be no room even for the terminator.
    EXPECT_FAILS_WITH(CopyBounded(Buffer, "a", 0), "(Count = 0), reason:\nCount>0");
}

TEST(FormatBounded, ReturnsStoredLengthOrCountMinusOne) {
    char Buffer[16];
    std::memset(Buffer, 'Z', sizeof Buffer);
    // snprintf would return 5, the length wanted; this returns the 3 characters stored. A cut text
    // and an exact fit like "abc" below therefore give the same result, and callers cannot tell
    // them apart.
    EXPECT_EQ(FormatBounded(Buffer, 4, "%d", 12345), 3);
    EXPECT_STREQ(Buffer, "123");
    EXPECT_EQ(Buffer[4], 'Z');
    EXPECT_EQ(FormatBounded(Buffer, 4, "%s", "abc"), 3);
    EXPECT_STREQ(Buffer, "abc");
    EXPECT_EQ(FormatBounded(Buffer, 16, "%s-%03d", "x", 7), 5);
    EXPECT_STREQ(Buffer, "x-007");
    EXPECT_EQ(FormatBounded(Buffer, 1, "%d", 5), 0);
    EXPECT_STREQ(Buffer, "");
}

TEST(FormatBounded, ChecksInOrder) {
    char Buffer[4];
    const char* NoFormat = nullptr;
// A null format on purpose, which the compiler's format check flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    EXPECT_FAILS_WITH(FormatBounded(nullptr, 0, NoFormat), "Destination!=NULL");
    // Count is wrong here as well, so the message proves that the format is checked before it.
    EXPECT_FAILS_WITH(FormatBounded(Buffer, 0, NoFormat), "Format!=NULL");
#pragma GCC diagnostic pop
    // 0x80000000 is one more than INT_MAX, the largest length the int result could express.
    EXPECT_FAILS_WITH(FormatBounded(Buffer, 0x80000000u, "x"), "(Count = 2147483648), reason:\nCount<=INT_MAX");
    EXPECT_FAILS_WITH(FormatBounded(Buffer, 0, "x"), "(Count = 0), reason:\nCount>0");
}

TEST(TrimCopy, DropsSpaceAtBothEndsAlsoInPlace) {
    struct {
        std::string Source, Expected;
    } Cases[] = {{"  \ta b \xA0", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\n x y\r", "x y"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Source);
        char Other[16];
        TrimCopy(Other, Case.Source.c_str());
        EXPECT_STREQ(Other, Case.Expected.c_str());
        char Same[16];
        std::strcpy(Same, Case.Source.c_str());
        // Source and destination are the same buffer, so the copy must cope with full overlap
        // while moving text towards the front.
        TrimCopy(Same, Same);
        EXPECT_STREQ(Same, Case.Expected.c_str());
    }
}

TEST(AbbreviateText, EndsInDotsWithinOldLength) {
    // The dots count towards MaxLength: 5 leaves two characters and three dots. Below 3 the dots
    // win over the limit, so MaxLength 1 still gives "...", but the result never outgrows the old
    // text: "ab" becomes "..". That is why no extra buffer space is needed.
    struct {
        std::string Text;
        int MaxLength;
        bool Shortened;
        std::string Expected;
    } Cases[] = {
        {"abcdefgh", 5, true, "ab..."},
        {"abcdefgh", 8, false, "abcdefgh"},
        {"abcdefgh", 20, false, "abcdefgh"},
        {"abcdefgh", 3, true, "..."},
        {"abcdefgh", 1, true, "..."},
        {"abcdefgh", 0, true, "..."},
        {"ab", 1, true, ".."},
        {"a", 0, true, "."},
        {"abcd", 3, true, "..."},
        {"", 0, false, ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text + " / " + std::to_string(Case.MaxLength));
        char Text[16];
        std::memset(Text, 'Z', sizeof Text);
        std::memcpy(Text, Case.Text.c_str(), Case.Text.size() + 1);
        EXPECT_EQ(AbbreviateText(Text, Case.MaxLength), Case.Shortened);
        EXPECT_STREQ(Text, Case.Expected.c_str());
        EXPECT_EQ(Text[Case.Text.size() + 1], 'Z');
    }
}

TEST(MaskNonLinkCharacters, ReplacesOutsideLinkSetUpToCount) {
    // Count is only an upper limit: "((" with 100 stops at the terminator, while "(((" with 2
    // leaves the third character alone. Blanks, line feeds and ')' are kept, but '(' is replaced.
    struct {
        std::string Text;
        char Replacement;
        std::uint32_t Count;
        std::string Expected;
    } Cases[] = {
        {"see (here), 50%", '_', 0xFFFFFFFFu, "see _here)_ 50_"},
        {"a#b~c\xE4@d", '?', 0xFFFFFFFFu, "a?b?c?@d"},
        {"(((", '_', 2, "__("},
        {"((", '_', 100, "__"},
        {"http://x.de/?a=1&b=$+-;:\n", '_', 0xFFFFFFFFu, "http://x.de/?a=1&b=$+-;:\n"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        std::string Text = Case.Text;
        MaskNonLinkCharacters(Case.Replacement, Text.data(), Case.Count);
        EXPECT_EQ(Text, Case.Expected);
    }
}

TEST(SplitString, KeepsEmptyItemsButNoEmptyLastOne) {
    // A separator closes an item instead of opening one, so "a," has one item and "," has one
    // empty item. An empty text still gives one empty item, not an empty list.
    struct {
        std::string Text;
        std::vector<std::string> Items;
    } Cases[] = {
        {"", {""}}, {"a,,b", {"a", "", "b"}}, {",a", {"", "a"}}, {"a,", {"a"}}, {"a", {"a"}}, {",", {""}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(SplitString(Case.Text, ','), Case.Items);
    }
    EXPECT_EQ(SplitString("a\nb\n", '\n'), (std::vector<std::string>{"a", "b"}));
}

TEST(ReplaceAll, DoesNotSearchInsertedText) {
    EXPECT_EQ(ReplaceAll("{0} days", "{0}", "3"), "3 days");
    // Searching the inserted "XX" again would find X forever; the search has to go on behind it.
    EXPECT_EQ(ReplaceAll("aXbX", "X", "XX"), "aXXbXX");
    EXPECT_EQ(ReplaceAll("none", "X", "Y"), "none");
    EXPECT_FAILS_WITH(ReplaceAll("abc", "", "x"), "!Pattern.empty()");
}

TEST(FormatNumber, GroupsDigitsByThree) {
    // INT64_MIN is the edge case: its magnitude does not fit in std::int64_t, so simply negating
    // it would overflow. With ShowSign, zero gets a plus.
    struct {
        std::int64_t Value;
        bool ShowSign;
        std::string Expected;
    } Cases[] = {
        {1234567, false, "1,234,567"},
        {-1000, false, "-1,000"},
        {999, false, "999"},
        {42, true, "+42"},
        {0, true, "+0"},
        {-5, true, "-5"},
        {0, false, "0"},
        {INT64_MIN, false, "-9,223,372,036,854,775,808"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(FormatNumber(Case.Value, Case.ShowSign), Case.Expected);
    }
    // The second argument is the number of decimals. The values chosen are exact in a float, so
    // rounding cannot blur the expected text.
    EXPECT_EQ(FormatNumber(1234.5f, 2, false), "1,234.50");
    EXPECT_EQ(FormatNumber(0.25f, 2, false), "0.25");
    EXPECT_EQ(FormatNumber(-1234567.0f, 2, false), "-1,234,567.00");
}

TEST(FormatHoursMinutes, WritesHoursWithBlankAndTwoDigitMinutes) {
    // 725 minutes are 12 * 60 + 5, giving " 12:05". The leading blank is part of the result and
    // counts in the returned length, 6.
    struct {
        std::int64_t Minutes;
        std::string Expected;
    } Cases[] = {{5, " 0:05"}, {90, " 1:30"}, {725, " 12:05"}, {0, " 0:00"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Minutes);
        char Buffer[16];
        EXPECT_EQ(FormatHoursMinutes(Buffer, sizeof Buffer, Case.Minutes), int(Case.Expected.size()));
        EXPECT_STREQ(Buffer, Case.Expected.c_str());
    }
    char Buffer[4];
    // Four bytes hold three characters and the terminator; the result is the stored length, as
    // with FormatBounded.
    EXPECT_EQ(FormatHoursMinutes(Buffer, sizeof Buffer, 725), 3);
    EXPECT_STREQ(Buffer, " 12");
    EXPECT_FAILS_WITH(FormatHoursMinutes(Buffer, sizeof Buffer, -1), "(Number = -1), reason:\nNumber >= 0");
    EXPECT_FAILS_WITH(FormatHoursMinutes(nullptr, 4, 1), "Buffer != NULL");
}

TEST(ReplaceControlCharacters, KeepsLineFeedsAndPrintableLatin1) {
    // Each control byte becomes one '?', so the length stays the same. Of an escape sequence only
    // the escape byte goes and "[31m" remains as plain text. A zero byte inside the string is
    // replaced too and does not end it.
    struct {
        std::string Text, Expected;
    } Cases[] = {
        {"plain text\nnext line", "plain text\nnext line"},
        {"\x1b[31mred\r\t\x07", "?[31mred???"},
        {std::string("a\0b", 3), "a?b"},
        {"\x7f\x80\x9b\x9f\xa0\xe4\xff", "????\xa0\xe4\xff"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(ReplaceControlCharacters(Case.Text), Case.Expected);
    }
}
