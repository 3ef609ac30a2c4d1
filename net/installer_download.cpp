/*
 * Fetches the installer into a newly created file with a random name and answers its path only if
 * the transfer, the HTTP status and the closing of the file all succeeded. DownloadInstaller opens
 * the file and the curl handle, Fetch sets the options and blocks in easy_perform, and curl calls
 * WriteBody and ReportInstallerProgress meanwhile. The progress receiver is shared between threads
 * under ReceiverLock and must be set before the download, because an empty one stops it.
 */
#include "net/installer_download.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <random>

#include "foundation/web_host.h"
#include "platform/files.h"
#include "platform/transfer_library.h"

namespace {
constexpr long CONNECT_SECONDS = 30;
constexpr long STALL_SECONDS = 60;  // slower than one byte a second for this long ends the transfer
constexpr long MAX_REDIRECTS = 5;
constexpr long HTTP_OK = 200;

std::mutex ReceiverLock;
TInstallerProgressReceiver InstallerProgressReceiver;

std::string TestAddress;
bool TestAllowsPlainHttp = false;
int TestStallSeconds = 0;

struct TCurlDeleter {
    void operator()(CURL* Handle) const { GetTransferLibrary()->easy_cleanup(Handle); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlDeleter>;

struct TFileCloser {
    void operator()(std::FILE* File) const { std::fclose(File); }
};

// "Olvek_Setup_" and four groups of four hexadecimal digits.
std::string UniqueInstallerName() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::random_device Source;
    std::string Name = "Olvek_Setup_";
    for (int Digit = 0; Digit < 16; ++Digit) {
        // A dash goes in before digits 4, 8 and 12, so the random part has 19 characters.
        if (Digit > 0 && Digit % 4 == 0) Name += '-';
        Name += HEX[Source() % 16];
    }
    return Name + ".exe";
}

struct TTransfer {
    std::FILE* File = nullptr;
    std::int64_t Written = 0;
};

// The size cap holds also when the server names no length.
size_t WriteBody(char* Data, size_t Size, size_t Count, void* Context) {
    auto* Transfer = static_cast<TTransfer*>(Context);
    const size_t Bytes = Size * Count;
    // A body of exactly 536870912 bytes still passes. Returning 0 for a non-empty block makes curl
    // end the transfer with a write error.
    if (Transfer->Written + static_cast<std::int64_t>(Bytes) > MAX_INSTALLER_SIZE) return 0;
    Transfer->Written += static_cast<std::int64_t>(Bytes);
    // A short write, as on a full disk, returns less than Bytes, which curl also takes as a
    // failure.
    return std::fwrite(Data, 1, Bytes, Transfer->File);
}

int ReportInstallerProgress(void*, curl_off_t DownloadTotal, curl_off_t DownloadNow, curl_off_t, curl_off_t) {
    // The lock is held during the call, so a replaced receiver is no longer running once the
    // setter returns. The receiver must not call SetInstallerProgressReceiver itself: the mutex is
    // not recursive and the thread would block on itself.
    const std::lock_guard<std::mutex> Guard(ReceiverLock);
    if (!InstallerProgressReceiver) return 1;
    return InstallerProgressReceiver(DownloadTotal, DownloadNow);
}

bool Fetch(const TTransferLibrary* Curl, CURL* Handle, TTransfer& Transfer) {
    const std::string Address = !TestAddress.empty() ? TestAddress : GetInstallerAddress();
    // Also every redirect: an https address never continues over plain http.
    const char* Protocols = TestAllowsPlainHttp ? "http,https" : "https";
    Curl->easy_setopt(Handle, CURLOPT_URL, Address.c_str());
    Curl->easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, Protocols);
    Curl->easy_setopt(Handle, CURLOPT_REDIR_PROTOCOLS_STR, Protocols);
    Curl->easy_setopt(Handle, CURLOPT_FOLLOWLOCATION, 1L);
    Curl->easy_setopt(Handle, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    Curl->easy_setopt(Handle, CURLOPT_CONNECTTIMEOUT, CONNECT_SECONDS);
    // Together with the time below this ends only a stalled transfer; a slow one that keeps moving
    // goes on.
    Curl->easy_setopt(Handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl->easy_setopt(Handle, CURLOPT_LOW_SPEED_TIME, TestStallSeconds > 0 ? long(TestStallSeconds) : STALL_SECONDS);
    // Rejects an announced length over the cap before the body is read; WriteBody covers the rest.
    Curl->easy_setopt(Handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_INSTALLER_SIZE));
    // Keeps curl from using signals for its timeouts, which is needed off the main thread.
    Curl->easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    Curl->easy_setopt(Handle, CURLOPT_WRITEFUNCTION, WriteBody);
    Curl->easy_setopt(Handle, CURLOPT_WRITEDATA, &Transfer);
    // Curl leaves progress reports off by default; without this the receiver would not be called
    // and could not cancel.
    Curl->easy_setopt(Handle, CURLOPT_NOPROGRESS, 0L);
    Curl->easy_setopt(Handle, CURLOPT_XFERINFOFUNCTION, ReportInstallerProgress);
    const CURLcode Result = Curl->easy_perform(Handle);
    long Code = 0;
    Curl->easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &Code);
    // Curl also reports success for an error page such as a 404, so the status is checked too.
    // After redirects it is that of the last response.
    return Result == CURLE_OK && Code == HTTP_OK;
}
}  // namespace

void SetInstallerProgressReceiver(TInstallerProgressReceiver Receiver) {
    const std::lock_guard<std::mutex> Guard(ReceiverLock);
    InstallerProgressReceiver = std::move(Receiver);
}

void SetInstallerSourceForTests(const std::string& Address, bool AllowPlainHttp, int StallSeconds) {
    TestAddress = Address;
    TestAllowsPlainHttp = AllowPlainHttp;
    TestStallSeconds = StallSeconds;
}

std::string DownloadInstaller(const std::string& Folder) {
    // An empty folder would otherwise make a path in the root directory.
    if (Folder.empty()) return "";
    const std::string Path = Folder + "/" + UniqueInstallerName();
    // Created exclusively: a name that is taken, or a link planted under it, fails instead of being written through.
    std::unique_ptr<std::FILE, TFileCloser> File(CreateNewFile(Path));
    if (File == nullptr) return "";
    bool Fetched = false;
    // The library's global state was started with the network (or, if its start is still running, the library
    // starts it here by itself).
    if (const TTransferLibrary* Curl = GetTransferLibrary(); Curl != nullptr) {
        if (const TCurlHandle Handle(Curl->easy_init()); Handle != nullptr) {
            TTransfer Transfer{File.get()};
            Fetched = Fetch(Curl, Handle.get(), Transfer);
        }
    }
    // Closed by hand because buffered data may fail to reach the disk only now. release keeps the
    // deleter from closing the file a second time.
    const bool Closed = std::fclose(File.release()) == 0;
    if (Fetched && Closed) return Path;
    RemoveFile(Path);
    return "";
}
