// Where the client finds its error box program, and what it says when the box cannot be shown: the file at fault
// named where it stands, and a box that ended at once told with how it ended.
#include "platform/message_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {
// An installation as Debian lays one out: the client in PREFIX/games, its private programs in PREFIX/libexec/olvek.
struct TBoxInstallation {
    TTemporaryFolder Prefix;
    std::string Client = Prefix.file("games/");
    std::string Private = Prefix.file("libexec/olvek/");
};

void PutProgram(const std::string& Path, bool Runnable) {
    std::ofstream(Path) << "#!/bin/sh\n";
    chmod(Path.c_str(), Runnable ? 0755 : 0644);
}

std::filesystem::path FolderOf(const std::string& Path) {
    return std::filesystem::weakly_canonical(std::filesystem::path(Path).parent_path());
}

std::string BoxErrors(const std::vector<std::string>& Command) {
    ErrorBoxCommand = Command;
    testing::internal::CaptureStderr();
    ShowErrorMessageBox("Olvek Error", "The user folder is missing.");
    ErrorBoxCommand.clear();
    return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST(ErrorBoxProgram, AnInstalledBoxIsStartedAndReportedWhereItStands) {
    struct {
        const char* Name;
        bool PrivateFolder;
        int InPrivate;  // -1 none, 0 without its run bit, 1 runnable
        int BesideClient;
        bool ExpectPrivate;
    } Cases[] = {
        {"installed", true, 1, -1, true},
        {"installed without its run bit", true, 0, -1, true},
        {"installed, the box removed", true, -1, -1, true},
        {"the build tree", false, -1, 1, false},
        {"the build tree, the box removed", false, -1, -1, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TBoxInstallation Installation;
        std::filesystem::create_directories(Installation.Client);
        if (Case.PrivateFolder) std::filesystem::create_directories(Installation.Private);
        if (Case.InPrivate >= 0) PutProgram(Installation.Private + ERROR_BOX_PROGRAM, Case.InPrivate == 1);
        if (Case.BesideClient >= 0) PutProgram(Installation.Client + ERROR_BOX_PROGRAM, Case.BesideClient == 1);
        const std::string Program = ErrorBoxProgramFor(Installation.Client);
        EXPECT_EQ(std::filesystem::path(Program).filename(), ERROR_BOX_PROGRAM);
        EXPECT_EQ(FolderOf(Program), FolderOf(Case.ExpectPrivate ? Installation.Private : Installation.Client));
    }
}

TEST(ErrorBoxProgram, ABoxThatCannotStartOrEndsAtOnceIsToldWithHowItEnded) {
    TTemporaryFolder Folder;
    const std::string NotRunnable = Folder.file(ERROR_BOX_PROGRAM);
    PutProgram(NotRunnable, false);
    struct {
        const char* Name;
        std::vector<std::string> Command;
        std::vector<std::string> Told;  // on the error stream after the box's text; none: nothing more
    } Cases[] = {
        {"without its run bit", {NotRunnable}, {NotRunnable, "cannot be started", "Permission denied"}},
        {"missing", {Folder.file("gone")}, {Folder.file("gone"), "cannot be started", "No such file"}},
        {"ends with a failure", {"/bin/sh", "-c", "exit 4"}, {"/bin/sh", "exit status 4"}},
        {"crashes", {"/bin/sh", "-c", "kill -SEGV $$"}, {"/bin/sh", "signal 11"}},
        {"closed by the player", {"/bin/sh", "-c", "exit 0"}, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Errors = BoxErrors(Case.Command);
        const std::string Text = "Olvek Error\nThe user folder is missing.\n";
        ASSERT_EQ(Errors.substr(0, Text.size()), Text);
        const std::string After = Errors.substr(Text.size());
        if (Case.Told.empty()) {
            EXPECT_EQ(After, "");
        }
        for (const std::string& Words : Case.Told) EXPECT_NE(After.find(Words), std::string::npos) << After;
    }
}
