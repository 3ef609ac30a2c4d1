// Frames of the login phase, read by the control layer's dispatcher as the socket hands them over: login
// replies, character lists and the transfer of data-file updates, which are checked and written.
#include <cstdint>

#include "appstate/message_queue.h"
#include "fuzz/frame_input.h"
#include "fuzz/fuzz_support.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/data_transfer.h"
#include "net/frame.h"
#include "net/packet_dispatch.h"

namespace {
constexpr std::uint8_t KEY[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    SetSymmetricKey(KEY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    SetConnectionState(ADMIN_RECEIVED);
    TAccountManager::getInstance().clearCharacters();
    if (RunRefusing([&] { return FeedFrames(Data, Size, KEY); })) RunRefusing(EventPacketReceived);
    AbortFileTransfer();
    GetControlMessageQueue().clear();
    SetConnectionState(OFFLINE);
    return 0;
}
