#include "net/client_messages.h"

#include <string>
#include <utility>

#include "appstate/preferences.h"
#include "appstate/quest_log.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "net/effect_handlers.h"
#include "net/frame.h"
#include "world/object_types.h"
#include "world/player.h"
#include "world/player_walk.h"

std::uint32_t TargetSequenceNumber = 0;
bool OutfitRequestPending = false;
bool QuestLogRequestPending = false;
int LastRequestedQuestID = -1;

namespace {
constexpr int FLAG_UNMOVABLE = 13;
// The fields' sizes, for the room a text leaves to what follows it.
constexpr int BYTE_SIZE = 1;
constexpr int WORD_SIZE = 2;
constexpr int DWORD_SIZE = 4;
constexpr int POSITION_SIZE = 5;
constexpr int CLIENT_MESSAGES_STRING_COUNT_SIZE = 2;
constexpr int NO_REASON = -1;
constexpr int STEP_CODE_COUNT = 8;

TClientMessageSender MessageSender;

// Indexed by step code; 0 for codes without a message.
constexpr int SINGLE_STEP_MESSAGES[STEP_CODE_COUNT + 1] = {
    0, CGOEAST, CGONORTHEAST, CGONORTH, CGONORTHWEST, CGOWEST, CGOSOUTHWEST, CGOSOUTH, CGOSOUTHEAST};

// Every message ends here: to the installed sender, or as an enciphered frame.
void Finish() {
    if (MessageSender) {
        MessageSender(GetPacketPayload());
        return;
    }
    SendPacket(true);
}

void SendEmpty(int Type) {
    BeginPacket(Type);
    Finish();
}

void SendDWord(int Type, std::uint32_t Value) {
    BeginPacket(Type);
    PutDWord(static_cast<int>(Value));
    Finish();
}

void SendText(int Type, const char* Text) {
    BeginPacket(Type);
    PutCutString(Text, 0);
    Finish();
}

void PutPosition(int x, int y, int z) {
    PutWord(x);
    PutWord(y);
    PutByte(z);
}

// The object as the server finds it: its place, its type and its place in the stack or container.
void PutObject(int x, int y, int z, int ObjectType, int Position) {
    PutPosition(x, y, z);
    PutWord(ObjectType);
    PutByte(Position);
}

void SendObject(int Type, int x, int y, int z, int ObjectType, int Position) {
    BeginPacket(Type);
    PutObject(x, y, z, ObjectType, Position);
    Finish();
}

void DropStepsFrom(int x) {
    if (x != NOT_ON_MAP) ClearPlayerStepQueue();
}

void SendTarget(int Type, std::uint32_t CreatureID) {
    if (CreatureID != 0) ClearPlayerStepQueue();
    ++TargetSequenceNumber;
    BeginPacket(Type);
    PutDWord(static_cast<int>(CreatureID));
    PutDWord(static_cast<int>(TargetSequenceNumber));
    Finish();
}

void BeginTalk(int TalkMode, int ChannelID) {
    BeginPacket(CTALK);
    PutByte(TalkModeToChatMessageMode(TalkMode, ChannelID));
}

void SendNamedChannel(int Type, const char* Name, int ChannelID) {
    CHECK_AS(Name != nullptr, "Name!=NULL");
    BeginPacket(Type);
    PutCutString(Name, WORD_SIZE);
    PutWord(ChannelID);
    Finish();
}

bool Given(const char* Text) { return Text != nullptr && Text[0] != '\0'; }
}  // namespace

void SetClientMessageSender(TClientMessageSender Sender) { MessageSender = std::move(Sender); }

void FinishClientMessage() { Finish(); }

void InstallWalkMessageSender() { SetClientMessageSender(nullptr); }

void CancelChaseAndFollow() try {
    if (Preferences.AutoChaseOff && AttackTargetID != 0 && Preferences.ChaseMode != 0) {
        Preferences.ChaseMode = 0;
        SendSetTactics();
    }
    if (FollowTargetID != 0) {
        FollowTargetID = 0;
        AttackTargetID = 0;
        SendFollow(0);
    }
}
PASS_ON()

// 100: u8 Steps, Steps x u8 step code; 101 to 109 but 105: one step, no fields
void SendGoPath() try {
    CancelChaseAndFollow();
    const int Steps = PlayerStepCount;
    CHECK_AS(Steps > 0, "Steps>0", Steps);
    if (Steps == 1) {
        const int Code = GetPlayerStep(0);
        if (!In(Code, 1, STEP_CODE_COUNT)) return;
        SendEmpty(SINGLE_STEP_MESSAGES[Code]);
        return;
    }
    BeginPacket(CGOPATH);
    PutByte(Steps);
    for (int Index = 0; Index < Steps; ++Index) PutByte(GetPlayerStep(Index));
    Finish();
}
PASS_ON()

void SendStopWalking() try {
    CancelChaseAndFollow();
    SendEmpty(CSTOPWALKING);
}
PASS_ON()

void SendTurnNorth() try { SendEmpty(CTURNNORTH); }
PASS_ON()

void SendTurnEast() try { SendEmpty(CTURNEAST); }
PASS_ON()

void SendTurnSouth() try { SendEmpty(CTURNSOUTH); }
PASS_ON()

void SendTurnWest() try { SendEmpty(CTURNWEST); }
PASS_ON()

// 119: u16 ObjectType, u8 Data
void SendEquipObject(int ObjectType, int Data) try {
    BeginPacket(CEQUIPOBJECT);
    PutWord(ObjectType);
    PutByte(Data);
    Finish();
}
PASS_ON(ObjectType, Data)

// 120: position, u16 ObjectType, u8 stack position, position, u8 Count
void SendMoveObject(int x, int y, int z, int ObjectType, int Position, int ToX, int ToY, int ToZ, int Count) try {
    if (GetObjectFlag(ObjectType, FLAG_UNMOVABLE)) {
        SetStatusMessage("You cannot move this object.");
        return;
    }
    DropStepsFrom(x);
    BeginPacket(CMOVEOBJECT);
    PutObject(x, y, z, ObjectType, Position);
    PutPosition(ToX, ToY, ToZ);
    PutByte(Count);
    Finish();
}
PASS_ON(Position, ObjectType)

// 125: position, u16 ObjectType, u8 stack position, u32 CreatureID
void SendTradeObject(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID) try {
    ClearPlayerStepQueue();
    BeginPacket(CTRADEOBJECT);
    PutObject(x, y, z, ObjectType, Position);
    PutDWord(static_cast<int>(CreatureID));
    Finish();
}
PASS_ON(Position, ObjectType)

// 130: position, u16 ObjectType, u8 stack position, u8 container view id
void SendUseObject(int x, int y, int z, int ObjectType, int Position, int Container) try {
    DropStepsFrom(x);
    BeginPacket(CUSEOBJECT);
    PutObject(x, y, z, ObjectType, Position);
    PutByte(Container);
    Finish();
}
PASS_ON(Position, ObjectType)

// 131: position, u16 ObjectType1, u8 stack position, position, u16 ObjectType2, u8 stack position
void SendUseTwoObjects(int x, int y, int z, int ObjectType1, int Position1, int ToX, int ToY, int ToZ, int ObjectType2,
                       int Position2) try {
    if (x != NOT_ON_MAP || ToX != NOT_ON_MAP) ClearPlayerStepQueue();
    BeginPacket(CUSETWOOBJECTS);
    PutObject(x, y, z, ObjectType1, Position1);
    PutObject(ToX, ToY, ToZ, ObjectType2, Position2);
    Finish();
}
PASS_ON(ObjectType1, ObjectType2)

// 132: position, u16 ObjectType, u8 stack position, u32 CreatureID
void SendUseOnCreature(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID) try {
    ClearPlayerStepQueue();
    BeginPacket(CUSEONCREATURE);
    PutObject(x, y, z, ObjectType, Position);
    PutDWord(static_cast<int>(CreatureID));
    Finish();
}
PASS_ON(Position, ObjectType)

// 133: position, u16 ObjectType, u8 stack position
void SendRotateObject(int x, int y, int z, int ObjectType, int Position) try {
    SendObject(CROTATEOBJECT, x, y, z, ObjectType, Position);
}
PASS_ON(Position, ObjectType)

// 139: position, u16 ObjectType, u8 stack position
void SendWrapObject(int x, int y, int z, int ObjectType, int Position) try {
    DropStepsFrom(x);
    SendObject(CWRAPOBJECT, x, y, z, ObjectType, Position);
}
PASS_ON(Position, ObjectType)

// 140: position, u16 ObjectType, u8 stack position
void SendLookAtObject(int x, int y, int z, int ObjectType, int Position) try {
    SendObject(CLOOKATOBJECT, x, y, z, ObjectType, Position);
}
PASS_ON(Position, ObjectType)

// 141: u32 CreatureID
void SendLookAtCreature(std::uint32_t CreatureID) try { SendDWord(CLOOKATCREATURE, CreatureID); }
PASS_ON(CreatureID)

// 203: position
void SendBrowseField(int x, int y, int z) try {
    BeginPacket(CBROWSEFIELD);
    PutPosition(x, y, z);
    Finish();
}
PASS_ON(x, y)

// 135: u8 Container
void SendCloseContainer(int Container) try {
    BeginPacket(CCLOSECONTAINER);
    PutByte(Container);
    Finish();
}
PASS_ON(Container)

// 136: u8 Container
void SendUpContainer(int Container) try {
    BeginPacket(CUPCONTAINER);
    PutByte(Container);
    Finish();
}
PASS_ON(Container)

// 204: u8 Container, u16 index of the first object shown
void SendSeekInContainer(int Container, int Index) try {
    BeginPacket(CSEEKINCONTAINER);
    PutByte(Container);
    PutWord(Index);
    Finish();
}
PASS_ON(Container, Index)

// 121: u16 ObjectType, u8 Data
void SendLookAtNPCTradeObject(int ObjectType, int Data) try {
    BeginPacket(CLOOKATNPCTRADEOBJECT);
    PutWord(ObjectType);
    PutByte(Data);
    Finish();
}
PASS_ON(ObjectType, Data)

// 122: u16 ObjectType, u8 Data, u8 Amount, u8 IgnoreCapacity, u8 BuyWithBackpacks
void SendBuyObject(int ObjectType, int Data, int Amount, int IgnoreCapacity, int BuyWithBackpacks) try {
    BeginPacket(CBUYOBJECT);
    PutWord(ObjectType);
    PutByte(Data);
    PutByte(Amount);
    PutByte(IgnoreCapacity);
    PutByte(BuyWithBackpacks);
    Finish();
}
PASS_ON(ObjectType, Amount)

// 123: u16 ObjectType, u8 Data, u8 Amount, u8 KeepEquipped
void SendSellObject(int ObjectType, int Data, int Amount, int KeepEquipped) try {
    BeginPacket(CSELLOBJECT);
    PutWord(ObjectType);
    PutByte(Data);
    PutByte(Amount);
    PutByte(KeepEquipped);
    Finish();
}
PASS_ON(ObjectType, Amount)

void SendCloseNPCTrade() try { SendEmpty(CCLOSENPCTRADE); }
PASS_ON()

// 126: u8 Side, u8 Position
void SendLookAtTradeObject(int Side, int Position) try {
    BeginPacket(CLOOKATTRADEOBJECT);
    PutByte(Side);
    PutByte(Position);
    Finish();
}
PASS_ON(Side, Position)

void SendAcceptTrade() try { SendEmpty(CACCEPTTRADE); }
PASS_ON()

void SendCloseTrade() try { SendEmpty(CCLOSETRADE); }
PASS_ON()

// 137: u32 ObjectNumber, string Text. The server may allow a text longer than a frame holds: it is cut.
void SendEditText(std::uint32_t ObjectNumber, const char* Text) try {
    CHECK_AS(Text != nullptr, "Text != NULL");
    BeginPacket(CEDITTEXT);
    PutDWord(static_cast<int>(ObjectNumber));
    PutCutString(Text, 0);
    Finish();
}
PASS_ON(ObjectNumber)

int LargestEditedText() { return LargestFreeText(4); }

// 138: u8 Type, u32 Identifier, string Text
void SendEditList(int Type, std::uint32_t Identifier, const char* Text) try {
    CHECK_AS(Text != nullptr, "Text != NULL");
    BeginPacket(CEDITLIST);
    PutByte(Type);
    PutDWord(static_cast<int>(Identifier));
    PutCutString(Text, 0);
    Finish();
}
PASS_ON(Type, Identifier)

// 150: u8 mode, string Text
void SendTalk(int TalkMode, const char* Text) try {
    CHECK_AS((TalkMode == TALK_SAY) || (TalkMode == TALK_WHISPER) || (TalkMode == TALK_YELL) ||
                 (TalkMode == TALK_TO_NPC) || (TalkMode == TALK_GAMEMASTER_BROADCAST),
             "(TalkMode == TALK_SAY) || (TalkMode == TALK_WHISPER) || (TalkMode == TALK_YELL) || "
             "(TalkMode == TALK_TO_NPC) || (TalkMode == TALK_GAMEMASTER_BROADCAST)",
             TalkMode);
    CHECK_AS(Text != nullptr, "Text != NULL");
    BeginTalk(TalkMode, 0);
    PutCutString(Text, 0);
    Finish();
}
PASS_ON(TalkMode)

// 150: u8 mode, string Addressee, string Text
void SendPrivateTalk(int TalkMode, const char* Addressee, const char* Text) try {
    CHECK_AS((TalkMode == TALK_PRIVATE_MESSAGE) || (TalkMode == TALK_GAMEMASTER_MESSAGE),
             "(TalkMode == TALK_PRIVATE_MESSAGE) || (TalkMode == TALK_GAMEMASTER_MESSAGE)", TalkMode);
    CHECK_AS(Addressee != nullptr, "Addressee != NULL");
    CHECK_AS(Text != nullptr, "Text != NULL");
    BeginTalk(TalkMode, 0);
    PutCutString(Addressee, CLIENT_MESSAGES_STRING_COUNT_SIZE);
    PutCutString(Text, 0);
    Finish();
}
PASS_ON(TalkMode)

// 150: u8 mode, u16 ChannelID, string Text
void SendChannelTalk(int TalkMode, int ChannelID, const char* Text) try {
    CHECK_AS((TalkMode == TALK_CHANNEL_CALL) || (TalkMode == TALK_CHANNEL_MESSAGE) ||
                 (TalkMode == TALK_GAMEMASTER_CHANNELCALL),
             "(TalkMode == TALK_CHANNEL_CALL) || (TalkMode == TALK_CHANNEL_MESSAGE) || "
             "(TalkMode == TALK_GAMEMASTER_CHANNELCALL)",
             TalkMode);
    CHECK_AS(Text != nullptr, "Text != NULL");
    BeginTalk(TalkMode, ChannelID);
    PutWord(ChannelID);
    PutCutString(Text, 0);
    Finish();
}
PASS_ON(TalkMode, ChannelID)

void SendRequestChannels() try { SendEmpty(CREQUESTCHANNELS); }
PASS_ON()

// 152: u16 ChannelID
void SendJoinChannel(int ChannelID) try {
    CHECK(In(ChannelID, 0, 0xFFFF), ChannelID);
    BeginPacket(CJOINCHANNEL);
    PutWord(ChannelID);
    Finish();
}
PASS_ON(ChannelID)

// 153: u16 ChannelID
void SendLeaveChannel(int ChannelID) try {
    BeginPacket(CLEAVECHANNEL);
    PutWord(ChannelID);
    Finish();
}
PASS_ON(ChannelID)

// 154: string player name
void SendOpenPrivateChannel(const char* Name) try {
    CHECK_AS(Name != nullptr, "Name!=NULL");
    SendText(COPENPRIVATECHANNEL, Name);
}
PASS_ON()

void SendCreatePrivateChannel() try { SendEmpty(CCREATEPRIVATECHANNEL); }
PASS_ON()

// 171: string player name, u16 channel id
void SendInviteToChannel(const char* Name, int ChannelID) try { SendNamedChannel(CINVITETOCHANNEL, Name, ChannelID); }
PASS_ON(ChannelID)

// 172: string player name, u16 channel id
void SendExcludeFromChannel(const char* Name, int ChannelID) try {
    SendNamedChannel(CEXCLUDEFROMCHANNEL, Name, ChannelID);
}
PASS_ON(ChannelID)

void SendCloseNPCChannel() try { SendEmpty(CCLOSENPCCHANNEL); }
PASS_ON()

void SendRequestEditGuildMessage() try { SendEmpty(CREQUESTEDITGUILDMESSAGE); }
PASS_ON()

// 156: string Text, at most GUILD_MESSAGE_LENGTH characters
void SendGuildMessage(const char* Text) try {
    CHECK_AS(Text != nullptr, "Text != NULL");
    const std::string Kept = std::string(Text).substr(0, GUILD_MESSAGE_LENGTH);
    SendText(CGUILDMESSAGE, Kept.c_str());
}
PASS_ON()

// 142: u32 CreatureID
void SendJoinAggression(std::uint32_t CreatureID) try { SendDWord(CJOINAGGRESSION, CreatureID); }
PASS_ON(CreatureID)

// 163: u32 CharacterID
void SendInviteToParty(std::uint32_t CharacterID) try { SendDWord(CINVITETOPARTY, CharacterID); }
PASS_ON(CharacterID)

// 164: u32 CharacterID of the inviting leader
void SendJoinParty(std::uint32_t CharacterID) try { SendDWord(CJOINPARTY, CharacterID); }
PASS_ON(CharacterID)

// 165: u32 CharacterID
void SendRevokePartyInvitation(std::uint32_t CharacterID) try { SendDWord(CREVOKEPARTYINVITATION, CharacterID); }
PASS_ON(CharacterID)

// 166: u32 CharacterID
void SendPassPartyLeadership(std::uint32_t CharacterID) try { SendDWord(CPASSPARTYLEADERSHIP, CharacterID); }
PASS_ON(CharacterID)

void SendLeaveParty() try { SendEmpty(CLEAVEPARTY); }
PASS_ON()

// 168: u32 Enable, 1 or 0
void SendSetSharedExperience(bool Enable) try { SendDWord(CSHAREDEXPERIENCE, Enable ? 1 : 0); }
PASS_ON(Enable)

// 160: u8 AttackMode, u8 ChaseMode, u8 SecureMode, u8 PvP mode
void SendSetTactics() try {
    BeginPacket(CSETTACTICS);
    PutByte(Preferences.AttackMode);
    PutByte(Preferences.ChaseMode);
    PutByte(Preferences.SecureMode ? 1 : 0);
    PutByte(ExpertPvPMode);
    Finish();
}
PASS_ON(Preferences.AttackMode, Preferences.ChaseMode)

// 161: u32 CreatureID, u32 TargetSequenceNumber
void SendAttack(std::uint32_t CreatureID) try { SendTarget(CATTACK, CreatureID); }
PASS_ON(CreatureID)

// 162: u32 CreatureID, u32 TargetSequenceNumber
void SendFollow(std::uint32_t CreatureID) try { SendTarget(CFOLLOW, CreatureID); }
PASS_ON(CreatureID)

void SendCancel() try { SendEmpty(CCANCEL); }
PASS_ON()

void SendRequestOutfit() try {
    if (OutfitRequestPending) return;
    OutfitRequestPending = true;
    SendEmpty(CREQUESTOUTFIT);
}
PASS_ON()

// 211: u16 PlayerOutfitType, u8 head, primary, secondary and detail colours, u8 addons, u16 mount
void SendSetOutfit(int PlayerOutfitType, const int* Colors, int Addons, int Mount) try {
    CHECK_AS(Colors != nullptr, "Colors!=NULL");
    BeginPacket(CSETOUTFIT);
    PutWord(PlayerOutfitType);
    for (int Index = 0; Index < 4; ++Index) PutByte(Colors[Index] & 0xFF);
    PutByte(Addons);
    PutWord(Mount);
    Finish();
}
PASS_ON(PlayerOutfitType)

// 212: u8 1 mount, 0 dismount
void SendMount(bool Mount) try {
    BeginPacket(CMOUNT);
    PutByte(Mount ? 1 : 0);
    Finish();
}
PASS_ON(Mount)

// 220: string Name
void SendAddBuddy(const char* Name) try {
    CHECK_AS(Name != nullptr, "Name!=NULL");
    SendText(CADDBUDDY, Name);
}
PASS_ON()

// 221: u32 CharacterID
void SendRemoveBuddy(std::uint32_t CharacterID) try { SendDWord(CREMOVEBUDDY, CharacterID); }
PASS_ON(CharacterID)

// 222: u32 CharacterID, string description, u32 icon, u8 notify at login
void SendEditBuddy(std::uint32_t CharacterID, const char* Description, int Icon, bool NotifyLogin) try {
    CHECK_AS(Description != nullptr, "Description!=NULL");
    BeginPacket(CEDITBUDDY);
    PutDWord(static_cast<int>(CharacterID));
    PutCutString(Description, DWORD_SIZE + BYTE_SIZE);
    PutDWord(Icon & 0xFF);
    PutByte(NotifyLogin ? 1 : 0);
    Finish();
}
PASS_ON(CharacterID)

// 230: u8 category, string Text, then a position for BUG_MAP, two strings for BUG_TYPO
void SendBugReport(int Category, const char* Text, int x, int y, int z, const char* Typo1, const char* Typo2) try {
    CHECK_AS(Text != nullptr, "Text != NULL");
    const bool Typo = Category == BUG_TYPO;
    if (Typo) CHECK_AS(Typo1 != nullptr && Typo2 != nullptr, "Typo1 != NULL && Typo2 != NULL");
    BeginPacket(CBUGREPORT);
    PutByte(Category);
    PutCutString(Text, Category == BUG_MAP ? POSITION_SIZE : Typo ? 2 * CLIENT_MESSAGES_STRING_COUNT_SIZE : 0);
    if (Category == BUG_MAP) PutPosition(x, y, z);
    if (Typo) {
        PutCutString(Typo1, CLIENT_MESSAGES_STRING_COUNT_SIZE);
        PutCutString(Typo2, 0);
    }
    Finish();
}
PASS_ON(Category)

// 231: u32 statement id
void SendThankYou(std::uint32_t StatementID) try { SendDWord(CTHANKYOU, StatementID); }
PASS_ON(StatementID)

// 232: string Title, string Date, string text, string Comment
void SendErrorReport(const std::string& Title, const std::string& Date, const std::string& Text,
                     const std::string& Comment) try {
    BeginPacket(CERRORFILEENTRY);
    PutCutString(Title.c_str(), 3 * CLIENT_MESSAGES_STRING_COUNT_SIZE);
    PutCutString(Date.c_str(), 2 * CLIENT_MESSAGES_STRING_COUNT_SIZE);
    PutCutString(Text.c_str(), CLIENT_MESSAGES_STRING_COUNT_SIZE);
    PutCutString(Comment.c_str(), 0);
    Finish();
}
PASS_ON()

// 242: u8 kind, u8 reason, string name, string comment; then for a name report string translation, for a statement
// report string translation and u32 statement id
void SendRuleViolationReport(int Kind, int Reason, const char* Name, const char* Comment, const char* Translation,
                             std::uint32_t StatementID) try {
    if (!In(Kind, REPORT_NAME, REPORT_BOT) || !Given(Name) || Reason == NO_REASON || !Given(Comment)) return;
    const bool WithTranslation = Kind != REPORT_BOT;
    const int Tail = Kind == REPORT_STATEMENT ? DWORD_SIZE : 0;
    BeginPacket(CRULEVIOLATIONREPORT);
    PutByte(Kind);
    PutByte(Reason);
    PutCutString(
        Name, 2 * CLIENT_MESSAGES_STRING_COUNT_SIZE + (WithTranslation ? CLIENT_MESSAGES_STRING_COUNT_SIZE : 0) + Tail);
    PutCutString(Comment, (WithTranslation ? CLIENT_MESSAGES_STRING_COUNT_SIZE : 0) + Tail);
    if (WithTranslation) PutCutString(Translation != nullptr ? Translation : "", Tail);
    if (Kind == REPORT_STATEMENT) PutDWord(static_cast<int>(StatementID));
    Finish();
}
PASS_ON(Kind, Reason)

void SendRequestQuestLog() try {
    if (QuestLogRequestPending) return;
    QuestLogRequestPending = true;
    ClearQuestLines();
    SendEmpty(CREQUESTQUESTLOG);
}
PASS_ON()

// 241: u16 quest id
void SendRequestQuestLine(int QuestID) try {
    if (QuestID == LastRequestedQuestID) return;
    LastRequestedQuestID = QuestID;
    ClearQuestFlags();
    BeginPacket(CREQUESTQUESTLINE);
    PutWord(QuestID);
    Finish();
}
PASS_ON(QuestID)

void SendLeaveMarket() try { SendEmpty(CLEAVEMARKET); }
PASS_ON()

// 245: u16 BROWSE_OWN_HISTORY, BROWSE_OWN_OFFERS or the object type
void SendBrowseMarket(int OfferType, int ObjectType) try {
    CHECK_AS((OfferType != MARKETOFFERTYPE_BROWSEOFFER) || (ObjectType > 0),
             "(OfferType != MARKETOFFERTYPE_BROWSEOFFER) || (ObjectType > 0)", ObjectType);
    int Temp = ObjectType;
    if (OfferType == MARKETOFFERTYPE_HISTORY) Temp = BROWSE_OWN_HISTORY;
    if (OfferType == MARKETOFFERTYPE_OWNOFFER) Temp = BROWSE_OWN_OFFERS;
    CHECK_AS(Temp != 0, "Temp != 0", OfferType);
    BeginPacket(CBROWSEMARKET);
    PutWord(Temp);
    Finish();
}
PASS_ON(OfferType, ObjectType)

// 246: u8 0 buy or 1 sell, u16 ObjectType, u16 Amount, u32 PricePerObject, u8 anonymous
void SendCreateMarketOffer(bool BuyOffer, int ObjectType, int Amount, std::uint32_t PricePerObject,
                           bool Anonymous) try {
    CHECK_AS(ObjectType > 0, "ObjectType > 0", ObjectType);
    CHECK_AS(Amount != 0, "Amount != 0", Amount);
    CHECK_AS(PricePerObject != 0, "PricePerObject != 0");
    BeginPacket(CCREATEMARKETOFFER);
    PutByte(BuyOffer ? 0 : 1);
    PutWord(ObjectType);
    PutWord(Amount);
    PutDWord(static_cast<int>(PricePerObject));
    PutByte(Anonymous ? 1 : 0);
    Finish();
}
PASS_ON(ObjectType, Amount)

// 247: u32 time stamp, u16 counter
void SendCancelMarketOffer(const TMarketOfferID& OfferID) try {
    CHECK_AS(!OfferID.isNull(), "!OfferID.isNull()");
    BeginPacket(CCANCELMARKETOFFER);
    PutDWord(static_cast<int>(OfferID.Timestamp));
    PutWord(OfferID.Counter);
    Finish();
}
PASS_ON(OfferID.Timestamp, OfferID.Counter)

// 248: u32 time stamp, u16 counter, u16 Amount
void SendAcceptMarketOffer(const TMarketOfferID& OfferID, int Amount) try {
    CHECK_AS(!OfferID.isNull(), "!OfferID.isNull()");
    CHECK_AS(Amount > 0, "Amount > 0", Amount);
    BeginPacket(CACCEPTMARKETOFFER);
    PutDWord(static_cast<int>(OfferID.Timestamp));
    PutWord(OfferID.Counter);
    PutWord(Amount);
    Finish();
}
PASS_ON(OfferID.Timestamp, Amount)

// 249: u32 dialog id, u8 button id, u8 choice id
void SendModalDialogAnswer(std::uint32_t DialogID, int Button, int Choice) try {
    BeginPacket(CMODALDIALOGANSWER);
    PutDWord(static_cast<int>(DialogID));
    PutByte(Button);
    PutByte(Choice);
    Finish();
}
PASS_ON(DialogID, Button)
