// The housekeeping dialogs in the whole client against the test server: the survey invitation from the login
// server, the new client's download from the loopback HTTP server, a data file's transfer, the server's own dialog
// answered with its button and choice, and stored error reports sent with the player's comment at world entry.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/download_dialog.h"
#include "dialogs/error_file_entry_dialog.h"
#include "dialogs/installer_download_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/server_modal_dialog.h"
#include "dialogs/survey_invitation_dialog.h"
#include "foundation/paths.h"
#include "gui/progressbar.h"
#include "gui/text_button.h"
#include "gui/wrapping_text.h"
#include "net/account.h"
#include "net/installer_download.h"
#include "net/stored_error_reports.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/dialogs/open_dialog.h"

namespace {
std::vector<std::string> Opened;

// The wrapped lines of the open dialog's body.
std::vector<std::string> WrappedLines() {
    std::vector<std::string> Lines;
    auto* Body = dynamic_cast<CGUIComposite*>(ModalFrame().getDialog());
    CGUIComponent* First = Body != nullptr ? Body->getFirstChild() : ModalFrame().getDialog();
    for (CGUIComponent* Part = First; Part != nullptr; Part = Body != nullptr ? Part->getNext() : nullptr)
        if (auto* Text = dynamic_cast<CGUIWrappingTextRectangle*>(Part))
            Lines.insert(Lines.end(), Text->getLines().begin(), Text->getLines().end());
    return Lines;
}

class THousekeepingDialogsSession : public TDemoSession {
protected:
    void TearDown() override {
        SetInstallerSourceForTests("", false, 0);
        ClearErrorReports();
        TDemoSession::TearDown();
    }
    // The address opener records instead of starting a browser.
    void recordAddresses() {
        Opened.clear();
        DialogServices().OpenURL = [](const char* Address) { Opened.emplace_back(Address); };
    }
    void login() {
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("open-sesame");
        Account.setToken("");
        PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    }
};

TEST_F(THousekeepingDialogsSession, TheSurveyInvitationShowsTheServersTextAndEndDate) {
    startServerAndClient({"--reply", "survey"});
    login();
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CSurveyInvitationDialog>() != nullptr; }, PASS_LIMIT));
    EXPECT_STREQ(ModalFrame().getCaption(), "Survey Invitation");
    TSurveyInvitation Sent;
    Sent.Text = "Tell us about Testland.";
    Sent.EndDate = 1900000000;
    std::string Shown;
    for (const std::string& Line : WrappedLines()) Shown += Line + " ";
    EXPECT_NE(Shown.find("Tell us about Testland."), std::string::npos) << Shown;
    const std::string Expected = SurveyInvitationText(Sent);
    const std::string Until =
        Expected.substr(Expected.find("until ") + 6, Expected.find(".\n\nDo") - Expected.find("until ") - 6);
    EXPECT_NE(Shown.find(Until), std::string::npos) << Shown;
}

TEST_F(THousekeepingDialogsSession, InstallDownloadsTheNewClientAndOpensTheDownloadPageInstead) {
    startServerAndClient({"--reply", "client-update"});
    recordAddresses();
    SetInstallerSourceForTests("http://127.0.0.1:" + std::to_string(Server->storePort()) + "/Olvek_Setup.exe", true, 5);
    login();
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Install"); }, PASS_LIMIT));
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CDownloadOlvek11SetupDialog>() != nullptr; }, PASS_LIMIT));
    EXPECT_TRUE(Driver->waitUntil([] { return !Opened.empty(); }, PASS_LIMIT));
    EXPECT_EQ(Opened, std::vector<std::string>{ClientDownloadPage()});
    EXPECT_TRUE(Server->waitForLog("installer request /Olvek_Setup.exe"));
}

TEST_F(THousekeepingDialogsSession, ADataFileTransferShowsItsLabelAndReachesTheEnd) {
    const std::string Forged = std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat";
    startServerAndClient({"--send-file", "1:" + Forged, "--block-size", "700"});
    login();
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CDownloadDialog>() != nullptr; }, PASS_LIMIT));
    EXPECT_TRUE(ModalWindowShows("Downloading new object data"));
    // The last block ends the transfer in the same step that completes it: the bar shows its progress up to the
    // block before, and the dialog closes with the transfer.
    int Highest = 0;
    EXPECT_TRUE(Driver->waitUntil(
        [&] {
            auto* Body = OpenBody<CDownloadDialog>();
            if (Body == nullptr) return true;
            Highest = std::max(Highest, Body->getProgressbar()->getCurrent());
            return false;
        },
        PASS_LIMIT));
    EXPECT_GT(Highest, 0);
}

TEST_F(THousekeepingDialogsSession, TheServersDialogIsAnsweredWithItsButtonAndChoice) {
    startServerAndClient({});
    enterWorldAsAldric();
    Driver->typeText("dialog");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<TGUIServerModalDialog>() != nullptr; }, PASS_LIMIT));
    EXPECT_EQ(std::string(ModalFrame().getCaption()).size(), 99u);
    int x = 0, y = 0;
    Middle(ModalFrame().getThirdButton(), x, y);  // "Ask", id 3, with the first choice
    Driver->movePointer(x, y);
    Driver->click(SDL_BUTTON_LEFT, x, y);
    // The client runs on while the answer travels: the click is taken and sent in its next passes.
    EXPECT_TRUE(Driver->waitUntil(
        [this] { return Server->log().find("249 CMODALDIALOGANSWER dialog=1 button=3 choice=1") != std::string::npos; },
        PASS_LIMIT));
}

TEST_F(THousekeepingDialogsSession, StoredReportsGoToTheServerWithTheCommentAtWorldEntry) {
    startServerAndClient({});
    // The start's own look at the reports finds none; the file comes after it, as if a crash had just left it.
    Driver->runPasses(5);
    const std::string Rule = "+" + std::string(63, '-'), End = std::string(64, '-');
    std::ofstream(GetFilePath(FILE_ERROR_REPORT, false))
        << "\n"
        << Rule << "\nOlder crash\nSat Dec 12 19:29:05 2026\nthe older lines\n"
        << End << "\n"
        << Rule << "\nNewer crash\nSun Dec 13 08:00:00 2026\nthe newer lines\n"
        << End << "\n";
    ReadErrorReports();
    ASSERT_EQ(GetNumberOfErrorReports(), 2);
    PostControlMessage(ERROR_REPORT, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CErrorFileEntryDialog>() != nullptr; }, PASS_LIMIT));
    Driver->typeText("x");
    Driver->pressKey(SDL_SCANCODE_RETURN);  // "Send"
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    enterWorldAsAldric();
    EXPECT_TRUE(Server->waitForLog("Older crash"));
    EXPECT_TRUE(Server->waitForLog("Comment: x"));
    EXPECT_FALSE(std::filesystem::exists(GetFilePath(FILE_ERROR_REPORT, false)));
    EXPECT_EQ(GetNumberOfErrorReports(), 0);
}
}  // namespace
