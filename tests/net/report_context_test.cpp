/*
 * Fills report contexts with names and statements, checks which report comes out, and compares the
 * message it turns into byte by byte. The fixture installs a sender that records messages instead
 * of passing them to a connection. A test sets up a context, takes the report from it, fills in
 * the comment and translation and hands it to Send, which reads the name and statement id back
 * through the report's context.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "appstate/report_context.h"
#include "net/client_messages.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

class TReportContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }
    // The installed sender captures this fixture, so it has to go before Sent does.
    void TearDown() override { SetClientMessageSender(nullptr); }

    // What the report dialog sends once the report is filled in.
    static void Send(const TReport& Report, int Code) {
        SendRuleViolationReport(Report.getKind(), Code, Report.Context->Name, Report.Comment,
                                Report.Translation ? Report.Translation.get() : nullptr, Report.Context->StatementID);
    }

    std::vector<TMessage> Sent;
};

// The kind follows what the context holds: a statement with an id, a bot report on a name, or a name.
TEST_F(TReportContextTest, TheContextChoosesTheKindOfReport) {
    TReportContext Context;
    EXPECT_EQ(Context.createReport(), nullptr);
    Context.setName("  Bob ", false);
    EXPECT_STREQ(Context.Name, "Bob");
    ASSERT_NE(Context.createReport(), nullptr);
    EXPECT_EQ(Context.Report->getKind(), 0);
    EXPECT_EQ(Context.Report->getNumberOfReasons(), 15);
    // With 15 reasons the valid indexes are 0 to 14, so 15 selects nothing. Index 14 carries code
    // 4: an index is not a code.
    Context.Report->SelectedReason = 15;
    EXPECT_FALSE(Context.Report->isReasonSelected());
    EXPECT_EQ(Context.Report->getSelectedEntry(), nullptr);
    Context.Report->SelectedReason = 14;
    EXPECT_EQ(Context.Report->getSelectedEntry()->Code, 4);

    Context.setName("Bob", true);
    ASSERT_NE(Context.createReport(), nullptr);
    EXPECT_EQ(Context.Report->getKind(), 2);

    // The id alone makes this a statement report, even with an empty name.
    Context.setStatement(7, "", "buy gold here");
    ASSERT_NE(Context.createReport(), nullptr);
    EXPECT_EQ(Context.Report->getKind(), 1);
    EXPECT_EQ(Context.Report->getNumberOfReasons(), 28);
    EXPECT_FALSE(Context.Report->hasName());  // such a report never goes out

    // Id 0 stands for no statement, so the same call falls back to a report on the name.
    Context.setStatement(0, "Bob", "hello");
    ASSERT_NE(Context.createReport(), nullptr);
    EXPECT_EQ(Context.Report->getKind(), 0);
}

TEST_F(TReportContextTest, ANameTooLongIsNoReportThoughTheContextIsNotEmpty) {
    TReportContext Context;
    // The limit is 29 characters. A longer name leaves Name empty but Empty false, so Empty alone
    // does not tell whether a report can be made.
    Context.setName(std::string(30, 'a').c_str(), false);
    EXPECT_FALSE(Context.Empty);
    EXPECT_STREQ(Context.Name, "");
    EXPECT_EQ(Context.createReport(), nullptr);
    Context.setName(std::string(29, 'a').c_str(), false);
    EXPECT_NE(Context.createReport(), nullptr);
    Context.setName(nullptr, false);
    EXPECT_TRUE(Context.Empty);
}

// A statement report carries the translation and the statement id; a bot report ends after the comment.
TEST_F(TReportContextTest, ReportsReachTheServerAsTheirKindAsks) {
    TReportContext Context;
    Context.setStatement(0x01020304, "Bob", "buy gold here");
    TReport* Report = Context.createReport();
    ASSERT_NE(Report, nullptr);
    std::strcpy(Report->Comment, "spam");
    Report->setTranslation("");
    Send(*Report, 3);
    ASSERT_EQ(Sent.size(), 1u);
    // After 242 come kind 1, code 3, "Bob" and "spam" with their lengths, a zero length for the
    // empty translation, and the id low byte first.
    EXPECT_EQ(Sent[0], (TMessage{242, 0x01, 0x03, 0x03, 0x00, 0x42, 0x6f, 0x62, 0x04, 0x00, 0x73, 0x70, 0x61, 0x6d,
                                 0x00, 0x00, 0x04, 0x03, 0x02, 0x01}));

    Context.setName("Bob", true);
    Report = Context.createReport();
    Report->setTranslation("ignored");
    EXPECT_EQ(Report->Translation, nullptr);
    std::strcpy(Report->Comment, "spam");
    Send(*Report, Report->getReasons()[0].Code);
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[1], (TMessage{242, 0x02, 13, 0x03, 0x00, 0x42, 0x6f, 0x62, 0x04, 0x00, 0x73, 0x70, 0x61, 0x6d}));
}

// A translation longer than allowed is ignored, not cut; one that fits is trimmed.
TEST_F(TReportContextTest, TranslationsAreTrimmedOrIgnored) {
    TReportContext Context;
    Context.setName("Bob", false);
    TReport* Report = Context.createReport();
    Report->setTranslation("  hello  ");
    EXPECT_STREQ(Report->Translation.get(), "hello");
    // One text over the limit leaves the earlier translation in place.
    Report->setTranslation(std::string(301, 'x').c_str());
    EXPECT_STREQ(Report->Translation.get(), "hello");
}
}  // namespace
