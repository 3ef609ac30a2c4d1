/*
 * Downloads the installer on a thread of its own while the dialog shows the progress. That thread
 * reports through onProgress, which touches nothing but atomics; draw carries the counts to the
 * bar on the drawing side and then polls the future for the result. A finished file is removed and
 * the download page opened before the client quits, while an empty path leads to a message box.
 * Abort travels back to the thread as the return value of onProgress, and the destructor waits for
 * the thread to end.
 */
#include "dialogs/installer_download_dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/web_host.h"
#include "graphics/text_style.h"
#include "gui/progressbar.h"
#include "gui/text_rectangle.h"
#include "net/installer_download.h"
#include "platform/files.h"

namespace {
constexpr int BAR_GAP = 13;
constexpr int INSTALLER_DOWNLOAD_EVENT_ABORT = 29;
constexpr int FAILURE_TEXT_SIZE = 256;

// The message box owns its text.
void PostDownloadFailed() {
    auto Text = std::make_unique<char[]>(FAILURE_TEXT_SIZE);
    FormatBounded(Text.get(), FAILURE_TEXT_SIZE,
                  "Could not download the installer for Olvek client 11.\nPlease visit %s to download it manually. ",
                  GetOperatorWebHost());
    PostControlMessage(MESSAGE_BOX, "Download Failed", Text.release());
}

// Downloaded programs are not run here: the file goes, the player gets the page with the new client.
void HandOverToDownloadPage(const std::string& Path) {
    RemoveFile(Path);
    OpenWebAddress(ClientDownloadPage().c_str());
    PostControlMessage(QUIT, 0, 0);
}
}  // namespace

std::string ClientDownloadPage() { return WebsiteAddress() + "download/"; }

CDownloadOlvek11SetupDialog::CDownloadOlvek11SetupDialog() {
    auto* Label = new CGUITextRectangle(LABEL_STYLE, "The installer for Olvek client 11 is being downloaded.");
    appendChild(Label);  // takes ownership
    Progressbar = new CGUIProgressbar();
    appendChild(Progressbar);  // takes ownership
    const int BarHeight = Progressbar->getMinimumHeight();
    setSize(Label->getWidth(), Label->getHeight() + BAR_GAP + BarHeight);
    Label->setOffset(0, 0);
    Progressbar->setOffset(0, Label->getHeight() + BAR_GAP);
    Progressbar->setSize(Width, BarHeight);
    update();
    // Registered before the thread starts, so that its first report already finds a receiver.
    SetInstallerProgressReceiver(
        [this](std::int64_t _Total, std::int64_t _Received) { return onProgress(_Total, _Received); });
    std::string Unused;
    MakeTemporaryFolder(Unused);  // where it cannot be had, the download fails and says so
    const std::string Folder = GetTemporaryFilePath("");
    // Cuts trailing slashes: "/tmp/x/" becomes "/tmp/x". Where there is nothing but slashes, npos
    // + 1 wraps to 0 and the folder is empty.
    Download = std::async(std::launch::async, DownloadInstaller, Folder.substr(0, Folder.find_last_not_of('/') + 1));
}

CDownloadOlvek11SetupDialog::~CDownloadOlvek11SetupDialog() {
    // Once the receiver is gone the transfer stops at its next report; the wait for the thread follows.
    SetInstallerProgressReceiver(nullptr);
    // The future is no longer valid once pollDownload has taken the result, and waiting on it then
    // would be undefined.
    if (Download.valid()) Download.wait();
}

int CDownloadOlvek11SetupDialog::onProgress(std::int64_t _Total, std::int64_t _Received) {
    // Reports with an unknown total of 0, and the final one with both counts equal, are not noted,
    // so the bar keeps its last partial state. The abort answer is returned in either case.
    if (_Total != 0 && _Received < _Total) {
        Total = _Total;
        Received = _Received;
    }
    return Abort ? 1 : 0;
}

void CDownloadOlvek11SetupDialog::draw(int Surface, int x, int y) {
    // The cap on the download keeps both counts within an int.
    const std::int64_t BarTotal = Total, BarReceived = Received;
    // A total of 0 means that nothing has been noted yet; unchanged counts leave the bar
    // untouched.
    if (BarTotal > 0 && (BarTotal != Progressbar->getMaximum() || BarReceived != Progressbar->getCurrent())) {
        Progressbar->setMaximum(static_cast<int>(std::min(BarTotal, MAX_INSTALLER_SIZE)));
        Progressbar->setCurrent(static_cast<int>(std::min(BarReceived, MAX_INSTALLER_SIZE)));
    }
    CGUIComposite::draw(Surface, x, y);
    pollDownload();
}

void CDownloadOlvek11SetupDialog::pollDownload() {
    // A zero timeout asks without blocking the drawing. get() makes the future invalid, so a
    // further draw before the dialog is gone does not handle the result twice.
    if (!Download.valid() || Download.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const std::string Path = Download.get();
    if (!Path.empty())
        HandOverToDownloadPage(Path);
    else
        PostDownloadFailed();
    SetActionState(ACTIONSTATE_NONE);
}

void CDownloadOlvek11SetupDialog::handleEvent(int Event) {
    // Sets a flag and nothing more; the transfer learns of it at its next report.
    if (Event == INSTALLER_DOWNLOAD_EVENT_ABORT) Abort = true;
    SetActionState(ACTIONSTATE_NONE);
}

CGUIModalDialog* DialogFactory::createPleaseWaitDialog() try {
    auto Body = std::make_unique<CDownloadOlvek11SetupDialog>();
    CDownloadOlvek11SetupDialog* Receiver = Body.get();
    auto Dialog = FrameAround("Please Wait", std::move(Body));
    Dialog->setOkButton("Abort", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, INSTALLER_DOWNLOAD_EVENT_ABORT);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    // Escape takes the same path as the Abort button, so the transfer is stopped in both cases.
    Dialog->EscapeTarget = CGUIEventTarget(Receiver, INSTALLER_DOWNLOAD_EVENT_ABORT);
    return Dialog.release();
}
PASS_ON()
