/*
 * Offers the attack, chase, secure and expert modes as buttons in a large or a small form, and
 * turns clicks into settings. The mode buttons send their events to this window, whose
 * handleEvent() stores the new value in the shared settings and then calls SendSetTactics();
 * "Stop" goes straight to the receiver. In the other direction, updateExpertButtons() copies the
 * settings back to the buttons. The expert buttons join the child list only while they are shown,
 * so this window has to look after them the rest of the time.
 */
#include "panels/combat_button_window.h"

#include <algorithm>
#include <memory>

#include "appstate/preferences.h"
#include "chat/market_state.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "gui/check_button.h"
#include "gui/gui_hooks.h"
#include "gui/text_button.h"
#include "net/client_messages.h"
#include "net/effect_handlers.h"
#include "net/game_login.h"
#include "world/creature.h"

namespace {
// These numbers index both the layout table and Buttons. Loops run from OFFENSIVE to DEFENSIVE and
// from DOVE to RED_FIST, so each of these runs must stay unbroken.
enum : int {
    OFFENSIVE = 0,
    BALANCED,
    DEFENSIVE,
    STAND,
    CHASE,
    DOVE,
    WHITE_HAND,
    YELLOW_HAND,
    RED_FIST,
    BUTTON_COUNT,
};

// The events of a group follow one another, because handleEvent() gets the setting by subtracting
// the group's first event.
enum : int {
    EVENT_OFFENSIVE = 100,
    EVENT_BALANCED = 101,
    EVENT_DEFENSIVE = 102,
    EVENT_STAND = 103,
    EVENT_CHASE = 104,
    EVENT_SECURE = 105,
    EVENT_DOVE = 113,
    EVENT_WHITE_HAND = 114,
    EVENT_YELLOW_HAND = 115,
    EVENT_RED_FIST = 116,
    EVENT_TOGGLE_EXPERT = 117,
    EVENT_STOP = 32,
};

constexpr int HELP_EXPERT = 12, HELP_EXPERT_TOGGLE = 24, HELP_COMBAT = 11;
constexpr int EXCESSIVE_KILLING_FLAG = 5;

// Each button has two positions, one for the large form and one for the small; the constructor
// picks one by its flag.
struct TButtonLayout {
    int Up, Down;
    const char* HelpText;
    int Event;
    int LargeX, LargeY, SmallX, SmallY;
};

// In the order of the button numbers above.
constexpr TButtonLayout COMBAT_BUTTON_BUTTONS[BUTTON_COUNT] = {
    {115, 116,
     "Offensive: Increases your attack strength but reduces\nyour defense. Your magical damage is not affected.",
     EVENT_OFFENSIVE, 0, 0, 0, 0},
    {117, 118,
     "Balanced: Balances out your attack strength as well as your\ndefense strength. Your magical damage is not "
     "affected.",
     EVENT_BALANCED, 0, 22, 20, 0},
    {119, 120,
     "Defensive: Increases your defense but reduces your\nattack strength. Your magical damage is not affected.",
     EVENT_DEFENSIVE, 0, 44, 40, 0},
    {121, 122, "Stand while fighting", EVENT_STAND, 23, 0, 0, 22},
    {123, 124, "Chase opponent", EVENT_CHASE, 23, 22, 20, 22},
    {132, 133,
     "Dove Mode: You are only able to defend yourself against\naggressors. You can't get a skull or a protection "
     "zone block.",
     EVENT_DOVE, 0, 96, 68, 0},
    {134, 135,
     "White Hand Mode: You are able to defend yourself and your\ngroup against aggressors. You risk getting a "
     "yellow skull.",
     EVENT_WHITE_HAND, 23, 96, 90, 0},
    {136, 137,
     "Yellow Hand Mode: You are able to attack any skulled player.\nYou risk getting a yellow skull and a "
     "protection zone block.",
     EVENT_YELLOW_HAND, 0, 118, 68, 22},
    {138, 139,
     "Red Fist Mode: You are able to attack and block anyone. You risk\nwhite, red and black skulls as well as a "
     "protection zone block.",
     EVENT_RED_FIST, 23, 118, 90, 22},
};

constexpr const char* SECURE_ON =
    "Secure Mode On: You are able to attack only those players\nyour expert mode allows. You risk skulls and "
    "protection zone\nblocks depending on your active expert mode.";
constexpr const char* SECURE_OFF =
    "Secure Mode Off: You are able to attack someone by targeting,\nregardless of your expert mode. You risk white, "
    "red and black\nskulls as well as a protection zone block.";

// A group member by a setting; a value out of range selects nothing.
void Select(TRadioButtonGroup& Group, int Index) {
    Group.Selected = Index >= 0 && Index < Group.NumberOfButtons ? Group.Buttons.at(Index) : nullptr;
}
}  // namespace

CCombatButtonWindow::CCombatButtonWindow(CGUIComponent* Receiver, bool _Large) : Large(_Large) {
    // One group for each button, in the order of the button numbers. Select() finds a button by
    // its position in the group, so that position has to agree with the setting's value.
    TRadioButtonGroup* Groups[BUTTON_COUNT] = {&AttackGroup, &AttackGroup, &AttackGroup, &ChaseGroup, &ChaseGroup,
                                               &ExpertGroup, &ExpertGroup, &ExpertGroup, &ExpertGroup};
    for (int Index = 0; Index < BUTTON_COUNT; ++Index) {
        const TButtonLayout& Layout = COMBAT_BUTTON_BUTTONS[Index];
        Buttons[Index] =
            new CGUIButton(Layout.Up, Layout.Down, Layout.HelpText, false, Large ? Layout.LargeX : Layout.SmallX,
                           Large ? Layout.LargeY : Layout.SmallY, this, Layout.Event);
        Buttons[Index]->setRadioButtonGroup(Groups[Index]);
    }
    // The expert buttons already exist but are not appended here; updateExpertButtons() does that
    // if they are to be shown.
    for (int Index = OFFENSIVE; Index <= DEFENSIVE; ++Index) appendChild(Buttons[Index]);
    // The small form has no toggle, so ExpertToggle stays null there and its other uses test for
    // that.
    if (Large) {
        ExpertToggle =
            new CGUICheckButton(23, 44, 126, 125, this, EVENT_TOGGLE_EXPERT, "Toggle expert pvp settings", nullptr);
        ExpertToggle->setInactiveSkin(127);
        appendChild(ExpertToggle);
    }
    appendChild(Buttons[STAND]);
    appendChild(Buttons[CHASE]);
    SecureButton = Large ? new CGUICheckButton(0, 70, 128, 129, this, EVENT_SECURE, SECURE_ON, SECURE_OFF)
                         : new CGUICheckButton(40, 22, 130, 131, this, EVENT_SECURE, SECURE_ON, SECURE_OFF);
    appendChild(SecureButton);
    StopButton = new CGUITextButton("Stop", 17, 18, "Stop current action (ESC)", Large ? 0 : 68, Large ? 147 : 44,
                                    Receiver, EVENT_STOP);
    appendChild(StopButton);
    // Each form ends with its "Stop" button, where the store strip of the inventory panel begins.
    setSize(Large ? 43 : 111, Large ? 160 : 57);
    // The attack mode counts from 1 and the group from 0: mode 1 selects "Offensive", mode 3
    // "Defensive". The chase mode already counts from 0.
    Select(AttackGroup, Preferences.AttackMode - 1);
    Select(ChaseGroup, Preferences.ChaseMode);
    updateExpertButtons();
    update();
}

// The child list takes care of the buttons in it. Expert buttons that are hidden at this point
// belong to no list and would leak, while deleting a listed one here would free it twice.
CCombatButtonWindow::~CCombatButtonWindow() {
    for (int Index = DOVE; Index <= RED_FIST; ++Index)
        if (!hasChild(Buttons[Index])) delete Buttons[Index];
    if (ExpertToggle != nullptr && !hasChild(ExpertToggle)) delete ExpertToggle;
}

// The button blinks for ten seconds from now; a second call starts the time anew.
void CCombatButtonWindow::highlightChaseButton() {
    constexpr std::int64_t CHASE_HIGHLIGHT_MS = 10000;
    Buttons[CHASE]->BlinkUntil = GetMilliseconds() + CHASE_HIGHLIGHT_MS;
}

void CCombatButtonWindow::updateExpertButtons() try {
    if (ExpertToggle != nullptr) ExpertToggle->Checked = ShowExpertButtons;
    for (int Index = DOVE; Index <= RED_FIST; ++Index) {
        CGUIButton* Button = Buttons[Index];
        // Testing for membership first makes repeated calls harmless: a button is neither appended
        // twice nor removed when it isn't there.
        if (ShowExpertButtons && !hasChild(Button)) appendChild(Button);
        if (!ShowExpertButtons && hasChild(Button)) removeChild(Button);
    }
    if (ShowExpertButtons) {
        // Dove and red fist stand at opposite corners of the block of four in both forms, so the
        // rectangle around these two also holds the other two.
        const TRectangle Dove = Buttons[DOVE]->getRect();
        const TRectangle RedFist = Buttons[RED_FIST]->getRect();
        const int Left = std::min(Dove.x, RedFist.x), Top = std::min(Dove.y, RedFist.y);
        const int Right = std::max(Dove.x + Dove.width, RedFist.x + RedFist.width);
        const int Bottom = std::max(Dove.y + Dove.height, RedFist.y + RedFist.height);
        ExpertRect = {Left, Top, Right - Left, Bottom - Top};
    } else {
        // An empty rectangle contains no point, so handleHelp() can't report the expert buttons
        // while they are hidden.
        ExpertRect = {};
    }
    Select(ExpertGroup, ExpertPvPMode);
    Select(AttackGroup, Preferences.AttackMode - 1);
    Select(ChaseGroup, Preferences.ChaseMode);
    // The check mark is the inverse of the setting: checked means secure mode is off. The handler
    // of EVENT_SECURE applies the same inversion the other way.
    SecureButton->Checked = !Preferences.SecureMode;
}
PASS_ON()

void CCombatButtonWindow::draw(int Surface, int x, int y) {
    // The permission and the chase mode are read at each drawing, so a change made elsewhere shows
    // without a call here. The attack and expert selections are not; they need
    // updateExpertButtons().
    if (ExpertToggle != nullptr) ExpertToggle->Active = ExpertPvPAllowed;
    Select(ChaseGroup, Preferences.ChaseMode);
    CGUIComposite::draw(Surface, x, y);
}

bool CCombatButtonWindow::handleHelp(int x, int y) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    const auto Inside = [x, y](const TRectangle& Rect) {
        return x >= Rect.x && y >= Rect.y && x < Rect.x + Rect.width && y < Rect.y + Rect.height;
    };
    int Context = HELP_COMBAT;
    // The position is in this window's coordinates, like the rectangles of its children. Whatever
    // lies outside the expert block and the toggle gets the general combat help.
    if (Inside(ExpertRect))
        Context = HELP_EXPERT;
    else if (Large && ExpertToggle != nullptr && Inside(ExpertToggle->getRect()))
        Context = HELP_EXPERT_TOGGLE;
    GuiHooks().SetHelpContext(Context);
    // Minus the offset is the parent's corner as seen from here, so the whole inventory panel is
    // marked, not only this block.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON(x, y)

void CCombatButtonWindow::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_OFFENSIVE:
        case EVENT_BALANCED:
        case EVENT_DEFENSIVE:
            // Turns the event into a mode from 1 to 3: 102 - 100 + 1 = 3 for "Defensive".
            Preferences.AttackMode = Event - EVENT_OFFENSIVE + 1;
            SendSetTactics();
            break;
        case EVENT_STAND:
        case EVENT_CHASE:
            // Gives 0 for standing and 1 for chasing.
            Preferences.ChaseMode = Event - EVENT_STAND;
            SendSetTactics();
            break;
        case EVENT_SECURE:
            Preferences.SecureMode = !SecureButton->Checked;
            SendSetTactics();
            break;
        case EVENT_DOVE:
            ExpertPvPMode = 0;
            SendSetTactics();
            break;
        case EVENT_WHITE_HAND:
        case EVENT_YELLOW_HAND:
        case EVENT_RED_FIST: {
            // Without a vocation the three attacking modes are refused: the selection goes back to
            // dove, and the mode stays unchanged and unsent.
            if (PlayerVocation == 0) {
                SetStatusMessage("Sorry, only dove mode allowed without a vocation.");
                Select(ExpertGroup, 0);
                break;
            }
            if (Event == EVENT_RED_FIST) {
                const TCreature* Player = GetCreature(GetPlayerID());
                // A missing creature entry for the player doesn't block the mode; the test needs
                // the flag of an existing one.
                if (Player != nullptr && Player->PKFlag == EXCESSIVE_KILLING_FLAG) {
                    SetStatusMessage("Sorry, not possible due to excessive player killing.");
                    // Refusing red fist puts the selection back on the mode still in force, unless
                    // that is red fist already.
                    if (ExpertPvPMode != 3) Select(ExpertGroup, ExpertPvPMode);
                    break;
                }
            }
            // Counts from dove as 0: white hand is 1, yellow hand 2 and red fist 3, the same
            // numbers Select() uses for the group.
            ExpertPvPMode = Event - EVENT_DOVE;
            SendSetTactics();
            break;
        }
        case EVENT_TOGGLE_EXPERT: {
            // Kept from before the flip, since the reset below is due only when the buttons are
            // being hidden.
            const bool WasShown = ShowExpertButtons;
            ShowExpertButtons = !ShowExpertButtons;
            // Hiding the buttons also drops the mode to dove, so no attacking mode stays in force
            // without a visible button. With yellow hand active, 2 becomes 0 and is sent; with
            // dove active nothing is sent.
            if (WasShown && ExpertPvPMode != 0) {
                ExpertPvPMode = 0;
                SendSetTactics();
            }
            // Comes after the reset, so that the selection it restores is the new mode and not the
            // one just given up.
            updateExpertButtons();
            break;
        }
        default:
            break;
    }
}
PASS_ON(Event)

CGUIButton* CCombatButtonWindow::getButton(int Index) const { return Buttons[Index]; }
