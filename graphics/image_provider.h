// The store's pictures: downloaded in the background from the store's image server into a disk cache in the user
// folder ("ImageCache"), decoded from there, with a fixed picture standing in for one that cannot be had.
#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/container.h"
#include "graphics/surface.h"

enum EImageState : int { IMAGE_AVAILABLE = 0, IMAGE_PENDING = 1, IMAGE_FAILED = 2 };

// Times are 100-nanosecond ticks since 1 January 1970 UTC.
struct TImageInfo {
    EImageState State = IMAGE_PENDING;
    std::uint64_t FileTime = 0;   // of the cache file in use, 0 when none
    std::uint64_t CheckTime = 0;  // when the state was determined
};

constexpr int STORE_IMAGE_SIZE = 64;
constexpr int STORE_IMAGE_BYTES = 4 * STORE_IMAGE_SIZE * STORE_IMAGE_SIZE;
constexpr int FALLBACK_IMAGE_SIZE = 32;
constexpr int PLACEHOLDER_SKIN = 450;  // drawn while a picture is on its way
constexpr int FALLBACK_SKIN = 451;     // its position names the tile that stands in for a missing picture

// What the provider and the image drawing need of the toolkit above: the skin table.
struct TStoreImageHooks {
    TRect (*SkinRectangle)(int Skin) = nullptr;
};
TStoreImageHooks& StoreImageHooks();

// How long and how much a download may take; tests shorten them.
struct TImageDownloadLimits {
    long ConnectTimeoutMs = 10000;
    long TransferTimeoutMs = 30000;
    long MaxBytes = 262144;     // a 64 x 64 picture is far smaller; anything larger is refused
    long RetryDelayMs = 60000;  // after a failure, the next download of the same picture waits this long
};
void SetImageDownloadLimitsForTests(const TImageDownloadLimits& Limits);  // default-constructed: the real ones

class TImageProvider : public TSingleton<TImageProvider> {
    friend class TSingleton<TImageProvider>;

public:
    ~TImageProvider() override;  // ends running downloads and waits for their threads

    TImageInfo getImageInfo(const std::string& Identifier);
    // Starts a download unless one runs for the picture, the last failed less than the retry delay ago, or the
    // identifier cannot name a cache folder.
    void requestImage(const std::string& Identifier);

private:
    TImageProvider();
    bool pollDownload(const std::string& Identifier);
    TImageInfo setImageInfo(const std::string& Identifier, TImageInfo Info);

    std::map<std::string, std::future<EImageState>> PendingDownloads;
    std::map<std::string, TImageInfo> ImageStates;
    std::map<std::string, std::int64_t> RetryNotBefore;  // milliseconds of the program clock
    std::map<std::string, std::int64_t> RememberedAt;    // likewise: a state is reused for 500 ms after it
    // Shared with the running downloads, which give up when it is set.
    std::shared_ptr<std::atomic<bool>> Stopping = std::make_shared<std::atomic<bool>>(false);
    bool TransferStarted = false;  // the transfer library's global state, started by the constructor
};

// Only these name a cache folder: 1 to 64 of A-Z, a-z, 0-9, ".", "_", "-", not starting with ".". Any other
// shows the fallback picture and is never fetched.
bool IsUsableImageIdentifier(const std::string& Identifier);
// StoreImageUrl, one "/", "64/", then the identifier percent-encoded.
std::string GetStoreImageAddress(const std::string& StoreImageUrl, const std::string& Identifier);

// Pixels: room for STORE_IMAGE_BYTES, rows from the top, bytes R, G, B, A. The newest cache file that decodes as a
// 64 x 64 PNG picture, else the 32 x 32 fallback picture.
void DecodeStoreImage(const std::string& Identifier, std::uint8_t* Pixels, int& Width, int& Height);
// A PNG file of exactly 64 x 64 into RGBA; false for anything else. The size is checked before any pixel is
// decoded, so a file that claims a huge picture costs nothing.
bool DecodeStoreImageFile(const std::uint8_t* Data, std::size_t Size, std::vector<std::uint8_t>& Pixels);
