// The survey invitation: its buttons follow the survey's state, its text names the end date, "Yes" opens the survey
// page with the token encoded, and the state it leaves decides the next invitation.
#include "dialogs/survey_invitation_dialog.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "foundation/web_host.h"
#include "gui/text_button.h"
#include "net/login_handlers.h"
#include "platform/key_codes.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
// Filled by the callback that open() hands to the dialog. That lambda captures nothing, so the
// list has to live outside the fixture, and SetUp empties it for each test.
std::vector<std::string> Opened;

// Noon local time, so the date is that day wherever the test runs.
std::int64_t LocalNoon(int Year, int Month, int Day) {
    // tm counts years from 1900 and months from 0, so March 5, 2025 goes in as 125, 2 and 5. With
    // tm_isdst at -1, mktime works out daylight saving time itself.
    std::tm Time{};
    Time.tm_year = Year - 1900;
    Time.tm_mon = Month - 1;
    Time.tm_mday = Day;
    Time.tm_hour = 12;
    Time.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&Time));
}

class SurveyInvitationTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        Opened.clear();
        LastSurveyID = 42;
        SurveyState = SURVEY_NOT_ANSWERED;
    }
    void TearDown() override {
        // The state is global and outlives the fixture, so it is put back for whatever test runs
        // next.
        SurveyState = SURVEY_NOT_ANSWERED;
        DialogScene::TearDown();
    }
    // The dialog is built from the current SurveyState, so a test that needs another state sets it
    // before this call. release() gives up the invitation, and the returned pointer owns the
    // dialog. The default token holds a space, to make encoding visible.
    static std::unique_ptr<CGUIModalDialog> open(std::string Token = "a b") {
        auto Invitation = std::make_unique<TSurveyInvitation>();
        Invitation->SurveyID = 42;
        Invitation->Text = "Tell us.";
        Invitation->Token = std::move(Token);
        Invitation->EndDate = LocalNoon(2025, 3, 5);
        return std::unique_ptr<CGUIModalDialog>(CreateSurveyInvitationDialog(
            Invitation.release(), [](const char* Address) { Opened.emplace_back(Address); }));
    }
};

TEST_F(SurveyInvitationTest, AFirstInvitationAsksLaterOnEscapeAndNamesTheEndDate) {
    TSurveyInvitation Invitation;
    Invitation.Text = "Tell us.";
    Invitation.EndDate = LocalNoon(2025, 3, 5);
    EXPECT_EQ(SurveyInvitationText(Invitation),
              "Tell us.\n\nIf you want to take the survey later, you can access it via your account page until "
              "March 05, 2025.\n\nDo you want to take this survey right now?");
    auto Dialog = open();
    EXPECT_STREQ(Dialog->getCaption(), "Survey Invitation");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Ask later", "No", "Yes"}));
    Dialog->handleKey(KEY_ESCAPE);
    EXPECT_EQ(SurveyState, SURVEY_POSTPONED);
    EXPECT_TRUE(Opened.empty());
}

TEST_F(SurveyInvitationTest, ALaterInvitationOffersYesAndNoWithEscapeMeaningNo) {
    SurveyState = SURVEY_POSTPONED;
    auto Dialog = open();
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"No", "Yes"}));
    Dialog->handleKey(KEY_ESCAPE);
    EXPECT_EQ(SurveyState, SURVEY_ANSWERED);
}

TEST_F(SurveyInvitationTest, YesOpensTheSurveyPageWithTheTokenEncoded) {
    auto Dialog = open();
    // A first invitation has three buttons, and "Yes" is the last of them.
    click(*Dialog, Dialog->getThirdButton());
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0],
              std::string("https://") + GetSurveyHost() + "/index.php/survey/index/sid/42/lang-en?token=a%20b");
    EXPECT_EQ(SurveyState, SURVEY_ANSWERED);
    Opened.clear();
    // Left as they are, the & would start a second sid parameter and the # would cut off the rest
    // as a fragment.
    auto Tricky = open("x&sid=1#");
    click(*Tricky, Tricky->getOkButton());  // "Yes" once the survey is answered
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_NE(Opened[0].find("token=x%26sid%3D1%23"), std::string::npos) << Opened[0];
}

TEST_F(SurveyInvitationTest, ClosedWithoutAnAnswerAFirstInvitationComesBackLater) {
    // Destroys the dialog with no key or click, so no button handler sets the state.
    open().reset();
    EXPECT_EQ(SurveyState, SURVEY_POSTPONED);
}
}  // namespace
