/*
 * Checks the regular expression compiler and matcher in three ways: tables of fixed results and
 * error texts, a comparison with Python's re module, and texts built to run into the matcher's
 * limits. Outcome turns one compile and search into a line of text, so that results of both
 * engines compare as strings. Error texts travel through the global RegErrorHook into LastError,
 * so a test that reads them must hold a TErrorCatcher while it calls RegComp or RegExec.
 */
#include "foundation/regex.h"

#include <map>
#include <sstream>

#include "tests/support/reference_tool.h"
#include "tests/support/support.h"

namespace {
std::string LastError;
void KeepError(const char* Message) { LastError = Message; }

// Collects the matcher's error texts for as long as it lives.
class TErrorCatcher {
public:
    TErrorCatcher() {
        LastError.clear();
        RegErrorHook = KeepError;
    }
    // The hook goes back to null and not to an earlier value, so two catchers must not overlap:
    // the first to die would silence the other.
    ~TErrorCatcher() { RegErrorHook = nullptr; }
    // A copy's destructor would unhook KeepError while the original still relies on it.
    TErrorCatcher(const TErrorCatcher&) = delete;
    TErrorCatcher& operator=(const TErrorCatcher&) = delete;
};

// "error", "none", or the start and end offsets of the match and of groups 1 to 9, -1 for a group that took no
// part: the form the reference program below writes too.
std::string Outcome(const std::string& Pattern, const std::string& Subject) {
    const auto Program = RegComp(Pattern.c_str());
    if (Program == nullptr) return "error";
    if (RegExec(Program.get(), Subject.c_str()) == 0) return "none";
    std::ostringstream Text;
    for (int Slot = 0; Slot < REGEXP_SLOTS; ++Slot) {
        // MatchStart and MatchEnd point into the searched text, so the offsets are right only
        // against the same buffer that RegExec was given. "(ab)+" on "xababy" yields 1 5 for slot
        // 0, 3 5 for slot 1 and -1 -1 for the rest.
        const bool Taken = Program->MatchStart[Slot] != nullptr && Program->MatchEnd[Slot] != nullptr;
        if (Slot > 0) Text << ' ';
        Text << (Taken ? Program->MatchStart[Slot] - Subject.c_str() : -1) << ' '
             << (Taken ? Program->MatchEnd[Slot] - Subject.c_str() : -1);
    }
    return Text.str();
}

// Hex keeps spaces inside a subject from being taken for the separator. An empty subject leaves a
// trailing space, for which split(" ") still returns two parts. The 10 in range(10) has to equal
// REGEXP_SLOTS, or the lines of the two engines differ in length.
constexpr const char* REFERENCE_OUTCOMES = R"(
import re, sys
for line in sys.stdin.read().split("\n"):
    if not line: continue
    pattern, subject = (bytes.fromhex(part) for part in line.split(" "))
    try:
        program = re.compile(pattern)
    except re.error:
        print("error"); continue
    match = program.search(subject)
    if match is None:
        print("none"); continue
    spans = [match.span(slot) if slot <= program.groups else (-1, -1) for slot in range(10)]
    print(" ".join("%d %d" % span for span in spans))
)";
}  // namespace

TEST(RegComp, CompilesSingleCharacterStarToOneNode) {
    const auto Program = RegComp("a*");
    ASSERT_NE(Program, nullptr);
    // After the magic byte, a node is an opcode, a two-byte distance to the next node with the
    // high byte first, and its operand. The branch at index 1 plus 11 and the star at index 4 plus
    // 8 both lead to OP_END at index 12. The literal's text ends with a zero byte.
    const std::vector<std::uint8_t> Expected = {PROGRAM_MAGIC, OP_BRANCH, 0,      11, OP_STAR, 0, 8, OP_LITERAL, 0, 0,
                                                'a',           0,         OP_END, 0,  0};
    EXPECT_EQ(Program->Code, Expected);
    EXPECT_EQ(Outcome("a*", "bbb").substr(0, 4), "0 0 ");
}

TEST(RegExec, FindsTheLeftmostMatchAndLastGroupPass) {
    // A star binds to the last character alone: "abc*" finds "ab" in "xab". A "]" right after the
    // opening bracket and a "-" before the closing one stand for themselves. The empty branch of
    // "a|" matches at offset 0 of any text.
    struct {
        const char *Pattern, *Subject, *Expected;
    } Cases[] = {
        {"(ab)+", "xababy", "1 5 3 5"},
        {"ab*c", "xacz", "1 3"},
        {"ab+c", "xacz", "none"},
        {"[a-c]x", "zbx", "1 3"},
        {"[]a]", "x]", "1 2"},
        {"[a-]", "x-", "1 2"},
        {"[^ab]", "ab", "none"},
        {"abc*", "xab", "1 3"},
        {"abc*", "abccc", "0 5"},
        {"^ab", "xab", "none"},
        {"b$", "ab", "1 2"},
        {"a|", "b", "0 0"},
        {"\xE9+", "x\xE9\xE9", "1 3"},
        {"[\xE0-\xEF]", "\xEA", "0 1"},
        {"\\(\\*", "(*", "0 2"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Pattern) + " on " + Case.Subject);
        // Only as much as Expected spells out is compared, which leaves untaken groups out of the
        // table. Subjects are shorter than ten characters, so a cut cannot hide a second digit of
        // an offset.
        EXPECT_EQ(Outcome(Case.Pattern, Case.Subject).substr(0, std::string(Case.Expected).size()), Case.Expected);
    }
}

TEST(RegComp, RejectsMalformedPatternsWithTheirReason) {
    struct {
        std::string Pattern;
        const char* Reason;
    } Cases[] = {
        {"a**", "nested *?+"},
        {"a?*", "nested *?+"},
        {"*a", "?+* follows nothing"},
        {"a|+", "?+* follows nothing"},
        {"(a", "unmatched ()"},
        {"a)", "unmatched ()"},
        {"()*", "*+ operand could be empty"},
        {"(a?)+", "*+ operand could be empty"},
        {"^*", "*+ operand could be empty"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "too many ()"},
        {"a\\", "trailing \\"},
        {"[c-a]", "invalid [] range"},
        {"[ab", "unmatched []"},
        {std::string(32756, 'a'), "regexp too big"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Pattern.substr(0, 40));
        // A new catcher for each case empties LastError, so a reason left by the case before
        // cannot pass for this one; neighbouring cases often expect the same text.
        TErrorCatcher Catcher;
        EXPECT_EQ(RegComp(Case.Pattern.c_str()), nullptr);
        EXPECT_EQ(LastError, Case.Reason);
    }
    // The accepted side of two limits in the table: 32,755 letters compile and one more is too
    // big, nine groups compile and a tenth is too many.
    EXPECT_NE(RegComp(std::string(32755, 'a').c_str()), nullptr);
    EXPECT_NE(RegComp("(a)(b)(c)(d)(e)(f)(g)(h)(i)"), nullptr);
    TErrorCatcher Catcher;
    EXPECT_EQ(RegComp(nullptr), nullptr);
    EXPECT_EQ(LastError, "NULL argument");
}

TEST(RegExec, RefusesMissingOrDamagedPrograms) {
    TErrorCatcher Catcher;
    const auto Program = RegComp("abc");
    ASSERT_NE(Program, nullptr);
    // RegExec returns 0 for a failure as well as for a plain mismatch; only the text sent to the
    // hook tells them apart.
    EXPECT_EQ(RegExec(Program.get(), nullptr), 0);
    EXPECT_EQ(LastError, "NULL parameter");
    EXPECT_EQ(RegExec(nullptr, "abc"), 0);
    Program->Code[0] ^= 1;
    EXPECT_EQ(RegExec(Program.get(), "abc"), 0);
    EXPECT_EQ(LastError, "corrupted program");
}

// The patterns stay within what both engines read alike: no escapes of letters or digits, no braces, no
// backslash in sets, no line feeds in subjects.
TEST(RegExec, AgreesWithPythonRe) {
    SKIP_WITHOUT_PROGRAM("python3");
    const std::vector<std::string> Patterns = {
        "a*",
        "ab",
        "abc*",
        "ab+c",
        "ab?c",
        "a.c",
        ".*",
        ".+x",
        "^ab",
        "b$",
        "^$",
        "^a*$",
        "a^b",
        "x|y|z",
        "(a|ab)(c|bcd)(d*)",
        "(ab)+",
        "(ab)*c",
        "(a|b)*b",
        "((a)|b)+",
        "(a)|b",
        "(a*)b",
        "(a+|b)+x",
        "[a-c]+",
        "[^a-c]+",
        "[]a]",
        "[^]a]+",
        "[a-]x",
        "[-a]+",
        "[a-cx-z]*q",
        "[.*]+",
        "a|",
        "(|a)b",
        "()",
        "\\.\\*\\(",
        "\\$",
        "(((a)))",
        "(a)(b)?(c)",
        "c(a|b)*d",
        "w+\\.(com|org|net)",
        "[a-z]+[.][a-z]+",
        "(www\\.)?[a-z0-9]+\\.(com|de|org)",
        "a**",
        "*a",
        "(a",
        "a)",
        "[c-a]",
        "a\\",
        "[ab",
        "(a)(b)(c)(d)(e)(f)(g)(h)(i)",
    };
    const std::vector<std::string> Subjects = {
        "",
        "a",
        "b",
        "ab",
        "abc",
        "abbc",
        "xacz",
        "abcd",
        "xababy",
        "aaab",
        "ababx",
        "abab",
        "cabbad",
        "]]a",
        "x-x",
        "zzq",
        "q",
        "a.*(",
        "$",
        "visit www.olvek.com now",
        "go to shop.example.de.",
        "abcdefghi",
        "aaaa",
        "ba",
        "bx",
        "\xE9t\xE9",
    };
    std::string Input;
    for (const auto& Pattern : Patterns) {
        // All pairs go to a single Python run. The answers carry no key, so the loops that read
        // them back must visit patterns and subjects in this same order.
        for (const auto& Subject : Subjects) Input += Hex(Pattern) + " " + Hex(Subject) + "\n";
    }
    const auto Reference = RunPython(REFERENCE_OUTCOMES, Input);
    ASSERT_TRUE(Reference.has_value());
    std::istringstream Lines(*Reference);
    for (const auto& Pattern : Patterns) {
        for (const auto& Subject : Subjects) {
            SCOPED_TRACE(Pattern + " on '" + Subject + "'");
            std::string Expected;
            ASSERT_TRUE(std::getline(Lines, Expected));
            EXPECT_EQ(Outcome(Pattern, Subject), Expected);
        }
    }
}

// Server texts reach 65,535 bytes; a repeated group over all of them must end in an error, not a stack overflow.
TEST(RegExec, ALongTextUnderARepeatedGroupFailsWithAnError) {
    const auto Program = RegComp("(a|b)*c");
    ASSERT_NE(Program, nullptr);
    TErrorCatcher Catcher;
    std::string Text(65535, 'a');
    // With the final "c" the whole text is a true match, so a result of 0 can only come from the
    // depth limit.
    Text.back() = 'c';
    EXPECT_EQ(RegExec(Program.get(), Text.c_str()), 0);
    EXPECT_EQ(LastError, "regexp too deeply nested for this text");

    // The same program must still work after a failed run, and LastError has to be empty
    // beforehand to show that this run reports nothing.
    LastError.clear();
    EXPECT_EQ(RegExec(Program.get(), (std::string(1000, 'b') + "c").c_str()), 1);
    EXPECT_EQ(LastError, "");
    EXPECT_EQ(Program->MatchEnd[0] - Program->MatchStart[0], 1001);
}

// A repetition inside a repetition backtracks in time exponential in the text; the match ends with an error
// instead of holding the program for hours.
TEST(RegExec, AMatchThatWouldTakeForEverFailsWithAnError) {
    const auto Program = RegComp(".(.+|c)*c");
    ASSERT_NE(Program, nullptr);
    TErrorCatcher Catcher;
    // The first dot takes one letter, and the 39 left can be divided among passes of the group in
    // 2 to the 38th ways. No "c" ever ends the search early.
    EXPECT_EQ(RegExec(Program.get(), std::string(40, 'a').c_str()), 0);
    EXPECT_EQ(LastError, "regexp needs too many steps for this text");

    LastError.clear();
    // The earlier run used up its steps, yet this one succeeds: the allowance belongs to one call
    // and not to the program.
    EXPECT_EQ(RegExec(Program.get(), "abcbc"), 1);
    EXPECT_EQ(LastError, "");
}
