// Records that the network handlers hand to dialogs through internal messages; the message owns each.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CTextBuffer;

// A record whose type lives in a library above this one; the message queue frees it through the virtual
// destructor.
struct TOwnedRecord {
    virtual ~TOwnedRecord() = default;
};

// A field of the map: internal messages REPORTING (Data1), NEW_MARK (Data1) and EDIT_MARK (Data1).
struct TFieldPosition {
    int X = 0;
    int Y = 0;
    int Z = 0;
};

// Internal message REPORTING (Data2): the speaker and the text of a console line the bug report is about.
struct TReportMessageData {
    std::string Speaker;
    std::string Text;
};

// Internal message LOGIN_WAIT.
struct TWaitingListRecord {
    int Kind = 1;  // 1: waiting for the game server
    int Seconds = 0;
    std::string Text;
};

// Internal message SURVEY_INVITATION.
struct TSurveyInvitation {
    std::uint32_t SurveyID = 0;
    std::string Text;
    std::string Token;         // the player's own token for the survey page
    std::int64_t EndDate = 0;  // seconds since 1970
};

// Internal message SHOW_TEXT.
struct TTextRequest {
    std::uint32_t TextID = 0;
    int ObjectType = 0;
    int MaxLength = 0;
    std::string Author;
    std::string Text;
    std::string Date;
};

// Internal message EDIT_LIST.
struct TListRequest {
    int ListType = 0;
    std::uint32_t ListID = 0;
    std::string Text;
};

// Internal messages OPEN_CHANNEL and OPEN_OWN_CHANNEL: an opened chat channel on its way to the console. The
// channel's text buffer belongs to the chat state.
struct TChannelInfo {
    TChannelInfo(int ChannelID, const std::string& ChannelName, CTextBuffer* TextBuffer);
    const std::string& getParticipant(int Index) const;

    int ChannelID = 0;
    std::string ChannelName;
    std::vector<std::string> m_Participants;
    std::vector<std::string> m_Invitees;
    CTextBuffer* TextBuffer = nullptr;
};

// Internal message SELECT_OUTFIT: what the character may wear and ride, and what it wears now.
struct TOutfitChoice {
    struct TOutfit {
        int Type = 0;
        std::string Name;
        int Addons = 0;
    };
    struct TMount {
        int Type = 0;
        std::string Name;
    };

    int OutfitType = 0;
    int Colors[4] = {};  // head, primary, secondary, detail
    int Addons = 0;
    int Mount = 0;
    std::vector<TOutfit> Outfits;  // in the server's order
    std::vector<TMount> Mounts;
};

// Internal message NPC_OFFER: one ware of a merchant, in an array of them; the NPC trade window owns the array.
struct TNPCTradeWare {
    static constexpr int NAME_LENGTH = 35;  // 34 characters and the terminator

    int ObjectType = 0;
    int Data = 0;  // liquid kind or other subtype
    char Name[NAME_LENGTH] = {};
    std::uint32_t Weight = 0;     // hundredths of an ounce
    std::uint32_t BuyPrice = 0;   // gold the player pays
    std::uint32_t SellPrice = 0;  // gold the player receives
    int Amount = 0;               // pieces the player has; the trade window fills it from the player's goods
    int Line = -1;                // the ware's line in the trade window's list, -1 while not listed
};

// Internal message PLAYER_GOODS: the player's gold and, in an array beside it, what the player owns.
struct TPlayerGoodsSummary {
    int NumberOfGoods = 0;
    std::uint64_t Money = 0;
};

// One of the player's goods, in the array of PLAYER_GOODS (Data2).
struct TNPCTradeGood {
    int ObjectType = 0;
    int Data = 0;  // always 0
    int Amount = 0;
};

// One button or choice of a server dialog: the text shown and the id answered.
struct TServerDialogEntry {
    TServerDialogEntry(std::string Text, std::uint8_t Id) : Text(std::move(Text)), Id(Id) {}
    std::string Text;
    std::uint8_t Id;
};

// Internal message SERVER_MODAL_DIALOG: a dialog the server defined, answered with its id, the chosen button's id
// and the chosen choice's id.
struct TServerDialogRecord {
    std::uint32_t Id = 0;
    std::string Title;
    std::string Text;
    std::vector<TServerDialogEntry> Buttons;  // in the server's order
    std::vector<TServerDialogEntry> Choices;
    std::uint8_t EscapeButtonId = 0;
    std::uint8_t EnterButtonId = 0;
};
