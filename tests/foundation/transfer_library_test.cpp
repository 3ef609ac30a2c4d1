#include "platform/transfer_library.h"

#include <fstream>
#include <string>

#include "tests/support/support.h"

namespace {
std::size_t Append(char* Data, std::size_t Size, std::size_t Count, void* Body) {
    static_cast<std::string*>(Body)->append(Data, Size * Count);
    return Size * Count;
}
}  // namespace

// The library is opened by name at run time: every function is found, and a transfer through them works with
// the options passed as the library expects them (a string, a long, a function and a pointer).
TEST(TransferLibrary, IsOpenedWhenFirstWantedAndTransfersThroughItsFunctions) {
    const TTransferLibrary* Curl = GetTransferLibrary();
    ASSERT_NE(Curl, nullptr);
    EXPECT_EQ(GetTransferLibrary(), Curl);
    ASSERT_EQ(Curl->global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    TTemporaryFolder Folder;
    const std::string Path = Folder.path() + "/body.txt";
    std::ofstream(Path) << "twelve bytes";
    CURL* Handle = Curl->easy_init();
    ASSERT_NE(Handle, nullptr);
    std::string Body;
    const std::string Address = "file://" + Path;
    Curl->easy_setopt(Handle, CURLOPT_URL, Address.c_str());
    Curl->easy_setopt(Handle, CURLOPT_NOSIGNAL, 1L);
    Curl->easy_setopt(Handle, CURLOPT_WRITEFUNCTION, Append);
    Curl->easy_setopt(Handle, CURLOPT_WRITEDATA, &Body);
    EXPECT_EQ(Curl->easy_perform(Handle), CURLE_OK);
    curl_off_t Size = 0;
    EXPECT_EQ(Curl->easy_getinfo(Handle, CURLINFO_SIZE_DOWNLOAD_T, &Size), CURLE_OK);
    EXPECT_EQ(Body, "twelve bytes");
    EXPECT_EQ(Size, 12);
    Curl->easy_cleanup(Handle);
    Curl->global_cleanup();
}

// A start is launched on a thread of its own by the next poll; starts and ends pair up, an end waits for a start
// under way and drops one not launched yet.
TEST(TransferLibrary, AStartIsLaunchedByAPollAndEndedOnce) {
    StartTransferLibrary(CURL_GLOBAL_ALL);
    EndTransferLibrary();
    StartTransferLibrary(CURL_GLOBAL_ALL);
    EXPECT_FALSE(PollTransferLibrary());
    StartTransferLibrary(CURL_GLOBAL_ALL);
    EXPECT_FALSE(PollTransferLibrary());
    EndTransferLibrary();
    EndTransferLibrary();
    EndTransferLibrary();  // nothing left to end
    EXPECT_FALSE(PollTransferLibrary());
}
