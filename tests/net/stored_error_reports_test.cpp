#include "net/stored_error_reports.h"

#include <gtest/gtest.h>

#include "net/account.h"
#include "net/frame.h"

TEST(StoredErrorReports, PreparedReportsFitOneFrameAndCarryNoSecrets) {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setPassword("open-sesame");
    Account.setToken("123456");
    Account.SessionKey = "session-key-text";
    TStoredErrorReport Report;
    Report.Title = "Crash with open-sesame";
    Report.Date = "today";
    Report.Comment = std::string(2000, 'c') + "123456";
    Report.Lines = {"password open-sesame, key session-key-text, token 123456"};
    Report.Lines.resize(300, std::string(50, 'x') + "open-sesame");

    const TStoredErrorReport Prepared = PrepareErrorReport(Report);
    ASSERT_EQ(Prepared.Lines.size(), 1u);
    const std::string All = Prepared.Title + Prepared.Date + Prepared.Comment + Prepared.Lines.front();
    for (const char* Secret : {"open-sesame", "session-key-text", "123456", "open-ses"}) {
        SCOPED_TRACE(Secret);
        EXPECT_EQ(All.find(Secret), std::string::npos);
    }
    EXPECT_EQ(Prepared.Title, "Crash with ***");
    EXPECT_EQ(Prepared.Lines.front().rfind("password ***, key ***, token ***", 0), 0u);
    // Type, four lengths, header and padding beside the texts.
    EXPECT_LE(static_cast<int>(All.size()) + 1 + 8 + 16, SEND_BUFFER_SIZE);
    Account.setPassword("");
    Account.setToken("");
    Account.SessionKey.clear();
}
