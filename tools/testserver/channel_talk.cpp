// The demo's chat channels: joining opens a channel with a greeting, leaving is logged, and the joined channels
// hear a line now and then.
#include <iterator>
#include <string>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"

namespace {
// Shortest time between two rounds of channel lines, in milliseconds.
constexpr int CHANNEL_TALK_MS = 20000;
constexpr int WIRE_CHANNEL_MODE = 7;  // a statement in a channel, followed by the channel id
constexpr int SPEAKER_LEVEL = 12;

struct TChannelName {
    int ChannelID;
    const char* Name;
};
constexpr TChannelName CHANNEL_NAMES[] = {{0, "Guild"}, {3, "Trade"}, {5, "Game Chat"}, {7, "Help"}};
constexpr const char* CHANNEL_LINES[] = {"Anyone up for a hunt?", "The bridge is open again.",
                                         "Selling a shovel, cheap."};

// An id outside the table still gets a usable name: 42 becomes "Channel 42".
std::string ChannelName(int ChannelID) {
    for (const TChannelName& Entry : CHANNEL_NAMES)
        if (Entry.ChannelID == ChannelID) return Entry.Name;
    return "Channel " + std::to_string(ChannelID);
}

TBytes ChannelStatement(std::uint32_t Statement, int ChannelID, const std::string& Text) {
    TMessageWriter Writer;
    Writer.byte(STALK).quad(Statement).string("Walter").word(SPEAKER_LEVEL).byte(WIRE_CHANNEL_MODE).word(ChannelID);
    Writer.string(Text);
    return Writer.result();
}
}  // namespace

// Joining a channel twice keeps one entry but sends the opening and the greeting again.
void TGameSession::joinChannel(int ChannelID, std::vector<TBytes>& Replies) {
    JoinedChannels.insert(ChannelID);
    const std::string Name = ChannelName(ChannelID);
    TMessageWriter Open;
    // The 1 counts the names that follow, here Walter alone.
    Open.byte(SOPENCHANNEL).word(ChannelID).string(Name).word(1).string("Walter").word(0);
    Replies.push_back(Open.result());
    // Comes after the opening message, so that the client has the channel before a line arrives in
    // it.
    Replies.push_back(ChannelStatement(++Statements, ChannelID, "Welcome to " + Name + "."));
}

void TGameSession::leaveChannel(int ChannelID) {
    JoinedChannels.erase(ChannelID);
}

void TGameSession::channelTalk(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (JoinedChannels.empty() || Now < NextChannelTalkTime) return;
    // Counted from now and not from the missed time, so a late call sends one round and no burst.
    NextChannelTalkTime = Now + CHANNEL_TALK_MS;
    // The three lines take turns, 0, 1, 2, 0; each joined channel gets the same line in a round,
    // under a statement id of its own.
    const char* Line = CHANNEL_LINES[ChannelTalkLine++ % std::size(CHANNEL_LINES)];
    for (int ChannelID : JoinedChannels) Replies.push_back(ChannelStatement(++Statements, ChannelID, Line));
}
