/*
 * Writes error files by hand and checks how ReadErrorReports turns them into the table of stored
 * reports, how texts given through the setters are cut to size, and how a report is masked before
 * it is sent. The table and the account outlive a single test, so they are cleared around it. The
 * getters take an index, where 0 is the oldest report kept.
 */
#include "net/stored_error_reports.h"

#include <fstream>

#include "foundation/paths.h"
#include "net/account.h"
#include "net/frame.h"
#include "tests/support/support.h"

namespace {
class TErrorFile : public ::testing::Test {
protected:
    // The paths must point at the temporary folder before a test reads or writes, or it would
    // touch the real error file.
    void SetUp() override {
        InitPaths(Folder.path());
        ClearErrorReports();
    }
    void TearDown() override { ClearErrorReports(); }

    void write(const std::string& Text) {
        // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before it is read.
        std::ofstream(GetFilePath(FILE_ERROR_REPORT, false), std::ios::binary) << Text;
    }

    TTemporaryFolder Folder;
};

const std::string RULE_PLUS = "+" + std::string(63, '-');
const std::string RULE_MINUS = std::string(64, '-');

// No line end follows the closing rule. The next report brings its own in front, so reports can
// simply be joined with +.
std::string Report(const std::string& Title, const std::string& Body, const char* End = "\n") {
    return End + RULE_PLUS + End + Title + End + "Sat Dec 12 19:29:05 2026" + End + Body + End + RULE_MINUS;
}
}  // namespace

TEST_F(TErrorFile, TwoReportsReadBackWithEveryFurtherLineAlsoWithCarriageReturns) {
    for (const char* End : {"\n", "\r\n"}) {
        SCOPED_TRACE(End[0] == '\r' ? "CR LF" : "LF");
        ClearErrorReports();
        // The stray line stands before the first opening rule and belongs to no report. The bodies
        // keep a plain line feed inside even in the CR LF pass, so that file mixes both endings.
        write("stray line outside\n" +
              Report("Debug Assertion 10.98 a.cpp 1", "Graphic Engine: OpenGL (1)\nfirst", End) +
              Report("Debug Assertion 10.98 b.cpp 2", "second\nlines", End));
        ReadErrorReports();
        ASSERT_EQ(GetNumberOfErrorReports(), 2);
        EXPECT_STREQ(GetErrorReportTitle(0), "Debug Assertion 10.98 a.cpp 1");
        EXPECT_STREQ(GetErrorReportDate(0), "Sat Dec 12 19:29:05 2026");
        EXPECT_STREQ(GetErrorReportText(0), "Graphic Engine: OpenGL (1)\nfirst");
        EXPECT_STREQ(GetErrorReportText(1), "second\nlines");
        EXPECT_STREQ(GetErrorReportTitle(2), "");
        EXPECT_STREQ(GetErrorReportTitle(-1), "");
    }
}

TEST_F(TErrorFile, DamagedFilesNeverStopTheStart) {
    // LastText is the text of the last report kept. In the first case the line "-two" starts with
    // a dash and ends the report, so "three" is lost as well.
    struct {
        const char* Name;
        std::string File;
        int Count;
        const char* LastText;
    } Cases[] = {
        {"a dash line ends the report early", Report("T", "one\n-two\nthree"), 1, "one"},
        {"a plus line discards the unclosed report", "\n" + RULE_PLUS + "\nA\ndate\nx\n" + Report("B", "y"), 1, "y"},
        {"an unclosed report at the end stays", Report("A", "a") + "\n" + RULE_PLUS + "\nB\ndate\nb", 2, "b"},
        {"a cut line is marked", Report("A", "Player Position: ["), 1, "Player Position: [ (truncated input line)"},
        {"no file", "", 0, ""},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ClearErrorReports();
        // Both the table and the previous case's file must go, or the case without a file would
        // find the old one.
        DeleteErrorFile();
        if (!Case.File.empty()) write(Case.File);
        ReadErrorReports();
        ASSERT_EQ(GetNumberOfErrorReports(), Case.Count);
        if (Case.Count > 0) {
            EXPECT_STREQ(GetErrorReportText(Case.Count - 1), Case.LastText);
        }
    }
}

TEST_F(TErrorFile, TextsAreCutToTheirFields) {
    SetErrorReportTitle(std::string(100, 't').c_str());
    SetErrorReportDate(std::string(40, 'd').c_str());
    for (int Line = 0; Line < 30; ++Line) AddErrorReportLine(std::string(99, char('a' + Line % 26)).c_str());
    SetErrorReportComment("I was walking");
    EXPECT_EQ(std::string(GetErrorReportTitle(0)).size(), 63u);
    EXPECT_EQ(std::string(GetErrorReportDate(0)).size(), 25u);
    // 20 whole lines of 100 with their line feeds, then the cut one; the rest is dropped.
    const std::string Text = GetErrorReportText(0);
    EXPECT_EQ(Text.size(), 2047u);
    EXPECT_EQ(Text.substr(1999, 2), "\nu");
    EXPECT_STREQ(GetErrorReportComment(0), "Comment: I was walking");
    DiscardLastErrorReport();
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
    EXPECT_FAILS_WITH(SetErrorReportTitle(nullptr), "Title != NULL");
    EXPECT_FAILS_WITH(AddErrorReportLine(nullptr), "Line != NULL");
}

TEST_F(TErrorFile, PreparedReportsFitOneFrameAndCarryNoSecrets) {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setPassword("open-sesame");
    Account.setToken("123456");
    Account.SessionKey = "session-key-text";
    const unsigned char Key[16] = {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
                                   0x69, 0x6a, 0x6b, 0x6c, 0x6d, 0x6e, 0x6f, 0x70};
    SetSymmetricKey(Key);
    SetErrorReportTitle("Crash with open-sesame");
    SetErrorReportDate("today");
    AddErrorReportLine("password open-sesame, key session-key-text, token 123456, xtea abcdefghijklmnop");
    for (int Line = 0; Line < 40; ++Line) AddErrorReportLine((std::string(40, 'x') + " open-sesame").c_str());
    SetErrorReportComment((std::string(400, 'c') + " 123456").c_str());

    const TPreparedErrorReport Prepared = PrepareErrorReport(0);
    const std::string All = Prepared.Title + Prepared.Date + Prepared.Comment + Prepared.Text;
    // The eight-letter beginning is searched for too: it would turn up if a text were cut inside
    // the password before the masking ran.
    for (const char* Secret : {"open-sesame", "session-key-text", "123456", "open-ses", "abcdefghijklmnop"}) {
        SCOPED_TRACE(Secret);
        EXPECT_EQ(All.find(Secret), std::string::npos);
    }
    EXPECT_EQ(Prepared.Title, "Crash with ***");
    EXPECT_EQ(Prepared.Text.rfind("password ***, key ***, token ***, xtea ***", 0), 0u);
    // Type, four lengths, header and padding beside the texts.
    EXPECT_LE(static_cast<int>(All.size()) + 1 + 8 + 16, SEND_BUFFER_SIZE);
    // The account and the key are shared by the whole program, so they are reset for the tests
    // that follow.
    Account.setPassword("");
    Account.setToken("");
    Account.SessionKey.clear();
    const unsigned char NoKey[16] = {};
    SetSymmetricKey(NoKey);
}

// A secret is masked where it stands as a value of its own; the same letters inside other words stay, or a short
// password would spell itself out all over the report.
TEST(THideSecrets, MasksTheSecretWhereItStandsApartNotInsideOtherWords) {
    struct {
        const char* Password;
        std::string Text, Expected;
    } Cases[] = {
        {"e", "Debug Assertion 10.98 login.cpp 12: bad (Password = e)",
         "Debug Assertion 10.98 login.cpp 12: bad (Password = ***)"},
        {"open-sesame", "password open-sesame,open-sesame.", "password ***,***."},
        {"sesame", "open-sesame sesames sesame", "open-*** sesames ***"},
    };
    TAccountManager& Account = TAccountManager::getInstance();
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Password);
        Account.setPassword(Case.Password);
        std::string Text = Case.Text;
        // The string is changed in place, hence the copy. A hyphen, comma, full stop or bracket
        // bounds a word, so "sesame" is masked after "open-" but stays in "sesames".
        HideSecrets(Text);
        EXPECT_EQ(Text, Case.Expected);
    }
    Account.setPassword("");
}

// A file of many reports keeps only the newest, and reading it takes no copy of the table per report.
TEST_F(TErrorFile, OnlyTheNewestReportsAreKept) {
    std::string File;
    // Five more than fit: T0 to T4 drop out, so index 0 holds T5 and the last index the last
    // report written.
    const int Written = MAX_STORED_ERROR_REPORTS + 5;
    for (int Number = 0; Number < Written; ++Number) File += Report("T" + std::to_string(Number), "body");
    write(File);
    ReadErrorReports();
    ASSERT_EQ(GetNumberOfErrorReports(), MAX_STORED_ERROR_REPORTS);
    EXPECT_STREQ(GetErrorReportTitle(0), "T5");
    EXPECT_STREQ(GetErrorReportTitle(MAX_STORED_ERROR_REPORTS - 1), ("T" + std::to_string(Written - 1)).c_str());
    EXPECT_STREQ(GetErrorReportText(0), "body");
}
