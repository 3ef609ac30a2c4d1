// Downloads the new client's installer with a progress bar. A program fetched so is never run: the file is removed
// and the game's download page opened instead, and the client ends as after a start of the installer.
#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <string>

#include "gui/composite.h"

class CGUIModalDialog;
class CGUIProgressbar;

class CDownloadOlvek11SetupDialog : public CGUIComposite {
public:
    // Starts the download at once.
    CDownloadOlvek11SetupDialog();
    // Stops the transfer and waits for the download thread, which then can no longer reach the dialog.
    ~CDownloadOlvek11SetupDialog() override;

    // Shows the progress the download thread left, then takes its result once it is there.
    void draw(int Surface, int x, int y) override;
    // Every event closes; 29 (Abort) first stops the transfer.
    void handleEvent(int Event) override;

    // On the download thread: notes the counts for the next drawing; non-zero asks the transfer to stop.
    int onProgress(std::int64_t Total, std::int64_t Received);
    // Without waiting: when the download has ended, acts on its result and closes.
    void pollDownload();

    CGUIProgressbar* getProgressbar() const { return Progressbar; }

private:
    CGUIProgressbar* Progressbar = nullptr;  // a child
    std::future<std::string> Download;
    // Shared with the download thread.
    std::atomic<bool> Abort{false};
    std::atomic<std::int64_t> Total{0};
    std::atomic<std::int64_t> Received{0};
};

// The page the player gets the new client from.
std::string ClientDownloadPage();

namespace DialogFactory {
CGUIModalDialog* createPleaseWaitDialog();
}  // namespace DialogFactory
