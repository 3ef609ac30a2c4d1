/*
 * Drives the connection's state from its events and routes what arrives on it. While a login is
 * under way, messages are read in a loop here and run through LOGIN_HANDLERS; in the game phases
 * reading is left to ReadGameMessages. Handlers can change the connection state, so the login loop
 * asks for it again after each one. Closing or failing connections leave the game screen and abort
 * transfers as the state at that moment requires. Beside this, a ring of recent packet types feeds
 * the error report, and RunTransferPass lets the game step run between pieces of a file transfer.
 */
#include "net/packet_dispatch.h"

#include <cstdint>
#include <memory>
#include <ostream>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/system_information.h"
#include "foundation/text.h"
#include "graphics/sprite_file.h"
#include "net/account.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/data_transfer.h"
#include "net/frame.h"
#include "net/game_handlers.h"
#include "net/keep_alive.h"
#include "net/login.h"
#include "net/login_handlers.h"
#include "net/player_socket.h"
#include "net/session_hooks.h"
#include "world/object_types.h"

namespace {
constexpr int PACKET_DISPATCH_CHARACTER_LIST_SECONDS = 300;
constexpr std::int64_t TRANSFER_PASS_MILLISECONDS = 50;

// A ring: LastPacketTypeIndex is the slot written next, so the newest type lies just behind it. A
// slot of 0 counts as empty.
std::uint8_t LastPacketType[LAST_PACKET_TYPES] = {};
int LastPacketTypeIndex = 0;

bool TransferPassStarted = false;
std::int64_t LastTransferPass = 0;

struct TPacketTypeName {
    int Type;
    const char* Name;
};

// Searched from top to bottom by GetPacketTypeName, so gaps in the numbers do no harm.
constexpr TPacketTypeName PACKET_TYPE_NAMES[] = {
    {10, "SPENDINGSTATEENTERED"},
    {15, "SWORLDENTERED"},
    {20, "SLOGINERROR"},
    {21, "SLOGINADVICE"},
    {22, "SLOGINWAIT"},
    {23, "SLOGINSUCCESS"},
    {29, "SPING"},
    {30, "SPINGBACK"},
    {31, "SLOGINCHALLENGE"},
    {40, "SDEAD"},
    {100, "SFULLMAP"},
    {101, "STOPROW"},
    {102, "SRIGHTROW"},
    {103, "SBOTTOMROW"},
    {104, "SLEFTROW"},
    {105, "SFIELDDATA"},
    {106, "SCREATEONMAP"},
    {107, "SCHANGEONMAP"},
    {108, "SDELETEONMAP"},
    {109, "SMOVECREATURE"},
    {110, "SCONTAINER"},
    {111, "SCLOSECONTAINER"},
    {112, "SCREATEINCONTAINER"},
    {113, "SCHANGEINCONTAINER"},
    {114, "SDELETEINCONTAINER"},
    {120, "SSETINVENTORY"},
    {121, "SDELETEINVENTORY"},
    {122, "SNPCOFFER"},
    {123, "SPLAYERGOODS"},
    {124, "SCLOSENPCTRADE"},
    {125, "SOWNOFFER"},
    {126, "SCOUNTEROFFER"},
    {127, "SCLOSETRADE"},
    {130, "SAMBIENTE"},
    {131, "SGRAPHICALEFFECT"},
    {133, "SMISSILEEFFECT"},
    {140, "SCREATUREHEALTH"},
    {141, "SCREATURELIGHT"},
    {142, "SCREATUREOUTFIT"},
    {143, "SCREATURESPEED"},
    {144, "SCREATURESKULL"},
    {145, "SCREATUREPARTY"},
    {146, "SCREATUREUNPASS"},
    {147, "SCREATUREMARKS"},
    {148, "SCREATUREPVPHELPERS"},
    {149, "SCREATURETYPE"},
    {150, "SEDITTEXT"},
    {151, "SEDITLIST"},
    {156, "SBLESSINGS"},
    {157, "SSWITCHPRESET"},
    {158, "SPREMIUMTRIGGER"},
    {159, "SPLAYERDATABASIC"},
    {160, "SPLAYERDATACURRENT"},
    {161, "SPLAYERSKILLS"},
    {162, "SPLAYERSTATE"},
    {163, "SCLEARTARGET"},
    {164, "SSPELLDELAY"},
    {165, "SSPELLGROUPDELAY"},
    {166, "SMULTIUSEDELAY"},
    {167, "SSETTACTICS"},
    {168, "SSETSTOREDEEPLINK"},
    {170, "STALK"},
    {171, "SCHANNELS"},
    {172, "SOPENCHANNEL"},
    {173, "SPRIVATECHANNEL"},
    {178, "SOPENOWNCHANNEL"},
    {179, "SCLOSECHANNEL"},
    {180, "SMESSAGE"},
    {181, "SSNAPBACK"},
    {182, "SWAIT"},
    {183, "SUNJUSTIFIEDPOINTS"},
    {184, "SPVPSITUATIONS"},
    {190, "STOPFLOOR"},
    {191, "SBOTTOMFLOOR"},
    {200, "SOUTFIT"},
    {210, "SBUDDYDATA"},
    {211, "SBUDDYSTATUSCHANGE"},
    {220, "STUTORIALHINT"},
    {221, "SAUTOMAPFLAG"},
    {223, "SCREDITBALANCE"},
    {224, "SSHOPERROR"},
    {225, "SREQUESTPURCHASEDATA"},
    {240, "SQUESTLOG"},
    {241, "SQUESTLINE"},
    {242, "SUPDATINGBALANCE"},
    {243, "SCHANNELEVENT"},
    {244, "SOBJECTINFO"},
    {245, "SPLAYERINVENTORY"},
    {246, "SMARKETENTER"},
    {247, "SMARKETLEAVE"},
    {248, "SMARKETDETAIL"},
    {249, "SMARKETBROWSE"},
    {250, "SSHOWMODALDIALOG"},
    {251, "SPREMIUMSHOP"},
    {252, "SPREMIUMSHOPOFFERS"},
    {253, "STRANSACTIONHISTORY"},
    {254, "SSHOPSUCCESS"},
};

// Handlers in the table take no arguments, so this one supplies the signatures of the loaded
// files.
void ReceivePatchDataOfLoadedFiles() {
    ReceivePatchData(ObjectTypeFileSignature, SpriteFileSignature, PictureFileSignature);
}

// A new file or patch begins: its first screen is drawn at once.
void ForcedTransferPass() { RunTransferPass(true); }

// Patch data can come in many messages; unforced, the passes between them are held to the transfer
// interval.
void TransferPass() { RunTransferPass(false); }

// The first entry with the type handles the message and ends the search. A type without an entry
// raises an error, since its length is unknown and the rest could not be read.
void DispatchLoginMessage(int Type) try {
    for (int Index = 0; Index < LOGIN_HANDLER_COUNT; ++Index) {
        const TMessageHandlerEntry& Entry = LOGIN_HANDLERS[Index];
        if (Entry.Type != Type) continue;
        Entry.Handler();
        // The follow-up step runs only if the handler left the login connection in place.
        if (Entry.After && GetConnectionState() == ADMIN_RECEIVED) Entry.After();
        return;
    }
    THROW_ERROR("unknown packet type during login", "", Type);
}
PASS_ON(Type)

void PostConnectionClosed(int ErrorType) {
    auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
    GetNetworkErrorText(Text.get(), ERROR_CONNECTION_CLOSED, ErrorType);
    PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());  // the message owns the text
}

// CONNECTED_ADMIN and ADMIN_RECEIVED are left out, which sends them to the login loop in
// ReadMessages.
bool InGamePhase(EConnectionState State) {
    return State == CONNECTED_GAME || State == GAME_RECEIVED || State == CONNECTED_PENDING || State == DEAD_PENDING ||
           State == GAME_RUNNING;
}

void ReadMessages() {
    if (InGamePhase(GetConnectionState())) {
        ReadGameMessages();
        return;
    }
    for (;;) {
        const int Type = GetCommandType();
        if (Type == -1) return;
        // Recorded before the message is handled, so a type whose handler fails is already in the
        // error report.
        RecordPacketType(Type);
        // The first message ends the CONNECTED_ADMIN state. HandleConnectionClosed depends on
        // this: a close before any message is reported as a failure, while a later one is reported
        // only if it cut off a transfer.
        if (GetConnectionState() == CONNECTED_ADMIN) SetConnectionState(ADMIN_RECEIVED);
        if (GetConnectionState() != ADMIN_RECEIVED) THROW_ERROR("unknown packet type during game", "", Type);
        DispatchLoginMessage(Type);
        // A handler that ended the connection leaves the rest unread: it belongs to no connection now.
        if (GetConnectionState() != ADMIN_RECEIVED) return;
    }
}

// The close of a relogin: a running game reconnects to its game server within the deadline, a login to the
// login service.
void Relogin(bool InGame) {
    // Cleared before anything else, so one request serves one close even when the deadline has
    // passed.
    ReloginPending = false;
    if (!InGame) {
        PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
        PostControlMessage(WAIT_CHARACTER_LIST, 0, 0);
        return;
    }
    const auto Now = static_cast<std::int32_t>(GetMilliseconds());
    // The unsigned subtraction survives a wrap of the 32-bit clock. With a deadline of 0x7FFFFFF0
    // and a time of 0x80000010 the difference is 32, so the deadline has passed, although the time
    // as a signed number is negative. Equal values count as passed too.
    if (static_cast<std::int32_t>(static_cast<std::uint32_t>(Now) - static_cast<std::uint32_t>(ReloginDeadline)) >= 0)
        return;
    PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
    PostControlMessage(WAIT_GAME_WORLD, 0, 0);
}
}  // namespace

// The optional third column is a step that DispatchLoginMessage runs after the handler.
const TMessageHandlerEntry LOGIN_HANDLERS[] = {
    {LOGINSERVER_FAILURE, ReceiveLoginServerFailure},
    {LOGINSERVER_REFUSED, ReceiveLoginRefused},
    {LOGINSERVER_STATISTICS_SWITCH, ReceivePerformanceStatisticsSwitch},
    {LOGINSERVER_INFORMATION_REQUEST, ReceiveAdditionalInformationRequest},
    {LOGINSERVER_MESSAGE_OF_THE_DAY, ReceiveMessageOfTheDay},
    {LOGINSERVER_SURVEY_INVITATION, ReceiveSurveyInvitation},
    {LOGINSERVER_NEW_PATCH, ReceiveNewPatch, ForcedTransferPass},
    {LOGINSERVER_NEW_FILE, ReceiveNewFile, ForcedTransferPass},
    {LOGINSERVER_PATCH_DATA, ReceivePatchDataOfLoadedFiles, TransferPass},
    {LOGINSERVER_SESSION_KEY, ReceiveSessionKey},
    {LOGINSERVER_CHARACTER_LIST, ReceiveCharacterList},
};
const int LOGIN_HANDLER_COUNT = sizeof(LOGIN_HANDLERS) / sizeof(LOGIN_HANDLERS[0]);

void HandleConnected() try {
    TAccountManager& Account = TAccountManager::getInstance();
    switch (GetConnectionState()) {
        case CONNECTING_ADMIN:
            SetConnectionState(CONNECTED_ADMIN);
            // The key of an earlier login must not outlast the start of a new one.
            Account.SessionKey.clear();
            SendLogin(Account.getLogin().c_str(), Account.getPassword().c_str(), Account.getToken().c_str(),
                      ObjectTypeFileSignature, SpriteFileSignature, PictureFileSignature);
            return;
        case CONNECTING_GAME: {
            SetConnectionState(CONNECTED_GAME);
            ResetConnectionCheck();
            // The state has already moved on, so this constant keeps the earlier one for the error
            // report.
            const int OldConnectionState = CONNECTING_GAME;
            CHECK_AS(Account.getActiveCharacter() != Account.charactersEnd(),
                     "TAccountManager::getInstance().getActiveCharacter() != "
                     "TAccountManager::getInstance().charactersEnd()",
                     OldConnectionState);
            return;
        }
        // No connection is awaited in any other state, so one that completes now is given up.
        default:
            SetConnectionState(OFFLINE);
            Disconnect(true);
            SetActionState(ACTIONSTATE_NONE);
    }
}
PASS_ON()

void EventPacketReceived() try {
    // Taken before reading, because a handler may change the state before it throws and the
    // cleanup depends on where reading began.
    const EConnectionState State = GetConnectionState();
    try {
        ReadMessages();
    } catch (...) {
        // The connection ends over this error; a transfer cut off with it would block every later one, and a game
        // screen left standing would not be built anew by the next login. The failure's own notice and the
        // character list follow it.
        AbortFileTransfer();
        if (State == GAME_RUNNING || State == DEAD_PENDING) {
            LeaveGameScreenOfSession();
            GetControlMessageQueue().clear();
        }
        // Thrown on so that the cleanup does not swallow the error.
        throw;
    }
}
PASS_ON()

void HandleConnectionClosed() try {
    // Kept from before the switch to OFFLINE, since Relogin still has to know whether a game was
    // running.
    const EConnectionState State = GetConnectionState();
    const bool InGame = State == GAME_RUNNING || State == DEAD_PENDING;
    AnnounceCharacterName("");
    if (State == CONNECTED_GAME) {
        PostConnectionClosed(ERROR_TYPE_GAME);
        PostControlMessage(SELECT_CHARACTER, PACKET_DISPATCH_CHARACTER_LIST_SECONDS, 0);
    } else if (State == CONNECTED_ADMIN) {
        PostConnectionClosed(ERROR_TYPE_LOGIN);
    } else if (State == ADMIN_RECEIVED) {
        // Once login messages have arrived, a close is silent unless AbortFileTransfer returns
        // true.
        if (AbortFileTransfer()) PostConnectionClosed(ERROR_TYPE_LOGIN);
    } else if (InGame) {
        LeaveGameScreenOfSession();
    }
    SetConnectionState(OFFLINE);
    if (ReloginPending) Relogin(InGame);
}
PASS_ON()

void RecordPacketType(int Type) {
    LastPacketType[LastPacketTypeIndex] = static_cast<std::uint8_t>(Type);
    LastPacketTypeIndex = (LastPacketTypeIndex + 1) % LAST_PACKET_TYPES;
}

void ClearPacketTypes() {
    for (std::uint8_t& Slot : LastPacketType) Slot = 0;
    // Slots and index are reset together, so recording starts again at the first slot.
    LastPacketTypeIndex = 0;
}

// The result is a string literal in every case, so the caller must not free it.
const char* GetPacketTypeName(int Type) {
    for (const TPacketTypeName& Entry : PACKET_TYPE_NAMES) {
        if (Entry.Type == Type) return Entry.Name;
    }
    return "unknown packet type during game";
}

void OutputControlErrorInformations(std::ostream& Out) {
    Out << "Operating System: " << GetOperatingSystemName(SystemInformation.OperatingSystem) << " in "
        << SystemInformation.Country << '\n';
    Out << "Processor: " << GetProcessorText() << '\n';
    Out << "Video Card: " << GetVideoCardText() << '\n';
    bool AnyRecorded = false;
    for (const std::uint8_t Slot : LastPacketType) AnyRecorded = AnyRecorded || Slot != 0;
    // With nothing recorded the report ends after the hardware lines.
    if (!AnyRecorded) return;
    Out << "Last Packet Types:";
    for (int Back = 1; Back <= LAST_PACKET_TYPES; ++Back) {
        char Text[8];
        // Walks from the newest type to the oldest. Adding LAST_PACKET_TYPES keeps the left side
        // of the remainder from going negative: with index 0 and Back 1 it gives the last slot.
        const int Slot = (LastPacketTypeIndex - Back + LAST_PACKET_TYPES) % LAST_PACKET_TYPES;
        // Three digits each, so type 20 prints as 020; slots not yet filled print as 000.
        FormatBounded(Text, sizeof(Text), " %03u", static_cast<unsigned>(LastPacketType[Slot]));
        Out << Text;
    }
    Out << '\n';
}

void RunTransferPass(bool Force) try {
    const std::int64_t Now = GetMilliseconds();
    // The first call only starts the clock: unless forced, it finds a difference of 0 and returns
    // below.
    if (!TransferPassStarted) {
        TransferPassStarted = true;
        LastTransferPass = Now;
    }
    // Exactly 50 milliseconds is still too early; 51 lets the pass run.
    if (!Force && Now - LastTransferPass <= TRANSFER_PASS_MILLISECONDS) return;
    // A forced pass restarts the interval as well. The time is that of the entry, so the length of
    // the game step counts towards the next wait.
    LastTransferPass = Now;
    RunGameStepOfSession();
}
PASS_ON(Force)
