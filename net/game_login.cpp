#include "net/game_login.h"

#include <memory>

#include "appstate/action_state.h"
#include "appstate/console_hold_off.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "chat/ingame_shop.h"
#include "foundation/error.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/keep_alive.h"
#include "net/player_socket.h"
#include "net/session_hooks.h"
#include "world/creature.h"
#include "world/creature_walk.h"

bool CanReportBugs = false;
bool PvPFramesAllowed = false;
bool ExpertPvPAllowed = false;

namespace {
constexpr int GAME_LOGIN_CHARACTER_LIST_SECONDS = 300;
constexpr int DEATH_REASON_FAIR_FIGHT = 0;
constexpr int DEATH_REASON_BLESSED = 1;
constexpr int DEATH_REASON_FREE = 2;

std::string ActiveCharacterName() {
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Character = Account.getActiveCharacter();
    return Character == Account.charactersEnd() ? std::string() : Character->Name;
}
}  // namespace

// 10: no fields; the dispatcher does the work
void ReceivePendingStateEntered() {}

// 15: no fields
void ReceiveWorldEntered() try {
    SetActionState(ACTIONSTATE_NONE);
    // The channels rejoined after the world entry open their tabs in the background.
    HoldConsoleTabsBack();
}
PASS_ON()

// 20: string Text
void ReceiveLoginError() try {
    char* Text = GetNewString();
    PostControlMessage(MESSAGE_BOX, "Sorry", Text);  // the message owns the text
    PostControlMessage(SELECT_CHARACTER, GAME_LOGIN_CHARACTER_LIST_SECONDS, 0);
    Disconnect(false);
    SetConnectionState(OFFLINE);
}
PASS_ON()

// 21: string Text
void ReceiveLoginAdvice() try {
    char* Text = GetNewString();
    PostControlMessage(MESSAGE_BOX, "For Your Information", Text);  // the message owns the text
}
PASS_ON()

// 22: string Text, u8 Seconds
void ReceiveLoginWait() try {
    std::unique_ptr<char[]> Text(GetNewString());
    auto Record = std::make_unique<TWaitingListRecord>();
    Record->Kind = 1;
    Record->Seconds = GetByte();
    Record->Text = Text.get();
    PostControlMessage(LOGIN_WAIT, Record.release(), 0);  // the message owns it now
}
PASS_ON()

// 23: u32 PlayerID, u16 StepTimeGranularity, double A, B, C, u8 CanReportBugs, u8 PvPFramesAllowed,
// u8 ExpertPvPAllowed, string StoreImageUrl, u16 CoinStep
void ReceiveLoginSuccess() try {
    AnnounceCharacterName(ActiveCharacterName());
    const std::uint32_t NewPlayerID = GetDWord();
    const int Granularity = GetWord();
    const double A = GetDouble();
    const double B = GetDouble();
    const double C = GetDouble();
    const bool ReportBugs = GetByte() != 0;
    const bool PvPFrames = GetByte() != 0;
    const bool ExpertPvP = GetByte() != 0;
    std::unique_ptr<char[]> ImageUrl(GetNewString());
    const int CoinStep = GetWord();
    // Every step duration is rounded up to a multiple of it: 0 would divide by zero on the first step.
    CHECK_AS(Granularity > 0, "StepTimeGranularity>0", Granularity);
    PlayerID = NewPlayerID;
    StepBeat = Granularity;
    StepSpeedA = A;
    StepSpeedB = B;
    StepSpeedC = C;
    TIngameShopManager* Shop = TIngameShopManager::getInstance();
    Shop->StoreImageUrl = ImageUrl.get();
    Shop->CoinStep = static_cast<std::uint16_t>(CoinStep);
    CanReportBugs = ReportBugs;
    PvPFramesAllowed = PvPFrames;
    ExpertPvPAllowed = ExpertPvP;
}
PASS_ON()

// 29: no fields
void ReceivePing() try { SendPingBack(); }
PASS_ON()

// 31: u32 Timestamp, u8 RandomNumber
void ReceiveLoginChallenge(std::uint32_t& Timestamp, std::uint8_t& RandomNumber) try {
    Timestamp = GetDWord();
    RandomNumber = GetByte();
}
PASS_ON()

// 40: u8 DeathReason; for reason 0 a further u8 penalty factor
void ReceiveDead() {
    int DeathReason = 0;
    try {
        DeathReason = GetByte();
        if (DeathReason == DEATH_REASON_FAIR_FIGHT) {
            const int Factor = GetByte();
            if (Factor < NO_PENALTY_REDUCTION)
                PostControlMessage(DEATH, DEATH_REDUCED, Factor);
            else
                PostControlMessage(DEATH, DEATH_PLAIN, 0);
        } else if (DeathReason == DEATH_REASON_BLESSED) {
            PostControlMessage(DEATH, DEATH_BLESSED, 0);
        } else if (DeathReason == DEATH_REASON_FREE) {
            PostControlMessage(DEATH, DEATH_FREE, 0);
        } else {
            THROW_ERROR("ReceiveDead: Invalid death reason", "", DeathReason);
        }
        SetConnectionState(DEAD_PENDING);
    }
    PASS_ON(DeathReason)
}
