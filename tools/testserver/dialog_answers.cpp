/*
 * Answers the dialog messages and keeps what they change: the writings by object type, and the
 * list. answer reads the message with its own reader and puts any reply into Replies; its result
 * says only whether the message was taken, so on false the caller can go on with other handlers. A
 * writing is shown on use, comes back as edited text, and is shown again with author and date.
 */
#include "tools/testserver/dialog_answers.h"

#include <algorithm>
#include <ctime>

#include "net/message_types.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/wire_numbers.h"

namespace {
constexpr int BOOK_LENGTH = 1024, LETTER_LENGTH = 512;
constexpr int LIST_TYPE = 1;
constexpr std::uint32_t LIST_ID = 4711;
constexpr int NEW_OWN_CHANNEL = 0xFFFF;
// 256 lies above the public channels' 3, 5 and 7, so it cannot be taken for one of them.
constexpr int PRIVATE_CHANNEL_ID = 0x100;

struct TPublicChannel {
    int ChannelID;
    const char* Name;
};
constexpr TPublicChannel PUBLIC_CHANNELS[] = {
    {3, "Trade"}, {5, "Game Chat"}, {7, "Help"}, {NEW_OWN_CHANNEL, "Private Chat Channel"}};

bool IsWriting(int Type) { return Type == DEMO_BOOK || Type == DEMO_LETTER; }

std::string Today() {
    const std::time_t Now = std::time(nullptr);
    char Text[32] = {};
    std::strftime(Text, sizeof(Text), "%b %d %Y", std::localtime(&Now));
    return Text;
}
}  // namespace

// The reference points at the stored writing, so it shows a later edit; an unwritten one gives the
// shared empty string.
const std::string& TDialogAnswers::text(int ObjectType) const {
    static const std::string None;
    const auto Entry = Writings.find(ObjectType);
    return Entry == Writings.end() ? None : Entry->second.Text;
}

TBytes TDialogAnswers::showText(int ObjectType) const {
    const auto Entry = Writings.find(ObjectType);
    // An object not yet written on is shown with empty text, author and date.
    const TWriting Writing = Entry == Writings.end() ? TWriting() : Entry->second;
    TMessageWriter Writer;
    // The object's type is also the text's id: one book and one letter.
    Writer.byte(SEDITTEXT).quad(ObjectType).word(ObjectType).byte(NO_MARK);
    Writer.word(ObjectType == DEMO_BOOK ? BOOK_LENGTH : LETTER_LENGTH);
    Writer.string(Writing.Text).string(Writing.Author).string(Writing.Date);
    return Writer.result();
}

TBytes TDialogAnswers::list() const {
    TMessageWriter Writer;
    Writer.byte(SEDITLIST).byte(LIST_TYPE).quad(LIST_ID).string(List);
    return Writer.result();
}

bool TDialogAnswers::answer(const TBytes& Message, const TDemoMap& Map, TDemoCreature& Player,
                            std::vector<TBytes>& Replies) {
    TMessageReader Reader(Message);
    switch (Reader.byte()) {
        case CUSEOBJECT: {
            const int x = Reader.word(), y = Reader.word(), z = Reader.byte();
            const int Type = Reader.word();
            // False passes the use on to the session's own handling, where other objects are used.
            if (x == NOT_ON_MAP || !IsWriting(Type)) return false;
            const auto& Stack = Map.field(x, y, z);
            if (std::none_of(Stack.begin(), Stack.end(),
                             [Type](const TDemoObject& Object) { return Object.Type == Type; }))
                return false;
            Replies.push_back(showText(Type));
            return true;
        }
        case CEDITTEXT: {
            // showText sent the object type as the text's id, so the id that comes back is the
            // type.
            const int Type = static_cast<int>(Reader.quad());
            const std::string Text = Reader.string();
            if (!IsWriting(Type)) return true;
            // The book is written once.
            if (Type == DEMO_BOOK && !text(Type).empty()) return true;
            Writings[Type] = {Text, Player.Name, Today()};
            return true;
        }
        case CEDITLIST:
            // The list's type and id are stepped over to reach the text.
            Reader.byte();
            Reader.quad();
            List = Reader.string();
            return true;
        case CSETOUTFIT: {
            // Only the two outfits offered are worn; anything else is let go.
            const int Outfit = Reader.word();
            // Checked before anything is changed, so a refused outfit leaves the player as he was.
            if (Outfit != DEMO_OUTFIT_CITIZEN && Outfit != DEMO_OUTFIT_WANDERER) return true;
            Player.Outfit = Outfit;
            for (int& Colour : Player.Colours) Colour = Reader.byte();
            Player.Addons = Reader.byte();
            // The mount is only echoed: the creature record has no place for it.
            const int Mount = Reader.word();
            TMessageWriter Writer;
            Writer.byte(SCREATUREOUTFIT).quad(Player.ID).word(Player.Outfit);
            for (int Colour : Player.Colours) Writer.byte(Colour);
            Writer.byte(Player.Addons).word(Mount);
            Replies.push_back(Writer.result());
            return true;
        }
        case CREQUESTCHANNELS: {
            TMessageWriter Writer;
            Writer.byte(SCHANNELS).byte(static_cast<int>(std::size(PUBLIC_CHANNELS)));
            for (const TPublicChannel& Channel : PUBLIC_CHANNELS) Writer.word(Channel.ChannelID).string(Channel.Name);
            Replies.push_back(Writer.result());
            return true;
        }
        case CCREATEPRIVATECHANNEL: {
            TMessageWriter Writer;
            Writer.byte(SOPENOWNCHANNEL).word(PRIVATE_CHANNEL_ID).string(Player.Name + "'s Channel");
            Writer.word(1).string(Player.Name).word(0);
            Replies.push_back(Writer.result());
            return true;
        }
        case CINVITETOCHANNEL:
            // The name is only echoed; no list of invited players is kept here.
            Replies.push_back(InformationMessage(Reader.string() + " has been invited."));
            return true;
        case CEXCLUDEFROMCHANNEL:
            Replies.push_back(InformationMessage(Reader.string() + " has been excluded."));
            return true;
        default:
            return false;
    }
}
