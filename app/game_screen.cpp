#include "app/game_screen.h"

#include "app/game_step.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "appstate/quest_log.h"
#include "chat/hotkeys.h"
#include "chat/ignore_list.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "foundation/error.h"
#include "graphics/draw_statistics.h"
#include "gui/component.h"
#include "net/account.h"
#include "net/connection_events.h"
#include "net/keep_alive.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/inventory.h"
#include "world/light.h"
#include "world/map.h"
#include "world/player.h"

namespace {
constexpr int GAME_SCREEN_CHARACTER_LIST_SECONDS = 300;

// The game screen of a login without a main window (before the window exists, and in tests).
bool ShownWithoutMainWindow = false;

// The main window switches between the title and the game screen with the flag.
void SetGameScreenShown(bool Shown) {
    if (MainWindow != nullptr) {
        MainWindow->setGameMode(Shown);
        MainWindow->GameScreenEntered = Shown;
    } else {
        ShownWithoutMainWindow = Shown;
    }
}

void ClearWorldOfLastGame() {
    const std::uint32_t KeptPlayerID = PlayerID;
    ClearMap();
    ClearInventory();
    ClearCreatures();
    PlayerID = KeptPlayerID;
    StopPlayerWalk();
    ClearTalkboxes();
    SetStatusMessage(nullptr);
    InitTalk();
    ReportPermanentIgnores();
    ClearQuestLines();
    ClearQuestFlags();
    SetAmbientLight(-1, 0);
    ResetDrawStatistics();
}

// An open server dialog survives the end of the game when the server said it should.
bool KeepServerDialog() {
    if (ModalWindow == nullptr || GetControlMessageQueue().size() == 0) return false;
    const CMessageQueue::TMessageData& First = PeekControlMessage();
    return First.Type == SERVER_MODAL_DIALOG_END && First.Data1.number() == 0;
}
}  // namespace

bool IsGameScreenShown() { return MainWindow != nullptr ? MainWindow->GameScreenEntered : ShownWithoutMainWindow; }

void EnterGameScreen() try {
    SetGameScreenShown(true);
    if (ModalWindow == nullptr) SetActionState(ACTIONSTATE_NONE);
    ClearWorldOfLastGame();
    if (Preferences.AutoSwitchPreset) {
        TAccountManager& Account = TAccountManager::getInstance();
        const auto Character = Account.getActiveCharacter();
        if (Character != Account.charactersEnd()) SwitchHotkeyPreset(Character->Name, false);
    }
}
PASS_ON()

void LeaveGameScreen() try {
    const bool KeepDialog = KeepServerDialog();
    GetControlMessageQueue().clear();
    SetGameScreenShown(false);
    if (KeepDialog) {
        PostControlMessage(SERVER_MODAL_DIALOG_END, 1, 0);
    } else {
        if (ModalWindow != nullptr) CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
    }
    // The ignore and white lists outlive the game; the configuration keeps their permanent names.
    ResetTalk();
    WriteConfiguration();
    if (!ReloginPending) PostControlMessage(SELECT_CHARACTER, GAME_SCREEN_CHARACTER_LIST_SECONDS, 0);
}
PASS_ON()
