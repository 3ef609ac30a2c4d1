/*
 * Shows the general settings as a column of checkboxes and stores them when Ok is pressed. The
 * constructor loads each box from Preferences, and handleEvent copies the boxes back on Ok, so the
 * two lists of assignments must be kept in step. The premium widget is the exception: its box
 * reflects the main window and is answered with a control message instead of a preference. Cancel
 * only resets the action state, which leaves Preferences as they were.
 */
#include "dialogs/general_options_dialog.h"

#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/dialog_factory.h"
#include "foundation/error.h"
#include "gui/checkbox.h"
#include "net/connection_state.h"
#include "net/game_login.h"
#include "world/player.h"

namespace {
// The height fits the boxes exactly: the eleventh starts at 10 * 33 = 330 and is 22 high, which
// ends at 352. Another box needs 33 more.
constexpr int GENERAL_OPTIONS_BODY_WIDTH = 210, GENERAL_OPTIONS_BODY_HEIGHT = 352;
constexpr int GENERAL_OPTIONS_BOX_HEIGHT = 22, GENERAL_OPTIONS_BOX_DISTANCE = 33;
constexpr int NAMES_SHOWN = 2;

enum : int { GENERAL_OPTIONS_EVENT_OK = 1, GENERAL_OPTIONS_EVENT_CANCEL = 2, GENERAL_OPTIONS_EVENT_HELP = 701 };

// Indexed by the enum in the header, so both must have the same order. A missing entry would be a
// null label, not a compile error.
constexpr const char* LABELS[CGeneralOptionsDialog::BOXES] = {
    "Olvek Classic Control",
    "Auto Chase Off",
    "Show Names of Creatures",
    "Show Marks on Creatures",
    "Show PvP Frames on Creatures",
    "Show Icons on NPCs",
    "Show Textual Effects",
    "Show Cooldown Bar",
    "Auto-Switch Hotkey Preset",
    "Ask Before Buying Products",
    "Premium Widget",
};

bool InGameScreen() { return MainWindow != nullptr && MainWindow->isGameMode(); }
}  // namespace

// The fragment is appended as it is, so it must bring its own "#", as in "#graphicsoptions".
std::string OptionsManualAddress(const char* Fragment) {
    return WebsiteAddress() + "guides/?page=manual&section=options" + Fragment;
}

CGeneralOptionsDialog::CGeneralOptionsDialog() {
    setSize(GENERAL_OPTIONS_BODY_WIDTH, GENERAL_OPTIONS_BODY_HEIGHT);
    for (int Number = 0; Number < BOXES; ++Number) {
        Boxes[Number] = new CGUICheckbox(LABELS[Number], nullptr, 0);
        appendChild(Boxes[Number]);
        placeChildSized(Boxes[Number], 0, Number * GENERAL_OPTIONS_BOX_DISTANCE, GENERAL_OPTIONS_BODY_WIDTH,
                        GENERAL_OPTIONS_BOX_HEIGHT);
    }
    Boxes[CLASSIC_CONTROL]->setChecked(Preferences.ClassicControl);
    Boxes[AUTO_CHASE_OFF]->setChecked(Preferences.AutoChaseOff);
    // Any value but 0 counts as checked, while Ok writes back NAMES_SHOWN, so another stored
    // non-zero level becomes 2.
    Boxes[CREATURE_INFO]->setChecked(Preferences.CreatureInfo != 0);
    Boxes[CREATURE_MARKS]->setChecked(Preferences.CreatureMarks != 0);
    Boxes[CREATURE_PVP_FRAMES]->setChecked(Preferences.CreaturePvPFrames != 0);
    Boxes[CREATURE_ICONS]->setChecked(Preferences.CreatureIcons != 0);
    Boxes[TEXTUAL_EFFECTS]->setChecked(Preferences.TextualEffects);
    Boxes[COOLDOWN_BAR]->setChecked(Preferences.CooldownBar);
    Boxes[AUTO_SWITCH_PRESET]->setChecked(Preferences.AutoSwitchPreset);
    Boxes[ASK_BEFORE_BUY]->setChecked(Preferences.AskBeforeBuy);

    const bool Game = InGameScreen();
    // Game is tested first because MainWindow may be null outside the game screen.
    Boxes[PREMIUM_WIDGET]->setChecked(Game && MainWindow->hasPremiumWindow());
    Boxes[PREMIUM_WIDGET]->setActive(Game && PlayerPremium != 0);
    // The box is locked only while a game is running that does not allow the frames; before login
    // it can be changed freely.
    Boxes[CREATURE_PVP_FRAMES]->setActive(GetConnectionState() != GAME_RUNNING || PvPFramesAllowed);
}

void CGeneralOptionsDialog::handleEvent(int Event) try {
    switch (Event) {
        case GENERAL_OPTIONS_EVENT_OK:
            Preferences.ClassicControl = Boxes[CLASSIC_CONTROL]->isChecked();
            Preferences.AutoChaseOff = Boxes[AUTO_CHASE_OFF]->isChecked();
            Preferences.CreatureInfo = Boxes[CREATURE_INFO]->isChecked() ? NAMES_SHOWN : 0;
            Preferences.CreatureMarks = Boxes[CREATURE_MARKS]->isChecked() ? 1 : 0;
            Preferences.CreaturePvPFrames = Boxes[CREATURE_PVP_FRAMES]->isChecked() ? 1 : 0;
            Preferences.CreatureIcons = Boxes[CREATURE_ICONS]->isChecked() ? 1 : 0;
            Preferences.TextualEffects = Boxes[TEXTUAL_EFFECTS]->isChecked();
            Preferences.CooldownBar = Boxes[COOLDOWN_BAR]->isChecked();
            Preferences.AutoSwitchPreset = Boxes[AUTO_SWITCH_PRESET]->isChecked();
            Preferences.AskBeforeBuy = Boxes[ASK_BEFORE_BUY]->isChecked();
            // Posted on each Ok, whether or not the box was changed; an unchecked box posts
            // PREMIUM_HIGHLIGHT.
            PostControlMessage(Boxes[PREMIUM_WIDGET]->isChecked() ? OPEN_PREMIUM_PANEL : PREMIUM_HIGHLIGHT, 0, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case GENERAL_OPTIONS_EVENT_CANCEL:
            SetActionState(ACTIONSTATE_NONE);
            break;
        case GENERAL_OPTIONS_EVENT_HELP:
            OpenWebAddress(OptionsManualAddress("").c_str());
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON()
