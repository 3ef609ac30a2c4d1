// The store's image server: a small HTTP server on loopback, on a thread of its own (and one more per connection,
// so that a slow or silent one holds up no other), that answers
// GET /store/64/<id> with the store's pictures and, for the tests, with the answers a client must refuse.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/server_connection.h"

// The pictures of the offers and of the categories, 64 x 64.
inline const char* const STORE_PICTURE_IDS[] = {"sword",
                                                "shield",
                                                "potion",
                                                "mount",
                                                "category_weapons",
                                                "category_equipment",
                                                "category_armour",
                                                "category_boosts",
                                                "category_mounts",
                                                "category_services"};
// The answers a client must not take for a picture.
constexpr const char* STORE_ID_MISSING = "missing";     // 404 with an HTML page
constexpr const char* STORE_ID_GONE = "gone";           // 404 whose body is a 64 x 64 PNG picture
constexpr const char* STORE_ID_NOT_PNG = "not-png";     // 200 with a text
constexpr const char* STORE_ID_SMALL = "small";         // 200 with a 48 x 48 PNG picture
constexpr const char* STORE_ID_REDIRECT = "elsewhere";  // a redirect to a file:// address (RedirectPath)
constexpr const char* STORE_ID_HUGE = "huge";           // 200 with a PNG signature and 2 MiB behind it
constexpr const char* STORE_ID_SILENT = "silent";       // the request is read and never answered

class TStoreHttpServer {
public:
    // Port 0: one the system picks. RedirectPath: the local file the redirect names.
    TStoreHttpServer(std::uint16_t Port, const std::string& RedirectPath);
    ~TStoreHttpServer();  // stops the thread and closes every connection, the unanswered ones too
    TStoreHttpServer(const TStoreHttpServer&) = delete;
    TStoreHttpServer& operator=(const TStoreHttpServer&) = delete;

    std::uint16_t port() const { return Listener.port(); }
    // "http://127.0.0.1:<port>/store/"
    std::string storeUrl() const;

private:
    void run();
    void answer(int Descriptor);
    void joinFinished(bool All);

    struct TWorker {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };

    TListener Listener;
    std::string RedirectPath;
    int StopPipe[2] = {-1, -1};
    std::vector<TWorker> Workers;  // touched by the server's thread only
    std::thread Thread;
};

// PNG files of the store's pictures (the forge's painting, encoded with LodePNG); Size x Size.
std::vector<std::uint8_t> StorePicturePng(const std::string& Identifier, int Size);
