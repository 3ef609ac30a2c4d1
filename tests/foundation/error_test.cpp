/*
 * Tests the message and location that TMyException builds, how CHECK and PASS_ON fill them in, and
 * how FileNameFromPath and In treat their edges. The TCheckSite methods call one another inwards
 * until a CHECK fails, and each PASS_ON on the way out puts a line in front of the message. Their
 * #line directives fix the reported positions, so that whole messages can be compared.
 */
#include "foundation/error.h"

#include "tests/support/support.h"

namespace {
// Raising sites with fixed file names and lines; defined at the end of this file so that their line
// directives do not shift the positions of the tests.
struct TCheckSite {
    static void failPhaseCheck(int StartPhase, int PhaseCount);
    static void innerOperation(int StartPhase, int PhaseCount);
    static void outerOperation();
};
}  // namespace

TEST(TMyException, FailedCheckNamesConditionAndValues) {
    try {
        TCheckSite::failPhaseCheck(5, 3);
        FAIL() << "the check did not fail";
    } catch (const TMyException& Error) {
        EXPECT_EQ(Error.getLocation(), "animation.cpp 79");
        EXPECT_EQ(Error.getMessage(),
                  "animation.cpp 79: assertion failed (StartPhase = 5) (PhaseCount = 3), reason:\n"
                  "In(StartPhase, 0, PhaseCount)");
    }
}

TEST(TMyException, PassingOnChainsOutermostFirstAndKeepsLocation) {
    try {
        TCheckSite::outerOperation();
        FAIL() << "nothing was thrown";
    } catch (const TMyException& Error) {
        EXPECT_EQ(Error.getLocation(), "animation.cpp 79");
        // Each PASS_ON adds its line before those already there, so the text reads from the
        // outermost call to the cause. outerOperation hands PASS_ON no value, and its line has no
        // parentheses.
        EXPECT_EQ(Error.getMessage(),
                  "control.cpp 31: exception occurred, reason:\n"
                  "objects.cpp 200: exception occurred (StartPhase = 5), reason:\n"
                  "animation.cpp 79: assertion failed (StartPhase = 5) (PhaseCount = 3), reason:\n"
                  "In(StartPhase, 0, PhaseCount)");
    }
}

TEST(TMyException, ReasonFormLeavesOutEmptyParts) {
    struct {
        std::string Name1, Name2, Reason, Expected;
    } Cases[] = {
        {"", "", "", "error.cpp 12: failed"},
        {"", "Count", "", "error.cpp 12: failed (Count = -4)"},
        {"Size", "", "", "error.cpp 12: failed (Size = 7)"},
        {"Size", "Count", "detail", "error.cpp 12: failed (Size = 7) (Count = -4), reason:\ndetail"},
        {"", "", "detail", "error.cpp 12: failed, reason:\ndetail"},
    };
    // Every case passes the values 7 and -4; an empty name drops its value too, and an empty
    // reason drops the word "reason" with its line break.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        TMyException Error("C:\\src/foundation\\error.cpp", 12, "failed", Case.Name1, 7, Case.Name2, -4, Case.Reason);
        EXPECT_EQ(Error.getMessage(), Case.Expected);
        EXPECT_EQ(Error.getLocation(), "error.cpp 12");
    }
}

TEST(TMyException, ValuesAreWrittenByType) {
    // The second name is empty, so its 0 stays out of the text and only Value shows.
    auto Written = [](auto Value) {
        return TMyException("f.cpp", 1, "t", "v", Value, "", 0, "").getMessage();
    };
    EXPECT_EQ(Written(static_cast<unsigned>(4294967295u)), "f.cpp 1: t (v = 4294967295)");
    EXPECT_EQ(Written(static_cast<std::uint16_t>(65535)), "f.cpp 1: t (v = 65535)");
    EXPECT_EQ(Written(static_cast<long long>(-9000000000ll)), "f.cpp 1: t (v = -9000000000)");
    EXPECT_EQ(Written(true), "f.cpp 1: t (v = 1)");
    EXPECT_EQ(Written(static_cast<unsigned char>(65)), "f.cpp 1: t (v = A)");
    EXPECT_EQ(Written(reinterpret_cast<const void*>(0x1C)), "f.cpp 1: t (v = 0000001C)");
    EXPECT_EQ(Written(static_cast<const char*>("text")), "f.cpp 1: t (v = text)");
    EXPECT_EQ(Written(FATAL_CANNOT_CREATE_USER_DIR), "f.cpp 1: t (v = 23)");
}

TEST(TMyException, PassOnKeepsFatalCodesAndWrapsStandardExceptions) {
    auto ThrowsFatal = [] {
        try {
            throw FATAL_DAT_FILE_MISSING;
        } PASS_ON()
    };
    EXPECT_EQ(FatalCode(ThrowsFatal), FATAL_DAT_FILE_MISSING);

    auto ThrowsStandard = [](int Index) {
        try {
            throw std::out_of_range("vector index");
        } PASS_ON(Index)
    };
    // The position is that of PASS_ON in this file and shifts as the tests are edited, so the
    // pattern takes any line number.
    EXPECT_THAT(FailureMessage([&] { ThrowsStandard(9); }),
                ::testing::MatchesRegex("error_test.cpp [0-9]+: standard exception occurred \\(Index = 9\\), "
                                        "reason:\nvector index"));
}

TEST(FileNameFromPath, TakesWhatFollowsTheLastSeparator) {
    struct {
        std::string Path, Expected;
    } Cases[] = {
        {"a/b\\c/d.cpp", "d.cpp"}, {"a\\b/c\\d.cpp", "d.cpp"}, {"name.cpp", "name.cpp"},
        {"folder/", "folder/"},    {"", ""},
    };
    // "folder/" has nothing after its last separator and comes back whole, not as an empty name.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        EXPECT_EQ(FileNameFromPath(Case.Path), Case.Expected);
    }
}

TEST(In, IncludesBothEnds) {
    EXPECT_TRUE(In(0, 0, 5));
    EXPECT_TRUE(In(5, 0, 5));
    EXPECT_FALSE(In(-1, 0, 5));
    EXPECT_FALSE(In(6, 0, 5));
}

// #line numbers the line directly below it, so CHECK must stay next to the directive: a line put
// between them would move it to 80 and break the expected "animation.cpp 79".
void TCheckSite::failPhaseCheck(int StartPhase, int PhaseCount) {
#line 79 "world/animation.cpp"
    CHECK(In(StartPhase, 0, PhaseCount), StartPhase, PhaseCount);
}

// The whole body is the try block; the handlers that PASS_ON supplies can still read the parameter
// StartPhase.
void TCheckSite::innerOperation(int StartPhase, int PhaseCount) try {
    failPhaseCheck(StartPhase, PhaseCount);
#line 200 "world/objects.cpp"
} PASS_ON(StartPhase)

void TCheckSite::outerOperation() try {
    innerOperation(5, 3);
#line 31 "app/control.cpp"
} PASS_ON()
