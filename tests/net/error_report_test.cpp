/*
 * Checks the text of an error report, first written to a stream, then sent to a user folder that
 * cannot take it. The report draws on process-wide state: the selected account character, the
 * engine number and the record of received packet types. The first test therefore sets all of
 * these before writing and puts the engine and account back at the end.
 */
#include "net/error_report.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "foundation/paths.h"
#include "graphics/surface.h"
#include "net/account.h"
#include "net/packet_dispatch.h"
#include "tests/support/support.h"

using ::testing::HasSubstr;
using ::testing::Not;

TEST(WriteErrorReport, HasTheFormTheReaderExpectsAndCarriesNoSecrets) {
    TAccountManager& Account = TAccountManager::getInstance();
    // The password and session key are the same texts that the exception below carries as values,
    // so a leak by either way would show in the report.
    Account.setPassword("open-sesame");
    Account.SessionKey = "session-key-text";
    Account.clearCharacters();
    THostData Server;
    Server.setIPAddress(127, 0, 0, 1);
    Server.Port = 7172;
    Account.addCharacter("Aldric", "Testland", 0, Server);
    Account.selectCharacterByName("Aldric");
    const int KeptEngine = curEngine;
    // Forgets the packet types other tests may have received; with none on record the report has
    // no "Last Packet" part.
    ClearPacketTypes();
    // Engines 0 and 2 have names; 7 has none, so its number stands in for the name.
    struct {
        int Engine;
        const char* EngineLine;
    } Cases[] = {
        {0, "Graphic Engine: DirectX5 (0)"}, {2, "Graphic Engine: DirectX9 (2)"}, {7, "Graphic Engine: 7 (7)"}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Engine);
        curEngine = Case.Engine;
        std::ostringstream Out;
        WriteErrorReport(Out, TMyException("dir/map.cpp", 42, "bad map", "Password", "open-sesame", "Key",
                                           "session-key-text", std::string("line one\nline two")));
        const std::string Report = Out.str();
        // The whole report must match: a plus sign and 63 dashes open it, 64 dashes close it. The
        // source path is cut to its file name, and a one-digit day may be padded with a space. The
        // middle uses (.|\n)* because a dot alone does not match a line break.
        EXPECT_TRUE(
            std::regex_match(Report, std::regex("\n\\+-{63}\nDebug Assertion 10\\.98 map\\.cpp 42\n"
                                                "[A-Z][a-z]{2} [A-Z][a-z]{2} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
                                                "(.|\n)*-{64}")))
            << Report;
        EXPECT_THAT(Report, HasSubstr(std::string("\n") + Case.EngineLine + "\n"));
        EXPECT_THAT(Report, HasSubstr("\nPlayer Name: Aldric (Testland)\n"));
        // "127.0.0.1:7172", a character at a time.
        EXPECT_THAT(Report, HasSubstr("\nPlayer Action: 049 050 055 046 048 046 048 046 049 058 055 049 055 050\n"));
        EXPECT_THAT(Report, HasSubstr("bad map (Password = ***) (Key = ***), reason:\nline one\nline two\n-"));
        EXPECT_THAT(Report, Not(HasSubstr("open-sesame")));
        EXPECT_THAT(Report, Not(HasSubstr("Last Packet")));  // no window, no frame section; no type received
    }
    curEngine = KeptEngine;
    Account.clearCharacters();
    Account.setPassword("");
    Account.SessionKey.clear();
}

// A user folder that takes no report leaves it on the error stream, with the place it could not go and why.
TEST(AppendErrorReport, AReportTheFolderCannotTakeGoesToTheErrorStreamWithThePlaceAndReason) {
    TTemporaryFolder User;
    InitPaths(User.path());
    // Creating the inner folder makes Error.txt itself a folder that is not empty, so opening it
    // as a file for writing fails.
    std::filesystem::create_directories(User.file("Error.txt/inside"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AppendErrorReport(TMyException("dir/map.cpp", 42, "bad map", "", 0, "", 0, "")));
    const std::string Told = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(Told, ::testing::StartsWith("The error report could not be written to " + User.file("Error.txt") +
                                            ": Is a directory.\nIt follows here:\n"));
    EXPECT_THAT(Told, HasSubstr("bad map"));
}
