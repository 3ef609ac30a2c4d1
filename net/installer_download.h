// Downloads the new client's installer over https into the private temporary folder, on a background thread,
// reporting its progress to one receiver that the main thread sets and clears.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Takes the total and the received byte counts; non-zero stops the transfer. Called on the download thread.
using TInstallerProgressReceiver = std::function<int(std::int64_t Total, std::int64_t Received)>;
// An empty receiver clears the slot; a running transfer stops at its next report. Never returns while the
// receiver it replaces is being called.
void SetInstallerProgressReceiver(TInstallerProgressReceiver Receiver);

// The path of the downloaded file in Folder, or empty on any failure, which leaves no file behind. Runs on the
// download thread; Folder is read on the main thread before, since the path helpers share a buffer.
std::string DownloadInstaller(const std::string& Folder);

// The largest installer taken; a longer body fails the download.
constexpr std::int64_t MAX_INSTALLER_SIZE = 512LL * 1024 * 1024;

// Tests fetch from the loopback server: its address (empty: the built-in one), whether plain http is allowed for
// it, and a shorter stall time in seconds (0: the normal one).
void SetInstallerSourceForTests(const std::string& Address, bool AllowPlainHttp, int StallSeconds);
