/*
 * Builds the menu of the skills window and applies the chosen change to the preferences and skill
 * bars. Two tables drive it: one ties an event to a preference flag, the other gives the texts for
 * the skills counted from 0. The constructor words each entry after the present state, and
 * handleEvent flips that state and has the window redraw. Menu and window point at each other, so
 * whichever goes first must clear the other's pointer.
 */
#include "mapview/skills_context_menu.h"

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "world/player.h"

namespace {
enum : int {
    SKILLS_RESET_EXPERIENCE = 10500,
    SKILLS_LEVEL = 10502,
    SKILLS_STAMINA = 10503,
    SKILLS_MAGIC_LEVEL = 10504,
    // The range from 10505 to 10511 holds seven numbers, one for each row of SKILL_BARS_OFFERED.
    // An eighth row would run into SKILLS_SHOW_ALL, so the numbers after it would have to move.
    SKILLS_FIRST_SKILL = 10505,
    SKILLS_LAST_SKILL = 10511,
    SKILLS_SHOW_ALL = 10512,
    SKILLS_HIDE_ALL = 10513,
    SKILLS_OFFLINE_TRAINING = 10514,
};

// Every skill that has a bar, shown or hidden together by the "all" entries.
constexpr int BAR_SKILLS = 13;

// The four bars with their own preference.
struct TFlagBar {
    int Event;
    const char* HideText;
    const char* ShowText;
    // A pointer to the member, so that one loop can read, flip or set whichever preference the row
    // names.
    bool TPreferences::*Flag;
};

constexpr TFlagBar FLAG_BARS[] = {
    {SKILLS_LEVEL, "Hide Level", "Show Level", &TPreferences::LevelBar},
    {SKILLS_STAMINA, "Hide Stamina", "Show Stamina", &TPreferences::StaminaBar},
    {SKILLS_OFFLINE_TRAINING, "Hide Offline Training", "Show Offline Training", &TPreferences::OfflineTrainingBar},
    {SKILLS_MAGIC_LEVEL, "Hide Magic Level", "Show Magic Level", &TPreferences::MagLevelBar},
};

// The skill bars offered one by one, from skill 0 on.
struct TSkillBar {
    const char* HideText;
    const char* ShowText;
};

// The row's index is the skill number and also the offset of its event, so the order of the rows
// must not change on its own.
constexpr TSkillBar SKILL_BARS_OFFERED[] = {
    {"Hide Fist Fighting", "Show Fist Fighting"},
    {"Hide Club Fighting", "Show Club Fighting"},
    {"Hide Sword Fighting", "Show Sword Fighting"},
    {"Hide Axe Fighting", "Show Axe Fighting"},
    {"Hide Distance Fighting", "Show Distance Fighting"},
    {"Hide Shielding", "Show Shielding"},
    {"Hide Fishing", "Show Fishing"},
};

void ShowAllBars(bool Shown) {
    for (const TFlagBar& Bar : FLAG_BARS) Preferences.*Bar.Flag = Shown;
    // Goes beyond the seven skills offered one by one: skills 7 to 12 are changed in this menu
    // only through the two "all" entries.
    for (int Skill = 0; Skill < BAR_SKILLS; ++Skill) SetSkillBarVisible(Skill, Shown);
}
}  // namespace

CSkillsContextMenu::CSkillsContextMenu(CSkillsMenuWindow* _SkillsWindow, int x, int y, int maxX, int maxY) try
    : SkillsWindow(_SkillsWindow) {
    CHECK_AS(SkillsWindow != nullptr, "_SkillsWindow");
    AddEntry(SKILLS_RESET_EXPERIENCE, "Reset Experience Counter");
    for (const TFlagBar& Bar : FLAG_BARS) AddEntry(Bar.Event, Preferences.*Bar.Flag ? Bar.HideText : Bar.ShowText);
    int Skill = 0;
    for (const TSkillBar& Bar : SKILL_BARS_OFFERED) {
        // Skill 2, for instance, gets event 10507, and handleEvent subtracts the same base to get
        // back to 2.
        AddEntry(SKILLS_FIRST_SKILL + Skill, GetSkillBarVisible(Skill) ? Bar.HideText : Bar.ShowText);
        ++Skill;
    }
    addSeparatorLine();
    AddEntry(SKILLS_SHOW_ALL, "Show all Skill Bars");
    AddEntry(SKILLS_HIDE_ALL, "Hide all Skill Bars");
    arrange(x, y, maxX, maxY);
    // Registers the menu as the last step. If something above throws, the destructor does not run,
    // and the window would otherwise keep a pointer to a menu that no longer exists.
    SkillsWindow->ContextMenu = this;
}
PASS_ON(x, y)

CSkillsContextMenu::~CSkillsContextMenu() {
    // Clears the pointer only while it still names this menu, so a newer menu that has registered
    // in the meantime stays known to the window.
    if (SkillsWindow != nullptr && SkillsWindow->ContextMenu == this) SkillsWindow->ContextMenu = nullptr;
}

void CSkillsContextMenu::handleEvent(int Event) try {
    // Gathers the answer of the flag table, the skill range and the switch, so that one check
    // after all three catches a number none of them took.
    bool Known = false;
    for (const TFlagBar& Bar : FLAG_BARS)
        if (Bar.Event == Event) {
            Preferences.*Bar.Flag = !(Preferences.*Bar.Flag);
            Known = true;
        }
    if (In(Event, SKILLS_FIRST_SKILL, SKILLS_LAST_SKILL)) {
        const int Skill = Event - SKILLS_FIRST_SKILL;
        SetSkillBarVisible(Skill, !GetSkillBarVisible(Skill));
        Known = true;
    }
    switch (Event) {
        case SKILLS_RESET_EXPERIENCE:
            ResetExperienceHistory();
            Known = true;
            break;
        case SKILLS_SHOW_ALL:
        case SKILLS_HIDE_ALL:
            ShowAllBars(Event == SKILLS_SHOW_ALL);
            Known = true;
            break;
        default:
            break;
    }
    CHECK_AS(Known, "unknown event", Event);
    // The window may have closed and called forgetSkillsWindow; the change has been made by then,
    // only the redraw is left out.
    if (SkillsWindow != nullptr) SkillsWindow->update();
}
PASS_ON(Event)
