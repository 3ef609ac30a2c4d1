// The store pictures fetched from the test server's image server on loopback.
#include <arpa/inet.h>
#include <lodepng.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "chat/ingame_shop.h"
#include "graphics/image_provider.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "tests/graphics/image_fixture.h"
#include "tests/support/test_server.h"
#include "tools/testserver/store_http.h"
#include "tools/testserver/store_session.h"

namespace {
constexpr int WAIT_PASSES = 1000;        // 10 ms each
constexpr long SHORT_TIMEOUT_MS = 3000;  // long enough for the answers that come, under a loaded machine too

std::vector<std::uint8_t> ServerPixels(const std::string& Identifier) {
    std::vector<std::uint8_t> Pixels;
    unsigned Width = 0, Height = 0;
    lodepng::decode(Pixels, Width, Height, StorePicturePng(Identifier, 64));
    return Pixels;
}

std::string WriteLocalPicture(const std::string& Path) {
    const std::vector<std::uint8_t> Png = StorePicturePng("potion", 64);
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Png.data()), std::streamsize(Png.size()));
    return Path;
}

int Requests(const TTestServer& Server, const std::string& Identifier) {
    const std::string Log = Server.log();
    const std::string Line = "store image request " + Identifier + "\n";
    int Count = 0;
    for (std::size_t At = Log.find(Line); At != std::string::npos; At = Log.find(Line, At + 1)) ++Count;
    return Count;
}
}  // namespace

class StoreImageDownload : public StoreImageScene {
protected:
    void SetUp() override {
        StoreImageScene::SetUp();
        TImageDownloadLimits Limits;
        Limits.TransferTimeoutMs = SHORT_TIMEOUT_MS;
        SetImageDownloadLimitsForTests(Limits);
        // Without the slash at the end: the provider adds it.
        TIngameShopManager::getInstance()->StoreImageUrl =
            "http://127.0.0.1:" + std::to_string(Server.storePort()) + "/store";
    }

    // Requests each picture and collects the state each download ends in: the first one that is not pending.
    std::map<std::string, EImageState> fetch(const std::vector<std::string>& Identifiers) {
        TImageProvider* Provider = TImageProvider::getInstance();
        std::map<std::string, EImageState> Ended;
        for (int Pass = 0; Pass < WAIT_PASSES && Ended.size() < Identifiers.size(); ++Pass) {
            for (const std::string& Identifier : Identifiers) {
                if (Ended.count(Identifier) != 0) continue;
                const EImageState State = Provider->getImageInfo(Identifier).State;
                if (State != IMAGE_PENDING) {
                    Ended[Identifier] = State;
                    EndedAtMs[Identifier] = Clock->nanoseconds() / 1000000;
                } else
                    Provider->requestImage(Identifier);
            }
            // A state is remembered for half a second: every fifth pass looks again.
            Clock->advanceMilliseconds(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Ended;
    }

    // The redirect names a real picture on this machine: only the refusal of file:// keeps it out.
    TTemporaryFolder Local;
    const std::string LocalPicture = WriteLocalPicture(Local.file("picture.png"));
    TTestServer Server{{"--store-redirect", LocalPicture}};
    std::map<std::string, std::uint64_t> EndedAtMs;  // driven clock
};

namespace {
// A picture server on loopback that answers its one request only when released: a transfer as slow as the test
// wants, during which the test changes the folders.
class THeldPictureServer {
public:
    THeldPictureServer() {
        Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t Length = sizeof(Address);
        ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
        ::listen(Listener, 1);
        ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
        Port = ntohs(Address.sin_port);
        Thread = std::thread([this] { serve(); });
    }
    ~THeldPictureServer() {
        release();
        Thread.join();
        ::close(Listener);
    }
    THeldPictureServer(const THeldPictureServer&) = delete;
    THeldPictureServer& operator=(const THeldPictureServer&) = delete;

    std::uint16_t port() const { return Port; }
    bool waitForRequest() {
        std::unique_lock Lock(Mutex);
        return Changed.wait_for(Lock, std::chrono::seconds(10), [this] { return Requested; });
    }
    void release() {
        std::lock_guard Lock(Mutex);
        Released = true;
        Changed.notify_all();
    }

private:
    void serve() {
        pollfd Entry{Listener, POLLIN, 0};
        if (::poll(&Entry, 1, 10000) != 1) return;
        const int Client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (Client < 0) return;
        std::string Request;
        char Chunk[512];
        while (Request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t Got = ::recv(Client, Chunk, sizeof(Chunk), 0);
            if (Got <= 0) break;
            Request.append(Chunk, std::size_t(Got));
        }
        std::unique_lock Lock(Mutex);
        Requested = true;
        Changed.notify_all();
        Changed.wait_for(Lock, std::chrono::seconds(10), [this] { return Released; });
        Lock.unlock();
        const std::vector<std::uint8_t> Png = StorePicturePng("sword", 64);
        const std::string Answer = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                   std::to_string(Png.size()) + "\r\nConnection: close\r\n\r\n" +
                                   std::string(Png.begin(), Png.end());
        ::send(Client, Answer.data(), Answer.size(), MSG_NOSIGNAL);
        ::close(Client);
    }

    int Listener = -1;
    std::uint16_t Port = 0;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Requested = false;
    bool Released = false;
    std::thread Thread;
};
}  // namespace

// A picture the store names that the server does not serve would stay an hourglass in the store.
TEST(StorePictures, EveryPictureTheDemoStoreNamesIsServed) {
    for (const std::string& Name : StorePictureNames()) {
        SCOPED_TRACE(Name);
        EXPECT_NE(std::find(std::begin(STORE_PICTURE_IDS), std::end(STORE_PICTURE_IDS), Name),
                  std::end(STORE_PICTURE_IDS));
    }
}

// A link planted in the cache in a picture's folder's place would have the download written outside the user folder:
// the picture is not cached and not shown instead.
TEST_F(StoreImageDownload, APictureIsNeverCachedThroughALinkInItsFoldersPlace) {
    const std::filesystem::path Cache = std::filesystem::path(User.path()) / "ImageCache";
    // The link in the picture's folder's place, and in the cache folder's place.
    for (const bool WholeCache : {false, true}) {
        SCOPED_TRACE(WholeCache ? "the cache folder" : "the picture's folder");
        std::filesystem::remove_all(Cache);
        if (!WholeCache) std::filesystem::create_directories(Cache);
        const TPlantedLink Link((WholeCache ? Cache : Cache / "sword").string(), EPlanted::TO_FOLDER);
        const std::map<std::string, EImageState> Ended = fetch({"sword"});
        ASSERT_EQ(Ended.count("sword"), 1u);
        EXPECT_EQ(Ended.at("sword"), IMAGE_FAILED);
        EXPECT_TRUE(Link.outsideUnchanged());
    }
}

// The picture's folder, checked before a slow transfer, swapped for a link to an outside folder while the server is
// slow: the picture lands in the folder that was checked, and nothing outside changes.
TEST_F(StoreImageDownload, APictureFolderSwappedForALinkDuringTheTransferTakesNothingOutside) {
    THeldPictureServer Held;
    TIngameShopManager::getInstance()->StoreImageUrl = "http://127.0.0.1:" + std::to_string(Held.port()) + "/store";
    // The transfer waits on the test's release, however long a busy machine makes the steps before it: the real
    // limits, not the short one that the silent server's test needs.
    SetImageDownloadLimitsForTests(TImageDownloadLimits());
    const std::filesystem::path Cache = std::filesystem::path(User.path()) / "ImageCache";
    TImageProvider* Provider = TImageProvider::getInstance();
    // A picture no other test asks for: the provider remembers each picture's last failure.
    ASSERT_EQ(Provider->getImageInfo("mount").State, IMAGE_PENDING);
    Provider->requestImage("mount");
    ASSERT_TRUE(Held.waitForRequest());
    std::filesystem::rename(Cache / "mount", Cache / "checked");
    const TPlantedLink Link((Cache / "mount").string(), EPlanted::TO_FOLDER);
    Held.release();
    fetch({"mount"});
    EXPECT_TRUE(Link.outsideUnchanged());
    int Landed = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Cache / "checked")) ++Landed;
    EXPECT_EQ(Landed, 1);
}

TEST_F(StoreImageDownload, OffersArriveAndRefusedAnswersEndOnTheFallback) {
    const std::vector<std::string> Offers(std::begin(STORE_PICTURE_IDS), std::end(STORE_PICTURE_IDS));
    const std::vector<std::string> Refused = {STORE_ID_MISSING,  STORE_ID_GONE, STORE_ID_NOT_PNG,
                                              STORE_ID_REDIRECT, STORE_ID_HUGE, STORE_ID_SILENT};
    std::vector<std::string> All = Offers;
    All.insert(All.end(), Refused.begin(), Refused.end());
    All.push_back(STORE_ID_SMALL);
    // A picture looked at before it arrived shows the fallback; the arrival replaces it.
    EXPECT_EQ(GetSystemImage("sword").Width, 32);

    const std::map<std::string, EImageState> Ended = fetch(All);
    for (const std::string& Identifier : Offers) {
        SCOPED_TRACE(Identifier);
        ASSERT_EQ(Ended.count(Identifier), 1u);
        EXPECT_EQ(Ended.at(Identifier), IMAGE_AVAILABLE);
        const TGraphicsCacheItem& Image = GetSystemImage(Identifier);
        ASSERT_EQ(Image.Width, 64);
        ASSERT_EQ(Image.Height, 64);
        EXPECT_EQ(std::vector<std::uint8_t>(Image.Data, Image.Data + STORE_IMAGE_BYTES), ServerPixels(Identifier));
    }
    // Status 200 and a PNG signature: kept, but no 64 x 64 picture.
    ASSERT_EQ(Ended.count(STORE_ID_SMALL), 1u);
    EXPECT_EQ(Ended.at(STORE_ID_SMALL), IMAGE_AVAILABLE);
    for (const std::string& Identifier : Refused) {
        SCOPED_TRACE(Identifier);
        ASSERT_EQ(Ended.count(Identifier), 1u);
        EXPECT_EQ(Ended.at(Identifier), IMAGE_FAILED);
        // Nothing of a refused answer is kept.
        EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(User.path()) / "ImageCache" / Identifier));
    }
    for (const std::string& Identifier : {std::string(STORE_ID_SMALL), std::string(STORE_ID_MISSING)}) {
        const TGraphicsCacheItem& Image = GetSystemImage(Identifier);
        EXPECT_EQ(Image.Width, 32);
        EXPECT_EQ(std::vector<std::uint8_t>(Image.Data, Image.Data + RGBA_TILE_BYTES), FallbackPixels());
    }
    EXPECT_EQ(Requests(Server, STORE_ID_SILENT), 1);

    // Asked for every half second during the minute after its failure, a failed picture is not fetched again.
    TImageProvider* Provider = TImageProvider::getInstance();
    for (int Step = 0; Step < 240; ++Step) {
        Clock->advanceMilliseconds(500);
        for (const std::string& Identifier : Refused) {
            if (Clock->nanoseconds() / 1000000 - EndedAtMs.at(Identifier) >= 59900) continue;
            Provider->getImageInfo(Identifier);
            Provider->requestImage(Identifier);
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::string& Identifier : Refused) {
        SCOPED_TRACE(Identifier);
        EXPECT_EQ(Requests(Server, Identifier), 1);
    }
    // After the minute the next request goes out.
    Clock->advanceMilliseconds(1000);
    const std::map<std::string, EImageState> Again = fetch({STORE_ID_MISSING});
    EXPECT_EQ(Again.at(STORE_ID_MISSING), IMAGE_FAILED);
    EXPECT_EQ(Requests(Server, STORE_ID_MISSING), 2);
}

TEST_F(StoreImageDownload, ThePlaceholderShowsUntilThePictureArrives) {
    const TColor Background(0, 0, 0);
    const TRect Placeholder{36, 132, 32, 32};
    // What the placeholder skin looks like, drawn on its own.
    fill(SCREEN_SURFACE, Background);
    DrawPicture(SCREEN_SURFACE, 300, 300, 5, Placeholder.x, Placeholder.y, Placeholder.width, Placeholder.height);
    std::vector<TColor> Expected;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) Expected.push_back(at(SCREEN_SURFACE, 300 + X, 300 + Y));

    fill(SCREEN_SURFACE, Background);
    DrawImageFromProvider(SCREEN_SURFACE, 100, 100, "shield");
    std::vector<TColor> Shown;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) Shown.push_back(at(SCREEN_SURFACE, 116 + X, 116 + Y));
    EXPECT_EQ(Shown, Expected);
    EXPECT_EQ(firstDifferent(SCREEN_SURFACE, TRect{100, 100, 64, 16}, Background), std::make_pair(-1, -1));

    // Every frame asks again, and the first request started the download.
    bool Arrived = false;
    for (int Pass = 0; Pass < WAIT_PASSES && !Arrived; ++Pass) {
        Clock->advanceMilliseconds(600);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Arrived = TImageProvider::getInstance()->getImageInfo("shield").State == IMAGE_AVAILABLE;
    }
    ASSERT_TRUE(Arrived);
    fill(SCREEN_SURFACE, Background);
    DrawImageFromProvider(SCREEN_SURFACE, 100, 100, "shield");
    ExpectOnScreen(100, 100, ServerPixels("shield"), 64);
    EXPECT_EQ(Requests(Server, "shield"), 1);
}

TEST(StoreImageServer, StoppingClosesAConnectionItNeverAnswered) {
    auto Store = std::make_unique<TStoreHttpServer>(0, "/etc/hostname");
    const int Client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(Store->port());
    ASSERT_EQ(::connect(Client, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    const std::string Request = "GET /store/64/silent HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_EQ(::send(Client, Request.data(), Request.size(), MSG_NOSIGNAL), ssize_t(Request.size()));
    pollfd Entry{Client, POLLIN, 0};
    EXPECT_EQ(::poll(&Entry, 1, 200), 0);  // no answer
    Store.reset();                         // returns although the connection is still open
    char Byte = 0;
    EXPECT_EQ(::recv(Client, &Byte, 1, 0), 0);  // closed without a word
    ::close(Client);
}
