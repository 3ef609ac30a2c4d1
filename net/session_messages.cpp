/*
 * Builds each message as a list of bytes, the message type first and then the channel id if there
 * is one, and hands it to SendClientMessage.
 */
#include "net/session_messages.h"

#include <vector>

#include "foundation/error.h"
#include "net/message_types.h"
#include "net/walk_messages.h"

// 152: u16 ChannelID
void SendJoinChannel(int ChannelID) try {
    // The casts below would silently cut a larger id: 65537 would go out as channel 1.
    CHECK(In(ChannelID, 0, 0xFFFF), ChannelID);
    SendClientMessage({static_cast<std::uint8_t>(CJOINCHANNEL), static_cast<std::uint8_t>(ChannelID & 0xFF),
                       static_cast<std::uint8_t>(ChannelID >> 8)});
}
PASS_ON(ChannelID)

// 151: no payload
void SendRequestChannels() try { SendClientMessage({static_cast<std::uint8_t>(CREQUESTCHANNELS)}); }
PASS_ON()

// 153: u16 ChannelID
void SendLeaveChannel(int ChannelID) try {
    CHECK(In(ChannelID, 0, 0xFFFF), ChannelID);
    // Low byte first, as when joining: channel 300 goes out as 44, 1.
    SendClientMessage({static_cast<std::uint8_t>(CLEAVECHANNEL), static_cast<std::uint8_t>(ChannelID & 0xFF),
                       static_cast<std::uint8_t>(ChannelID >> 8)});
}
PASS_ON(ChannelID)

// 158: no payload
void SendCloseNPCChannel() try { SendClientMessage({static_cast<std::uint8_t>(CCLOSENPCCHANNEL)}); }
PASS_ON()

// 190: no payload
void SendCancel() try { SendClientMessage({static_cast<std::uint8_t>(CCANCEL)}); }
PASS_ON()
