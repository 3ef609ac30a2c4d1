// The player's messages to the game server, one builder each: walking and turning; moving, using, looking at and
// trading objects; containers and NPC trade; edited texts; talk, channels, the guild message and the party; combat
// tactics, attack and follow; outfit and mount; the VIP list; reports; the quest log; the market and the answers to
// the server's dialogs. Each builder sends at once, as one enciphered frame; none waits for an answer.
//
// Positions are absolute map coordinates x, y, z. An x of NOT_ON_MAP names no field: a y of CONTAINER_POSITION + n
// names container window n (z is then the index in it), any other y an inventory slot (z 0), and a y of 0 an object
// chosen by its type alone, whose data then stands in the stack position.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chat/market_state.h"
#include "net/message_types.h"

constexpr int NOT_ON_MAP = 0xFFFF;
constexpr int CONTAINER_POSITION = 0x40;
// The guild message is kept to this many characters.
constexpr int GUILD_MESSAGE_LENGTH = 255;
// The transaction history and the market history are paged by this many entries.
constexpr int HISTORY_PAGE_SIZE = 16;
// What the browse message sends for the player's own offer history and own current offers.
constexpr int BROWSE_OWN_HISTORY = 0xFFFF;
constexpr int BROWSE_OWN_OFFERS = 0xFFFE;

// Tests install a sender here: each message built (its type byte first, then its fields) goes to it instead of the
// game server. Without one, every message goes out as a frame.
using TClientMessageSender = std::function<void(const std::vector<std::uint8_t>& Message)>;
void SetClientMessageSender(TClientMessageSender Sender);
// Ends the message begun with BeginPacket: to the installed sender, or as an enciphered frame.
void FinishClientMessage();
// The control layer's start: every message goes to the game server as one frame.
void InstallWalkMessageSender();

// The number of the last attack or follow request, which the server's answer to it repeats.
extern std::uint32_t TargetSequenceNumber;
// One request of each kind waits for its answer at a time; the answers' handlers clear these.
extern bool OutfitRequestPending;
extern bool QuestLogRequestPending;
extern int LastRequestedQuestID;  // -1: none outstanding

// Before every manual step and stop: ends chasing the attacked creature (when the player wants chasing to stop on
// a step) and following.
void CancelChaseAndFollow();

// Walking: one queued step goes as the single-step message of its direction, more as one path message.
void SendGoPath();
void SendStopWalking();
void SendTurnNorth();
void SendTurnEast();
void SendTurnSouth();
void SendTurnWest();

// Objects. Position is the stack position (or the index in a container).
void SendEquipObject(int ObjectType, int Data);
// Refused with a status text for an object that cannot be moved.
void SendMoveObject(int x, int y, int z, int ObjectType, int Position, int ToX, int ToY, int ToZ, int Count);
void SendTradeObject(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID);
// Container is the view in which a container this use opens is shown.
void SendUseObject(int x, int y, int z, int ObjectType, int Position, int Container);
void SendUseTwoObjects(int x, int y, int z, int ObjectType1, int Position1, int ToX, int ToY, int ToZ, int ObjectType2,
                       int Position2);
void SendUseOnCreature(int x, int y, int z, int ObjectType, int Position, std::uint32_t CreatureID);
void SendRotateObject(int x, int y, int z, int ObjectType, int Position);
void SendWrapObject(int x, int y, int z, int ObjectType, int Position);
void SendLookAtObject(int x, int y, int z, int ObjectType, int Position);
void SendLookAtCreature(std::uint32_t CreatureID);
void SendBrowseField(int x, int y, int z);

// Containers.
void SendCloseContainer(int Container);
void SendUpContainer(int Container);
void SendSeekInContainer(int Container, int Index);

// NPC trade; the flags are 0 or 1.
void SendLookAtNPCTradeObject(int ObjectType, int Data);
void SendBuyObject(int ObjectType, int Data, int Amount, int IgnoreCapacity, int BuyWithBackpacks);
void SendSellObject(int ObjectType, int Data, int Amount, int KeepEquipped);
void SendCloseNPCTrade();

// Trade with a player. Side: 0 the own offer, 1 the partner's.
void SendLookAtTradeObject(int Side, int Position);
void SendAcceptTrade();
void SendCloseTrade();

// Texts the server asked to edit, echoed with the request's numbers.
void SendEditText(std::uint32_t ObjectNumber, const char* Text);
void SendEditList(int Type, std::uint32_t Identifier, const char* Text);
// The longest edited text one message 137 carries whole.
int LargestEditedText();

// Talk. Each builder takes only its own talk modes.
void SendTalk(int TalkMode, const char* Text);
void SendPrivateTalk(int TalkMode, const char* Addressee, const char* Text);
void SendChannelTalk(int TalkMode, int ChannelID, const char* Text);

// Channels; channel ids are 16 bits.
void SendRequestChannels();
void SendJoinChannel(int ChannelID);
void SendLeaveChannel(int ChannelID);
void SendOpenPrivateChannel(const char* Name);
void SendCreatePrivateChannel();
void SendInviteToChannel(const char* Name, int ChannelID);
void SendExcludeFromChannel(const char* Name, int ChannelID);
void SendCloseNPCChannel();
void SendRequestEditGuildMessage();
void SendGuildMessage(const char* Text);

// Party.
void SendJoinAggression(std::uint32_t CreatureID);
void SendInviteToParty(std::uint32_t CharacterID);
void SendJoinParty(std::uint32_t CharacterID);
void SendRevokePartyInvitation(std::uint32_t CharacterID);
void SendPassPartyLeadership(std::uint32_t CharacterID);
void SendLeaveParty();
void SendSetSharedExperience(bool Enable);

// Combat: the tactics are the preferences' combat settings and the expert PvP mode. CreatureID 0 stops the attack
// or the following.
void SendSetTactics();
void SendAttack(std::uint32_t CreatureID);
void SendFollow(std::uint32_t CreatureID);
void SendCancel();

// Outfit and mount. Colors: head, primary, secondary and detail.
void SendRequestOutfit();
void SendSetOutfit(int PlayerOutfitType, const int* Colors, int Addons, int Mount);
void SendMount(bool Mount);

// The VIP list. Icon 0 to 255.
void SendAddBuddy(const char* Name);
void SendRemoveBuddy(std::uint32_t CharacterID);
void SendEditBuddy(std::uint32_t CharacterID, const char* Description, int Icon, bool NotifyLogin);

// Reports.
enum EBugReportCategory : int { BUG_MAP = 0, BUG_TYPO = 1, BUG_TECHNICAL = 2, BUG_OTHER = 3 };
// The position goes with BUG_MAP only, the two typo texts with BUG_TYPO only.
void SendBugReport(int Category, const char* Text, int x, int y, int z, const char* Typo1, const char* Typo2);
void SendThankYou(std::uint32_t StatementID);
void SendErrorReport(const std::string& Title, const std::string& Date, const std::string& Text,
                     const std::string& Comment);
enum EReportKind : int { REPORT_NAME = 0, REPORT_STATEMENT = 1, REPORT_BOT = 2 };
// Reason is the code of the selected reason, -1 when none is selected. Sends nothing, silently, unless the kind is
// known, a name and a comment are given and a reason is selected. The translation goes with name and statement
// reports, the statement id with statement reports only.
void SendRuleViolationReport(int Kind, int Reason, const char* Name, const char* Comment, const char* Translation,
                             std::uint32_t StatementID);

// The quest log.
void SendRequestQuestLog();
void SendRequestQuestLine(int QuestID);

// The market.
void SendLeaveMarket();
// OfferType: MARKETOFFERTYPE_HISTORY and MARKETOFFERTYPE_OWNOFFER browse the player's own offers whatever the
// object type; MARKETOFFERTYPE_BROWSEOFFER the offers for ObjectType.
void SendBrowseMarket(int OfferType, int ObjectType);
void SendCreateMarketOffer(bool BuyOffer, int ObjectType, int Amount, std::uint32_t PricePerObject, bool Anonymous);
void SendCancelMarketOffer(const TMarketOfferID& OfferID);
void SendAcceptMarketOffer(const TMarketOfferID& OfferID, int Amount);

// The answer to a dialog the server defined: the pressed button's id (255 when there is none) and the choice's.
void SendModalDialogAnswer(std::uint32_t DialogID, int Button, int Choice);
