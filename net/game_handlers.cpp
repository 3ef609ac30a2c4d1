/*
 * Takes the messages of a game connection one by one from the frame reader and runs the functions
 * the table names for their type. ReadGameMessages loops until no complete frame is left, and
 * DispatchGameMessage runs a row's Before hook, its handler and its After hook, in that order.
 * Hooks and handlers take no arguments, so a row's functions pass values on through the file's
 * variables, such as the login challenge. The After hook is skipped and the loop stops once a
 * handler has ended or replaced the connection.
 */
#include "net/game_handlers.h"

#include <cstdint>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "net/account.h"
#include "net/buddy_handlers.h"
#include "net/connection_state.h"
#include "net/container_handlers.h"
#include "net/effect_handlers.h"
#include "net/frame.h"
#include "net/game_login.h"
#include "net/client_messages.h"
#include "net/keep_alive.h"
#include "net/login.h"
#include "net/map_data.h"
#include "net/map_handlers.h"
#include "net/outfit_quest_handlers.h"
#include "net/market_handlers.h"
#include "net/packet_dispatch.h"
#include "net/player_handlers.h"
#include "net/player_socket.h"
#include "net/session_hooks.h"
#include "net/store_handlers.h"
#include "net/stored_error_reports.h"
#include "net/talk_handlers.h"
#include "world/creature.h"
#include "world/object_types.h"

// GetReadyForWorld loads whichever of the two is still false, the object types first.
bool ObjectTypesLoadedForGame = false;
bool SpritesLoadedForGame = false;

void LoadObjectTypesForGame() try {
    InitObjectTypes();
    // Set after the load has returned, so a load that throws is tried again on the next entry into
    // the pending state.
    ObjectTypesLoadedForGame = true;
    // Types of an update may name sprites the file in use lacks, and an update of the sprite file may follow: the
    // pair is decided by that file's next load, which must then come before the world is drawn.
    if (!SpriteFileHoldsObjectTypeSprites()) SpritesLoadedForGame = false;
}
PASS_ON()

namespace {
// Set by the Before hook and read by the After hook of the same message: true when the state was
// DEAD_PENDING as the message arrived.
bool PendingAfterDeath = false;
std::uint32_t ChallengeTimestamp = 0;
std::uint8_t ChallengeRandomNumber = 0;

void EnterPendingState() {
    PendingAfterDeath = GetConnectionState() == DEAD_PENDING;
    if (!PendingAfterDeath) SetConnectionState(CONNECTED_PENDING);
}

// After a death nothing is loaded or sent here. Otherwise the order matters: loading the object
// types can clear SpritesLoadedForGame, so the sprites are tested after it, and both are ready
// before SendEnterWorld asks for the world.
void GetReadyForWorld() {
    if (PendingAfterDeath) return;
    SendStoredErrorReports();
    if (!ObjectTypesLoadedForGame) LoadObjectTypesForGame();
    if (!SpritesLoadedForGame) {
        ResetGraphicsCaches();
        SpritesLoadedForGame = true;
    }
    SendEnterWorld();
    for (const int Channel : Preferences.OpenChannel) SendJoinChannel(Channel);
}

void BeginRunningGame() {
    if (!IsGameScreenEntered()) {
        // The player's id came with the login, before the world; the new screen keeps it.
        const std::uint32_t KeptPlayerID = PlayerID;
        EnterGameScreenOfSession();
        PlayerID = KeptPlayerID;
    }
    // This runs as a Before hook, so the handler of the same message already sees GAME_RUNNING.
    SetConnectionState(GAME_RUNNING);
}

void SendCombatSettings() {
    SendSetTactics();
}

// Gives ReceiveLoginChallenge the two variables that AnswerChallenge reads once the message is
// through.
void TakeChallenge() { ReceiveLoginChallenge(ChallengeTimestamp, ChallengeRandomNumber); }

// The login names the active character, so having none is an error here and no login is sent.
void AnswerChallenge() {
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Character = Account.getActiveCharacter();
    CHECK_AS(Character != Account.charactersEnd(),
             "TAccountManager::getInstance().getActiveCharacter() != TAccountManager::getInstance().charactersEnd()");
    SendGameLogin(Character->Name, Account.getSessionKey(), ChallengeTimestamp, ChallengeRandomNumber);
}

// The socket the current message arrived on; a handler that ends or replaces the connection changes it.
const void* SocketOfMessage = nullptr;
}  // namespace

// Columns: type, handler, Before hook, After hook; those left out are null. The first row with a
// matching type wins, so a second row for a type is never reached. A handler must read exactly the
// fields of its message: a frame can hold several messages, and a byte left over would be taken as
// the next type. A null handler, as for SPINGBACK, therefore fits only a message without fields.
const TGameMessageEntry GAME_HANDLERS[] = {
    {SPENDINGSTATEENTERED, ReceivePendingStateEntered, EnterPendingState, GetReadyForWorld},
    {SWORLDENTERED, ReceiveWorldEntered, BeginRunningGame, SendCombatSettings},
    {SLOGINERROR, ReceiveLoginError},
    {SLOGINADVICE, ReceiveLoginAdvice},
    {SLOGINWAIT, ReceiveLoginWait},
    {SLOGINSUCCESS, ReceiveLoginSuccess},
    {SPING, ReceivePing},
    {SPINGBACK, nullptr},
    {SLOGINCHALLENGE, TakeChallenge, nullptr, AnswerChallenge},
    {SDEAD, ReceiveDead},
    {SFULLMAP, ReceiveFullMap},
    {STOPROW, ReceiveTopRow},
    {SRIGHTROW, ReceiveRightRow},
    {SBOTTOMROW, ReceiveBottomRow},
    {SLEFTROW, ReceiveLeftRow},
    {SFIELDDATA, ReceiveFieldData},
    {SCREATEONMAP, ReceiveCreateOnMap},
    {SCHANGEONMAP, ReceiveChangeOnMap},
    {SDELETEONMAP, ReceiveDeleteOnMap},
    {SMOVECREATURE, ReceiveMoveCreature},
    {SAMBIENTE, ReceiveAmbiente},
    {SGRAPHICALEFFECT, ReceiveGraphicalEffect},
    {SMISSILEEFFECT, ReceiveMissileEffect},
    {SCREATUREHEALTH, ReceiveCreatureHealth},
    {SCREATURELIGHT, ReceiveCreatureLight},
    {SCREATUREOUTFIT, ReceiveCreatureOutfit},
    {SCREATURESPEED, ReceiveCreatureSpeed},
    {SCREATURESKULL, ReceiveCreatureSkull},
    {SCREATUREPARTY, ReceiveCreatureParty},
    {SCREATUREUNPASS, ReceiveCreatureUnpass},
    {SCREATUREMARKS, ReceiveCreatureMarks},
    {SCREATUREPVPHELPERS, ReceiveCreaturePvPHelpers},
    {SCREATURETYPE, ReceiveCreatureType},
    {SEDITTEXT, ReceiveEditText},
    {SEDITLIST, ReceiveEditList},
    {SSETTACTICS, ReceiveSetTactics},
    {SSETSTOREDEEPLINK, ReceiveSetStoreDeepLink},
    {STALK, ReceiveTalk},
    {SCHANNELS, ReceiveChannels},
    {SOPENCHANNEL, ReceiveOpenChannel},
    {SPRIVATECHANNEL, ReceivePrivateChannel},
    {174, ReceiveUnnamedMessage174},
    {SOPENOWNCHANNEL, ReceiveOpenOwnChannel},
    {SCLOSECHANNEL, ReceiveCloseChannel},
    {SMESSAGE, ReceiveMessage},
    {SCHANNELEVENT, ReceiveChannelEvent},
    {SSNAPBACK, ReceiveSnapback},
    {STOPFLOOR, ReceiveTopFloor},
    {SBOTTOMFLOOR, ReceiveBottomFloor},
    {SBLESSINGS, ReceiveBlessings},
    {SSWITCHPRESET, ReceiveSwitchPreset},
    {SPREMIUMTRIGGER, ReceivePremiumTrigger},
    {SPLAYERDATABASIC, ReceivePlayerDataBasic},
    {SPLAYERDATACURRENT, ReceivePlayerDataCurrent},
    {SPLAYERSKILLS, ReceivePlayerSkills},
    {SPLAYERSTATE, ReceivePlayerState},
    {SCLEARTARGET, ReceiveClearTarget},
    {SSPELLDELAY, ReceiveSpellDelay},
    {SSPELLGROUPDELAY, ReceiveSpellGroupDelay},
    {SMULTIUSEDELAY, ReceiveMultiUseDelay},
    {SWAIT, ReceiveWait},
    {SUNJUSTIFIEDPOINTS, ReceiveUnjustifiedPoints},
    {SPVPSITUATIONS, ReceivePvPSituations},
    {SBUDDYDATA, ReceiveBuddyData},
    {SBUDDYSTATUSCHANGE, ReceiveBuddyStatusChange},
    {SCONTAINER, ReceiveContainer, nullptr, ShowReceivedContainer},
    {SCLOSECONTAINER, ReceiveCloseContainer, nullptr, RemoveClosedContainer},
    {SCREATEINCONTAINER, ReceiveCreateInContainer},
    {SCHANGEINCONTAINER, ReceiveChangeInContainer},
    {SDELETEINCONTAINER, ReceiveDeleteInContainer},
    {SSETINVENTORY, ReceiveSetInventory},
    {SDELETEINVENTORY, ReceiveDeleteInventory},
    {SNPCOFFER, ReceiveNPCOffer},
    {SPLAYERGOODS, ReceivePlayerGoods},
    {SCLOSENPCTRADE, ReceiveCloseNPCTrade},
    {SOWNOFFER, ReceiveOwnOffer, nullptr, OpenReceivedTrade},
    {SCOUNTEROFFER, ReceiveCounterOffer, nullptr, ShowReceivedCounterOffer},
    {SCLOSETRADE, ReceiveCloseTrade, nullptr, CloseEndedTrade},
    {SOUTFIT, ReceiveOutfit},
    {STUTORIALHINT, ReceiveTutorialHint},
    {SAUTOMAPFLAG, ReceiveAutomapFlag},
    {SQUESTLOG, ReceiveQuestLog, ForgetQuests},
    {SQUESTLINE, ReceiveQuestLine},
    {SOBJECTINFO, ReceiveObjectInfo},
    {SPLAYERINVENTORY, ReceivePlayerInventory},
    {SMARKETENTER, ReceiveMarketEnter},
    {SMARKETLEAVE, ReceiveMarketLeave},
    {SMARKETDETAIL, ReceiveMarketDetail},
    {SMARKETBROWSE, ReceiveMarketBrowse},
    {SSHOWMODALDIALOG, ReceiveShowModalDialog},
    {25, SkipMessage25},
    {SCREDITBALANCE, ReceiveCreditBalance},
    {SSHOPERROR, ReceiveShopError},
    {SREQUESTPURCHASEDATA, ReceiveRequestPurchaseData},
    {SUPDATINGBALANCE, ReceiveUpdatingBalance},
    {SPREMIUMSHOP, ReceivePremiumShop},
    {SPREMIUMSHOPOFFERS, ReceivePremiumShopOffers},
    {STRANSACTIONHISTORY, ReceiveTransactionHistory},
    {SSHOPSUCCESS, ReceiveShopSuccess},
};
const int GAME_HANDLER_COUNT = sizeof(GAME_HANDLERS) / sizeof(GAME_HANDLERS[0]);

void DispatchGameMessage(int Type) try {
    // Noted before any hook runs, as the mark against which ConnectionEndedByHandler compares the
    // socket afterwards.
    SocketOfMessage = GetPlayerSocket();
    const EConnectionState State = GetConnectionState();
    // Judged by the state in which the message arrived, before a hook can change it; messages of
    // the login phase do not count.
    if (State == CONNECTED_PENDING || State == DEAD_PENDING || State == GAME_RUNNING) MarkConnectionAlive(Type);
    for (int Index = 0; Index < GAME_HANDLER_COUNT; ++Index) {
        const TGameMessageEntry& Entry = GAME_HANDLERS[Index];
        if (Entry.Type != Type) continue;
        if (Entry.Before) Entry.Before();
        if (Entry.Handler) Entry.Handler();
        // An After hook may send, and what it sends would belong to a connection that is gone or
        // to a new one.
        if (Entry.After && !ConnectionEndedByHandler()) Entry.After();
        return;
    }
    // The length of an unknown message cannot be told, so it cannot be skipped to reach the next
    // one.
    THROW_ERROR("unknown packet type during game", "", Type);
}
PASS_ON(Type)

bool ConnectionEndedByHandler() { return GetConnectionState() == OFFLINE || GetPlayerSocket() != SocketOfMessage; }

void ReadGameMessages() try {
    for (;;) {
        const int Type = GetCommandType();
        if (Type == -1) return;
        // Recorded ahead of the dispatch, so the type is already noted when a handler throws.
        RecordPacketType(Type);
        // The state may change only after GetCommandType has taken the first frame: the decoder
        // leaves a frame plain while the state is CONNECTED_GAME and deciphers it in any other.
        // Moving this line up would garble the login challenge, and leaving it out would keep
        // later frames enciphered.
        if (GetConnectionState() == CONNECTED_GAME) SetConnectionState(GAME_RECEIVED);
        DispatchGameMessage(Type);
        if (ConnectionEndedByHandler()) {
            // Messages still waiting came over the connection that ended; without the reset the
            // next call would hand them to the handlers.
            ResetReceiveBuffer();
            return;
        }
    }
}
PASS_ON()
