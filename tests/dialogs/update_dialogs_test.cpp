// The update dialogs: the data-file transfer's progress, the new-client prompt, and the installer's download from
// the test server's loopback HTTP server, which never runs what it fetched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/download_dialog.h"
#include "dialogs/install_prompt_dialog.h"
#include "dialogs/installer_download_dialog.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "gui/progressbar.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/data_transfer.h"
#include "net/installer_download.h"
#include "tests/dialogs/login_road_scene.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/recording_surface.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"

namespace {
// Adds to the login scene what the dialogs need to be drawn: caches, a recording surface and fonts
// with fixed metrics. TearDown goes backwards, ending graphics before the surface and leaving the
// scene for last.
class UpdateDialogsTest : public LoginRoadScene {
protected:
    void SetUp() override {
        LoginRoadScene::SetUp();
        LoadPictureFile(OLVEK_DATA_DIR "/Olvek.pic");
        InitSystemCaches();
        InstallRecordingSurface();
        InitVideoCaches();
        InitFonts();
        ApplyFixedFontMetrics();
        GetControlMessageQueue().clear();
    }
    void TearDown() override {
        // The installer source, PatchProgress and the message queue are global, so whatever a test
        // set there would otherwise reach the next test in the same program.
        SetInstallerSourceForTests("", false, 0);
        PatchProgress = PATCH_PROGRESS_NONE;
        GetControlMessageQueue().clear();
        ExitGraphics();
        SurfaceExitInstance();
        LoginRoadScene::TearDown();
    }
    // Drawing does more than paint here: it is the moment when a dialog reads the state of its
    // transfer, moves its bar or closes itself.
    static void draw(CGUIModalDialog& Dialog) { Dialog.getDialog()->draw(SCREEN_SURFACE, 0, 0); }
};

// Installers left in the temporary folder.
int Installers() {
    int Count = 0;
    const std::string Folder = std::filesystem::path(GetTemporaryFilePath("x")).parent_path();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test, and each match adds 1.
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Count += Entry.path().filename().string().rfind("Olvek_Setup_", 0) == 0;
    return Count;
}

TEST_F(UpdateDialogsTest, TheTransferDialogNamesTheFileAndShowsItsPercentageWithinZeroToHundred) {
    PatchProgress = 0;
    auto Dialog = open(UPDATING, 3);
    ASSERT_NE(Dialog, nullptr);
    EXPECT_STREQ(Dialog->getCaption(), "Updating ... Please wait");
    EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Abort"});
    EXPECT_STREQ(find<CGUITextRectangle>(Dialog->getDialog()).front()->getLine(0), "Downloading new object data");
    CGUIProgressbar* Bar = find<CGUIProgressbar>(Dialog->getDialog()).front();
    // Values outside the range are pulled to its ends: 140 shows 100 and -5 shows 0. The state
    // checked after the loop shows that a negative progress alone does not count as the end of the
    // transfer.
    for (const auto& [Sent, Shown] : {std::pair{40, 40}, std::pair{140, 100}, std::pair{-5, 0}}) {
        PatchProgress = Sent;
        draw(*Dialog);
        EXPECT_EQ(Bar->getCurrent(), Shown) << Sent;
    }
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    PatchProgress = PATCH_PROGRESS_NONE;
    draw(*Dialog);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE) << "the transfer ended";
}

TEST_F(UpdateDialogsTest, InstallDropsTheQueueAndAsksForTheDownload) {
    for (const bool Supported : {true, false}) {
        SCOPED_TRACE(Supported);
        // The parameter picks the form: 1 offers Cancel and Install, 0 is the error that leaves
        // Install as the only button and ignores Escape.
        auto Dialog = open(INSTALL, Supported ? 1 : 0);
        EXPECT_STREQ(Dialog->getCaption(), Supported ? "Information" : "Error");
        EXPECT_EQ(buttonTexts(*Dialog),
                  Supported ? (std::vector<std::string>{"Cancel", "Install"}) : std::vector<std::string>{"Install"});
        if (!Supported) {
            Dialog->handleKey(KEY_ESCAPE);
            EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "only Install leads on";
        }
        // Plays a message left over from before; it must be gone after the click, with PLEASE_WAIT
        // alone in the queue.
        PostControlMessage(SELECT_CHARACTER, 0, 0);
        click(*Dialog, Dialog->getOkButton());
        EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{PLEASE_WAIT, 0, 0}}));
        SetActionState(ACTIONSTATE_DIALOG);
    }
}

class InstallerDownloadTest : public UpdateDialogsTest {
protected:
    void SetUp() override {
        UpdateDialogsTest::SetUp();
        std::filesystem::create_directories(Folders.file("user"));
        InitPaths(Folders.file("user"));
    }
    // The port is known only at run time. The test server speaks plain http, so passing false for
    // AllowPlainHttp makes the download fail.
    void use(const std::string& Path, bool AllowPlainHttp = true) {
        SetInstallerSourceForTests("http://127.0.0.1:" + std::to_string(Server.storePort()) + Path, AllowPlainHttp, 1);
    }
    // Draws until the dialog closes, at most ten seconds.
    void drawUntilClosed(CGUIModalDialog& Dialog) {
        // The download runs in its own thread, and the sleep gives it time between draws. Running
        // out of passes is not reported here; the caller's checks on the state or the queue show
        // it.
        for (int Pass = 0; Pass < 1000 && GetActionState() != ACTIONSTATE_NONE; ++Pass) {
            draw(Dialog);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    TPrivateFolders Folders;
    TTestServer Server;
};

TEST_F(InstallerDownloadTest, ADownloadedInstallerIsRemovedAndTheDownloadPageOpenedInstead) {
    use("/Olvek_Setup.exe");
    auto Dialog = open(PLEASE_WAIT);
    EXPECT_STREQ(Dialog->getCaption(), "Please Wait");
    EXPECT_EQ(buttonTexts(*Dialog), std::vector<std::string>{"Abort"});
    drawUntilClosed(*Dialog);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(OpenedAddresses, std::vector<std::string>{"https://olvek.test/download/"});
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{QUIT, 0, 0}}));
    EXPECT_EQ(Installers(), 0);
    // Finding no installer would also fit a download that never began, so the server's log has to
    // confirm the request.
    EXPECT_TRUE(Server.waitForLog("installer request /Olvek_Setup.exe"));
}

TEST_F(InstallerDownloadTest, FailedDownloadsSayDownloadFailedAndLeaveNoFile) {
    struct {
        const char* Path;
        bool AllowPlainHttp;
    } Cases[] = {{"/missing/Olvek_Setup.exe", true}, {"/stalled/Olvek_Setup.exe", true}, {"/Olvek_Setup.exe", false}};
    // The third case asks for the same path that succeeds in the test above, so only the ban on
    // plain http can make it fail. The stalled one gets no key press and has to give up by itself.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Path) + (Case.AllowPlainHttp ? "" : " over plain http"));
        SetActionState(ACTIONSTATE_DIALOG);
        Texts.clear();
        use(Case.Path, Case.AllowPlainHttp);
        auto Dialog = open(PLEASE_WAIT);
        drawUntilClosed(*Dialog);
        const std::vector<TQueued> Queued = takeQueued();
        ASSERT_EQ(Queued.size(), 1u);
        EXPECT_EQ(Queued[0].Type, MESSAGE_BOX);
        ASSERT_FALSE(Texts.empty());
        EXPECT_EQ(Texts[0], "Download Failed");
        EXPECT_EQ(Installers(), 0);
        EXPECT_TRUE(OpenedAddresses.empty());
    }
}

TEST_F(InstallerDownloadTest, AbortClosesAtOnceWithoutABox) {
    use("/stalled/Olvek_Setup.exe");
    auto Dialog = open(PLEASE_WAIT);
    // Without this wait the abort could come before the transfer has begun.
    ASSERT_TRUE(Server.waitForLog("installer request /stalled/Olvek_Setup.exe"));
    Dialog->handleKey(KEY_ESCAPE);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    Dialog.reset();  // waits for the download thread
    // Checked only after the thread has ended, so a box it posted late would be found.
    EXPECT_TRUE(takeQueued().empty());
    EXPECT_EQ(Installers(), 0);
}
}  // namespace
