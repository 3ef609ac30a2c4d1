#include "graphics/image_provider.h"

#include <lodepng.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "appstate/preferences.h"
#include "chat/ingame_shop.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "platform/files.h"
#include "platform/transfer_library.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* CACHE_FOLDER = "ImageCache";
constexpr std::int64_t REMEMBER_MS = 500;
constexpr std::uint64_t TICKS_PER_SECOND = 10000000;
constexpr std::uint64_t VALID_TICKS = 3600 * TICKS_PER_SECOND;
constexpr int MAX_IDENTIFIER_LENGTH = 64;
constexpr int GUI_PICTURE = 5;
constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A cache file is read whole before decoding; one larger than any download could be is not a picture of ours.
constexpr long long MAX_CACHE_FILE_BYTES = 1 << 20;

TImageDownloadLimits Limits;

std::uint64_t NowTicks() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100);
}

fs::path ImageFolder(const std::string& DataDirectory, const std::string& Identifier) {
    return fs::path(DataDirectory) / CACHE_FOLDER / Identifier;
}

// The leading decimal digits of a file name as a signed 64-bit number; false without digits or out of range.
bool LeadingNumber(const std::string& Name, std::int64_t& Number) {
    const char* End = Name.data() + Name.size();
    const char* Digits = Name.data();
    while (Digits != End && *Digits >= '0' && *Digits <= '9') ++Digits;
    if (Digits == Name.data()) return false;
    return std::from_chars(Name.data(), Digits, Number).ec == std::errc();
}

// The folder's plain files with a number for a name, greatest name first; none where the folder cannot be read
// (a link in its place among them).
std::vector<std::pair<fs::path, std::int64_t>> NumberedFiles(const fs::path& Folder) {
    std::vector<std::string> Names;
    ListPlainFiles(Folder.string(), Names);
    std::sort(Names.begin(), Names.end());
    std::vector<std::pair<fs::path, std::int64_t>> Files;
    for (auto Name = Names.rbegin(); Name != Names.rend(); ++Name) {
        std::int64_t Number = 0;
        if (LeadingNumber(*Name, Number)) Files.emplace_back(Folder / *Name, Number);
    }
    return Files;
}

// (empty path, 0) when no entry has a number for a name.
std::pair<fs::path, std::int64_t> FindNewestImageFile(const fs::path& Folder) {
    const auto Files = NumberedFiles(Folder);
    if (Files.empty()) return {fs::path(), 0};
    return Files.front();
}

struct TCurlDeleter {
    void operator()(CURL* Handle) const { GetTransferLibrary()->easy_cleanup(Handle); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlDeleter>;

struct TDownload {
    std::string Body;
    std::size_t MaxBytes = 0;
    bool TooLarge = false;
    std::shared_ptr<std::atomic<bool>> Stopping;
};

std::size_t WriteBody(char* Data, std::size_t Size, std::size_t Count, void* Context) {
    auto* Download = static_cast<TDownload*>(Context);
    const std::size_t Bytes = Size * Count;
    if (Download->Body.size() + Bytes > Download->MaxBytes) {
        Download->TooLarge = true;
        return 0;  // ends the transfer with an error
    }
    Download->Body.append(Data, Bytes);
    return Bytes;
}

// Called now and then during the transfer, also while nothing arrives: a set flag ends it.
int CheckStopping(void* Context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TDownload*>(Context)->Stopping->load() ? 1 : 0;
}

bool StartsWithPngSignature(const std::string& Body) {
    return Body.size() >= sizeof(PNG_SIGNATURE) && std::memcmp(Body.data(), PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) == 0;
}

// Only http and https, for the first address and every redirect: a file://, ftp:// or other answer is refused.
void RestrictProtocols(const TTransferLibrary* Curl, CURL* Handle) {
#if LIBCURL_VERSION_NUM >= 0x075500
    Curl->easy_setopt(Handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl->easy_setopt(Handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    Curl->easy_setopt(Handle, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    Curl->easy_setopt(Handle, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
}

// The received bytes go to a hidden name first and are renamed whole, so the folder never holds half a picture
// under a number. Folder is the one checked before the transfer: a link put in its place meanwhile is not followed.
bool StoreBody(const TFolderHandle& Folder, std::uint64_t Tick, const std::string& Body) {
    const std::string Final = std::to_string(Tick);
    const std::string Partial = ".download-" + std::to_string(Tick);
    // Made new: anything planted under the hidden name, a link above all, fails the store instead of being written
    // through; the rename then replaces whatever stands under the number, never what it points to.
    std::FILE* File = CreateNewFileIn(Folder, Partial);
    if (File == nullptr) return false;
    const bool Written = std::fwrite(Body.data(), 1, Body.size(), File) == Body.size();
    if (std::fclose(File) != 0 || !Written || RenameFileIn(Folder, Partial, Final) != 0) {
        RemoveFileIn(Folder, Partial);
        return false;
    }
    return true;
}

// Runs on its own thread with copies of everything it needs; it writes only its own new file. Nothing received is
// ever run: it is checked to be a PNG picture and kept as a file for the decoder.
EImageState DownloadStoreImage(std::string Address, std::string Identifier, std::string DataDirectory,
                               std::string Proxy, TImageDownloadLimits Limits,
                               std::shared_ptr<std::atomic<bool>> Stopping) {
    try {
        const fs::path Folder = ImageFolder(DataDirectory, Identifier);
        // Level by level and never through a link: one planted in the user folder must not take the picture out.
        if (MakeFolder((fs::path(DataDirectory) / CACHE_FOLDER).string()) != 0) return IMAGE_FAILED;
        if (MakeFolder(Folder.string()) != 0) return IMAGE_FAILED;
        // Held across the transfer, which may take long: what is then written lands in this folder.
        TFolderHandle Held;
        if (OpenFolder(Folder.string(), Held) != 0) return IMAGE_FAILED;
        const TTransferLibrary* Curl = GetTransferLibrary();
        if (Curl == nullptr) return IMAGE_FAILED;
        TCurlHandle Handle(Curl->easy_init());
        if (!Handle) return IMAGE_FAILED;
        const std::uint64_t Tick = NowTicks();
        TDownload Download;
        Download.MaxBytes = std::size_t(Limits.MaxBytes);
        Download.Stopping = Stopping;
        CURL* H = Handle.get();
        Curl->easy_setopt(H, CURLOPT_URL, Address.c_str());
        RestrictProtocols(Curl, H);
        Curl->easy_setopt(H, CURLOPT_FOLLOWLOCATION, 1L);
        Curl->easy_setopt(H, CURLOPT_MAXREDIRS, 3L);
        Curl->easy_setopt(H, CURLOPT_NOSIGNAL, 1L);
        Curl->easy_setopt(H, CURLOPT_CONNECTTIMEOUT_MS, Limits.ConnectTimeoutMs);
        Curl->easy_setopt(H, CURLOPT_TIMEOUT_MS, Limits.TransferTimeoutMs);
        Curl->easy_setopt(H, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(Limits.MaxBytes));
        Curl->easy_setopt(H, CURLOPT_WRITEFUNCTION, WriteBody);
        Curl->easy_setopt(H, CURLOPT_WRITEDATA, &Download);
        Curl->easy_setopt(H, CURLOPT_NOPROGRESS, 0L);
        Curl->easy_setopt(H, CURLOPT_XFERINFOFUNCTION, CheckStopping);
        Curl->easy_setopt(H, CURLOPT_XFERINFODATA, &Download);
        if (!Proxy.empty()) Curl->easy_setopt(H, CURLOPT_PROXY, Proxy.c_str());
        if (Curl->easy_perform(H) != CURLE_OK || Download.TooLarge) return IMAGE_FAILED;
        long Status = 0;
        Curl->easy_getinfo(H, CURLINFO_RESPONSE_CODE, &Status);
        if (Status != 200 || !StartsWithPngSignature(Download.Body)) return IMAGE_FAILED;
        return StoreBody(Held, Tick, Download.Body) ? IMAGE_AVAILABLE : IMAGE_FAILED;
    } catch (...) {
        return IMAGE_FAILED;
    }
}

bool ReadSmallFile(const fs::path& Path, std::vector<std::uint8_t>& Bytes) {
    std::string Content;
    if (ReadFileContent(Path.string(), MAX_CACHE_FILE_BYTES, Content) != 0) return false;
    Bytes.assign(Content.begin(), Content.end());
    return true;
}

void ReadFallbackImage(std::uint8_t* Pixels) {
    CHECK_AS(StoreImageHooks().SkinRectangle != nullptr, "StoreImageHooks().SkinRectangle!=NULL");
    const TRect Skin = StoreImageHooks().SkinRectangle(FALLBACK_SKIN);
    ReadPictureTile(GUI_PICTURE, Skin.x / TILE_SIZE, Skin.y / TILE_SIZE, Pixels, true);
}
}  // namespace

TStoreImageHooks& StoreImageHooks() {
    static TStoreImageHooks Hooks;
    return Hooks;
}

void SetImageDownloadLimitsForTests(const TImageDownloadLimits& NewLimits) { Limits = NewLimits; }

bool IsUsableImageIdentifier(const std::string& Identifier) {
    if (Identifier.empty() || int(Identifier.size()) > MAX_IDENTIFIER_LENGTH || Identifier[0] == '.') return false;
    return std::all_of(Identifier.begin(), Identifier.end(), [](char C) {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '.' || C == '_' ||
               C == '-';
    });
}

std::string GetStoreImageAddress(const std::string& StoreImageUrl, const std::string& Identifier) {
    std::string Address = StoreImageUrl;
    if (Address.empty() || Address.back() != '/') Address += '/';
    Address += "64/";
    constexpr char HEX[] = "0123456789ABCDEF";
    for (const char C : Identifier) {
        const auto Byte = static_cast<unsigned char>(C);
        if (std::isalnum(Byte) || C == '.' || C == '_' || C == '-' || C == '~') {
            Address += C;
        } else {
            Address += '%';
            Address += HEX[Byte >> 4];
            Address += HEX[Byte & 15];
        }
    }
    return Address;
}

TImageProvider::TImageProvider() {
    // Counted by the library: the network layer's own start and end stay valid around this one.
    if (const TTransferLibrary* Curl = GetTransferLibrary(); Curl != nullptr)
        TransferStarted = Curl->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

TImageProvider::~TImageProvider() {
    Stopping->store(true);
    for (auto& [Identifier, Download] : PendingDownloads)
        if (Download.valid()) Download.wait();
    PendingDownloads.clear();
    ImageStates.clear();
    if (TransferStarted) GetTransferLibrary()->global_cleanup();
}

TImageInfo TImageProvider::setImageInfo(const std::string& Identifier, TImageInfo Info) {
    ImageStates[Identifier] = Info;
    RememberedAt[Identifier] = GetMilliseconds();
    return Info;
}

TImageInfo TImageProvider::getImageInfo(const std::string& Identifier) try {
    const std::uint64_t Now = NowTicks();
    if (!IsUsableImageIdentifier(Identifier)) return TImageInfo{IMAGE_FAILED, 0, Now};
    const auto Remembered = ImageStates.find(Identifier);
    if (Remembered != ImageStates.end() && GetMilliseconds() - RememberedAt[Identifier] < REMEMBER_MS)
        return Remembered->second;
    if (pollDownload(Identifier)) return ImageStates[Identifier];
    const fs::path Folder = ImageFolder(GetUserDirectory(), Identifier);
    // Plain folders only, never a link at any level: what is read or removed below stays inside the user folder.
    if (FolderStatus(Folder.string()) != 0) {
        // A picture that cannot be cached is not fetched: it stays unshown while its folder cannot be made, and
        // once it can (the disk has room again), its download waits the delay of a failed one.
        // Level by level through the door: a link planted at the cache folder never takes the pictures out.
        if (MakeFolder((fs::path(GetUserDirectory()) / CACHE_FOLDER).string()) != 0 ||
            MakeFolder(Folder.string()) != 0) {
            RetryNotBefore[Identifier] = GetMilliseconds() + Limits.RetryDelayMs;
            return setImageInfo(Identifier, {IMAGE_FAILED, 0, Now});
        }
        return setImageInfo(Identifier, {IMAGE_PENDING, 0, Now});
    }
    if (PendingDownloads.count(Identifier) != 0) return setImageInfo(Identifier, {IMAGE_PENDING, 0, Now});
    const auto [Newest, Tick] = FindNewestImageFile(Folder);
    if (!Newest.empty()) {
        if (Tick >= 0 && Now - std::uint64_t(Tick) < VALID_TICKS)
            return setImageInfo(Identifier, {IMAGE_AVAILABLE, std::uint64_t(Tick), Now});
        RemoveFile(Newest.string());
    }
    return setImageInfo(Identifier, {IMAGE_PENDING, 0, Now});
}
PASS_ON(Identifier)

bool TImageProvider::pollDownload(const std::string& Identifier) {
    const auto Pending = PendingDownloads.find(Identifier);
    if (Pending == PendingDownloads.end() || !Pending->second.valid()) return false;
    if (Pending->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    const EImageState Result = Pending->second.get();
    PendingDownloads.erase(Pending);
    const std::uint64_t Now = NowTicks();
    setImageInfo(Identifier, {Result, Now, Now});
    if (Result == IMAGE_AVAILABLE)
        ForgetCachedImage(Identifier);  // a picture cached before, the fallback say, gives way to the new one
    else
        RetryNotBefore[Identifier] = GetMilliseconds() + Limits.RetryDelayMs;
    return true;
}

void TImageProvider::requestImage(const std::string& Identifier) try {
    if (!IsUsableImageIdentifier(Identifier) || PendingDownloads.count(Identifier) != 0) return;
    const auto Retry = RetryNotBefore.find(Identifier);
    if (Retry != RetryNotBefore.end() && GetMilliseconds() < Retry->second) return;
    const std::string Address = GetStoreImageAddress(TIngameShopManager::getInstance()->getStoreImageUrl(), Identifier);
    PendingDownloads[Identifier] = std::async(std::launch::async, DownloadStoreImage, Address, Identifier,
                                              std::string(GetUserDirectory()), GetShopImagesProxy(), Limits, Stopping);
}
PASS_ON(Identifier)

bool DecodeStoreImageFile(const std::uint8_t* Data, std::size_t Size, std::vector<std::uint8_t>& Pixels) {
    unsigned Width = 0, Height = 0;
    lodepng::State State;
    if (lodepng_inspect(&Width, &Height, &State, Data, Size) != 0) return false;
    if (Width != STORE_IMAGE_SIZE || Height != STORE_IMAGE_SIZE) return false;
    Pixels.clear();
    if (lodepng::decode(Pixels, Width, Height, Data, Size, LCT_RGBA, 8) != 0) return false;
    return Width == STORE_IMAGE_SIZE && Height == STORE_IMAGE_SIZE && Pixels.size() == STORE_IMAGE_BYTES;
}

void DecodeStoreImage(const std::string& Identifier, std::uint8_t* Pixels, int& Width, int& Height) try {
    if (IsUsableImageIdentifier(Identifier)) {
        const fs::path Folder = ImageFolder(GetUserDirectory(), Identifier);
        if (FolderStatus(Folder.string()) == 0) {
            std::vector<std::uint8_t> Bytes, Decoded;
            for (const auto& [Path, Tick] : NumberedFiles(Folder)) {
                if (!ReadSmallFile(Path, Bytes) || !DecodeStoreImageFile(Bytes.data(), Bytes.size(), Decoded)) continue;
                std::copy(Decoded.begin(), Decoded.end(), Pixels);
                Width = Height = STORE_IMAGE_SIZE;
                return;
            }
        }
    }
    ReadFallbackImage(Pixels);
    Width = Height = FALLBACK_IMAGE_SIZE;
}
PASS_ON(Identifier)
