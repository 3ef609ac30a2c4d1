// The chat script for tests: after world entry the server sends one of each chat message the client reads.
#include <string>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/wire_numbers.h"

namespace {
constexpr int PRIVATE = 4;
constexpr int TRADE_CHANNEL = 3, OWN_CHANNEL = 42;

// Writes a STALK message whose middle part depends on the mode: spoken modes carry a position,
// CHANNEL carries the channel id, and PRIVATE carries neither. A field too many or too few would
// shift the text for the reader.
TBytes Statement(std::uint32_t Statement, const char* Speaker, int Level, int Mode, int x, int y, int z,
                 const std::string& Text) {
    TMessageWriter Writer;
    Writer.byte(STALK).quad(Statement).string(Speaker).word(Level).byte(Mode);
    if (Mode == SAY || Mode == WHISPER || Mode == YELL) Writer.word(x).word(y).byte(z);
    // The channel is fixed, so a CHANNEL statement goes to the trade channel whatever the caller
    // has in mind.
    if (Mode == CHANNEL) Writer.word(TRADE_CHANNEL);
    Writer.string(Text);
    return Writer.result();
}

// Serves both SOPENCHANNEL and SOPENOWNCHANNEL. The participant count is taken from the list
// itself, so it agrees with the names written after it.
TBytes ChannelRecord(int Type, int Channel, const char* Name, std::initializer_list<const char*> Participants) {
    TMessageWriter Writer;
    Writer.byte(Type).word(Channel).string(Name).word(static_cast<int>(Participants.size()));
    for (const char* Participant : Participants) Writer.string(Participant);
    Writer.word(0);
    return Writer.result();
}

// Damage and healing: a position, then one value and colour, or two for the modes 23, 24 and 27.
TBytes Numbers(int Mode, int x, int y, int z, const char* Text) {
    TMessageWriter Writer;
    Writer.byte(SMESSAGE).byte(Mode).word(x).word(y).byte(z).quad(12).byte(180);
    if (Mode == 23 || Mode == 24 || Mode == 27) Writer.quad(3).byte(35);
    Writer.string(Text);
    return Writer.result();
}

// For modes that carry nothing but a text; the modes with numbers go through Numbers.
TBytes ServerText(int Mode, const std::string& Text) {
    TMessageWriter Writer;
    Writer.byte(SMESSAGE).byte(Mode).string(Text);
    return Writer.result();
}
}  // namespace

const std::string CHAT_SCRIPT_LONG_TEXT = std::string(600, 'z');

// Appends the messages in a fixed order. Each statement takes the next id from Statements, the
// counter that the session's other talk uses too.
void TGameSession::chatScript(std::vector<TBytes>& Replies) {
    const TDemoCreature& Me = player();
    // The speaker's x is one more than the player's, on the same floor.
    const int x = Me.x + 1, y = Me.y, z = Me.z;
    Replies.push_back(Statement(++Statements, "Walter", 12, SAY, x, y, z, "Nice day."));
    Replies.push_back(Statement(++Statements, "Walter", 12, WHISPER, x, y, z, "Psst."));
    Replies.push_back(Statement(++Statements, "Walter", 12, YELL, x, y, z, "HELLO!"));
    // A private statement has no position on the wire, so the zeros are dropped.
    Replies.push_back(Statement(++Statements, "Bob", 30, PRIVATE, 0, 0, 0, "Are you there?"));
    TMessageWriter Conversation;
    Conversation.byte(SPRIVATECHANNEL).string("Bob");
    Replies.push_back(Conversation.result());
    TMessageWriter Channels;
    // The 2 counts the id and name pairs after it and has to change with them.
    Channels.byte(SCHANNELS).byte(2).word(TRADE_CHANNEL).string("Trade").word(7).string("Help");
    Replies.push_back(Channels.result());
    // The trade channel is opened first, as the statement, the entry of Carla and the closing
    // below all refer to its id.
    Replies.push_back(ChannelRecord(SOPENCHANNEL, TRADE_CHANNEL, "Trade", {"Walter", "Bob"}));
    Replies.push_back(Statement(++Statements, "Walter", 12, CHANNEL, 0, 0, 0, "Selling a shovel."));
    TMessageWriter Entered;
    Entered.byte(SCHANNELEVENT).word(TRADE_CHANNEL).string("Carla").byte(0);
    Replies.push_back(Entered.result());
    TMessageWriter Closed;
    Closed.byte(SCLOSECHANNEL).word(TRADE_CHANNEL);
    Replies.push_back(Closed.result());
    TMessageWriter Editable;
    Editable.byte(174).string("Our guild meets at noon.");
    Replies.push_back(Editable.result());
    Replies.push_back(ChannelRecord(SOPENOWNCHANNEL, OWN_CHANNEL, "Hero's Channel", {"Hero"}));
    // This mode and the two after it carry two pairs of value and colour, 12 with 180 and 3 with
    // 35; the values add up to the 15 in the text.
    Replies.push_back(Numbers(23, x, y, z, "You lose 15 hitpoints."));
    Replies.push_back(Numbers(24, x, y, z, "Walter loses 15 hitpoints."));
    Replies.push_back(Numbers(27, x, y, z, "Walter heals you."));
    Replies.push_back(ServerText(42, "Your offer has been created."));
    Replies.push_back(ServerText(17, CHAT_SCRIPT_LONG_TEXT));
}
