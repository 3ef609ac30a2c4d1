/*
 * Draws the scrollable list of character values and answers the mouse over it. GetSkillLineInfo is
 * the centre: from a line number and the global player state it gives label, value, colour, bar
 * and tooltip, and the layout, drawing and hover code all ask it. Drawing records where the lines
 * landed in SkillLineRectangles, which the hover code then searches, so tooltips depend on an
 * earlier draw. Height and scroll range follow from which lines have a bar, so update must run
 * again when a bar is switched on or off.
 */
#include "panels/skills_window.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/ingame_shop.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/button.h"
#include "gui/button_scrollbar.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/store_messages.h"
#include "world/player.h"

// Line number to its visible part, relative to the panel's top left corner. It is global, so it is
// not tied to one panel object; drawLine writes it and handleMouseIdle reads it.
std::map<int, TRectangle> SkillLineRectangles;

namespace {
constexpr int BORDER = 10;
constexpr int FONT = 4;
constexpr TColor PANEL_TEXT_COLOR{176, 176, 176};
constexpr TColor ABOVE_BASE{68, 173, 37}, BELOW_BASE{255, 152, 84}, NONE_LEFT{211, 60, 60};
constexpr TColor STAMINA_EMPTY{255, 0, 0}, STAMINA_NORMAL{192, 96, 0}, STAMINA_BONUS{0, 255, 0};
constexpr TColor SKILL_BAR{0, 192, 0}, OTHER_BAR{192, 0, 0};
constexpr int SKILLS_BACKGROUND_SKIN = 7;
constexpr int SKILLS_SCROLLBAR_HEIGHT = 38;
constexpr int BOOST_UP = 421, BOOST_DOWN = 422, EVENT_BOOST = 45;
constexpr int SKILLS_HELP_CONTEXT = 14;
constexpr int SKILLS_WHEEL_UP = 1, SKILLS_WHEEL_DOWN = 2;
constexpr int BAR_GAP = 10, BAR_HEIGHT_IN_CONTENT = 9;
constexpr int STORE_SERVICE_XP_BOOST = 6;
// The minutes at which the bars are full: 42 hours of stamina and 12 hours of offline training.
constexpr int FULL_STAMINA_MINUTES = 2520, FULL_TRAINING_MINUTES = 720;
enum : int {
    LINE_LEVEL = 0,
    LINE_EXPERIENCE = 1,
    LINE_XP_GAIN_RATE = 2,
    LINE_XP_BOOST = 3,
    LINE_HIT_POINTS = 4,
    LINE_MANA = 5,
    LINE_SOUL_POINTS = 6,
    LINE_CAPACITY = 7,
    LINE_SPEED = 8,
    LINE_FOOD = 9,
    LINE_STAMINA = 10,
    LINE_OFFLINE_TRAINING = 11,
    LINE_MAGIC_LEVEL = 12,
    LINE_FIRST_SKILL = 14,
    LINE_LAST_BAR_SKILL = 20,
    LINE_FIRST_PERCENT_SKILL = 22,
    LINE_CRITICAL_DAMAGE = 23,
};
// From this many points on, the label shrinks to "XP" to go with the longer number.
constexpr std::int64_t XP_LABEL_FROM = 1000000000;

int SkillLineHeight() { return GetFontLineHeight(FONT) + 1; }

// Without KeepBlank one leading blank is skipped, so a time can follow an opening bracket
// directly. The value column keeps the blank.
std::string HoursMinutes(std::int64_t Minutes, bool KeepBlank) {
    char Buffer[32];
    FormatHoursMinutes(Buffer, sizeof Buffer, Minutes);
    return KeepBlank || Buffer[0] != ' ' ? Buffer : Buffer + 1;
}

// Turns a factor into a percentage without trailing zeros: 0.5 gives "50", 1.25 gives "125". It
// has its own stream, so number formatting set by a caller does not reach it.
std::string Percent(double Factor) {
    std::ostringstream Text;
    Text << Factor * 100;
    return Text.str();
}

// Format must use %d for its numbers: both arguments are narrowed to int to match it. A literal
// percent sign has to be written twice.
std::string Printed(const char* Format, std::int64_t A, std::int64_t B) {
    char Buffer[160];
    FormatBounded(Buffer, sizeof Buffer, Format, static_cast<int>(A), static_cast<int>(B));
    return Buffer;
}

// Value is the total already worked out by GetSkillLineInfo; the lines below break it down. With
// base 1, store boost 0.5 and stamina 1.5 the total is 225, listed as 100%, +50% and x1.5. Bonuses
// that are zero get no line.
std::string XPGainRateTooltip(std::int64_t Value) {
    const double Base = XPGainRates[0], Voucher = XPGainRates[1], LowLevel = XPGainRates[2],
                 Boost = XPGainRates[XP_GAIN_RATE_STORE_BOOST], Stamina = XPGainRates[4];
    std::ostringstream Text;
    Text << "Your current XP gain rate amounts to " << Value << "%.\n"
         << "Your XP gain rate is calculated as follows:\n"
         << "- Base XP gain rate: " << Percent(Base) << "%\n";
    if (LowLevel > 0) Text << "- Low level bonus: +" << Percent(LowLevel) << "% (until level 50)\n";
    int BonusStamina = 0, BoostMinutes = 0;
    bool Paused = false;
    GetExperienceBonusInfo(BonusStamina, BoostMinutes, Paused);
    // The remaining time decides whether the boost is listed, not its rate. A paused boost shows
    // no time.
    if (BoostMinutes > 0) {
        Text << "- XP boost: +" << Percent(Boost) << "%";
        if (Paused)
            Text << " (paused)";
        else
            Text << " (" << HoursMinutes(BoostMinutes, false) << " h remaining)";
        Text << "\n";
    }
    if (Voucher > 0) Text << "- XP voucher: +" << Percent(Voucher) << "%\n";
    // A factor of exactly 1 changes nothing and is left out. Above 1 it is a bonus with its
    // remaining time, below 1 a malus without one.
    if (Stamina != 1) {
        // The fixed one-decimal format stays set on the stream, which is harmless here as no
        // number is written to it afterwards.
        Text << "- Stamina " << (Stamina > 1 ? "bonus" : "malus") << ": x" << std::fixed << std::setprecision(1)
             << Stamina;
        if (Stamina > 1) Text << " (" << HoursMinutes(BonusStamina, false) << " h remaining)";
        Text << "\n";
    }
    return Text.str();
}

std::string ExperienceTooltip() {
    std::int64_t Left = 0, PerHour = 0, Minutes = 0;
    GetTimeToNextLevel(Left, PerHour, Minutes);
    char Buffer[200];
    // Without a gain per hour there is no forecast to give. Otherwise the minutes are split, 135
    // becoming 2 hours and 15 minutes.
    if (PerHour == 0)
        FormatBounded(Buffer, sizeof Buffer, "%lld XP for next level", static_cast<long long>(Left));
    else
        FormatBounded(Buffer, sizeof Buffer,
                      "%lld XP for next level, currently %lld XP per hour, next level in %lld hours and %lld minutes",
                      static_cast<long long>(Left), static_cast<long long>(PerHour),
                      static_cast<long long>(Minutes / 60), static_cast<long long>(Minutes % 60));
    return Buffer;
}

// The text follows the stamina state, while the time comes from Minutes: 2500 gives 41 hours and
// 40 minutes. The text for state -2 holds no number and skips Printed.
std::string StaminaTooltip(std::int64_t Minutes) {
    switch (GetStaminaState()) {
        case -2:
            return "You have no stamina left and receive no more experience and no loot";
        case -1:
            return Printed("You have %d hours and %d minutes left and receive 50%% less experience and no loot",
                           Minutes / 60, Minutes % 60);
        case 1:
            return Printed("You have %d hours and %d minutes left and receive 50%% more experience (premium only)",
                           Minutes / 60, Minutes % 60);
        default:
            return Printed("You have %d hours and %d minutes left", Minutes / 60, Minutes % 60);
    }
}

std::string PercentSkillTooltip(int Line) {
    const int First = Line - (Line - LINE_FIRST_PERCENT_SKILL) % 2;
    const int Skill = First - 15;
    const char* Format = First == 22   ? "You have a %d%% chance to cause %d%% additional damage"
                         : First == 24 ? "You have a %d%% chance to get %d%% of the damage as health gain"
                                       : "You have a %d%% chance to get %d%% of the damage as mana gain";
    return Printed(Format, GetPlayerSkill(Skill), GetPlayerSkill(Skill + 1));
}

// The lines whose value is compared with a base. The rest keep the default colour of
// TSkillLineInfo.
bool ColouredLine(int Line) {
    return Line == LINE_XP_GAIN_RATE || Line == LINE_SPEED || Line == LINE_MAGIC_LEVEL ||
           In(Line, LINE_FIRST_SKILL, LINE_LAST_BAR_SKILL) || In(Line, LINE_FIRST_PERCENT_SKILL, 27);
}

TColor BarColor(int Line) {
    if (Line == LINE_STAMINA) {
        const int State = GetStaminaState();
        return State < 0 ? STAMINA_EMPTY : State == 0 ? STAMINA_NORMAL : STAMINA_BONUS;
    }
    return Line >= LINE_FIRST_SKILL ? SKILL_BAR : OTHER_BAR;
}

}  // namespace

// Returns Index unchanged if it is a line of the panel and fails otherwise.
int GetSkillsWindowLine(int Index) try {
    CHECK_AS(In(Index, 0, SKILLSWINDOW_LINES - 1), "In(Index, 0, SKILLSWINDOW_LINES - 1)", Index);
    return Index;
}
PASS_ON(Index)

TColor GetSkillValueColor(std::int64_t Base, std::int64_t Value) {
    if (Value > Base) return ABOVE_BASE;
    // A value pushed down to 0 is red, one merely reduced is orange. A base of 0 with a value of 0
    // is equal and stays grey.
    if (Value < Base) return Value <= 0 ? NONE_LEFT : BELOW_BASE;
    return PANEL_TEXT_COLOR;
}

// Base 10, value 12 and progress 30 give "12 = 10+2" and, on a second line, "You have 70 percent
// to go". Progress -1 means there is none; with equal values as well the result is empty and no
// tooltip appears.
std::string FormatSkillTooltip(std::int64_t Base, std::int64_t Value, int Progress) {
    std::ostringstream Text;
    if (Value != Base)
        Text << Value << " = " << Base << (Value > Base ? "+" : "-") << (Value > Base ? Value - Base : Base - Value);
    if (Progress != -1) {
        if (Value != Base) Text << "\n";
        Text << "You have " << 100 - Progress << " percent to go";
    }
    return Text.str();
}

// Stamina and offline training are held in minutes, food in seconds, hence the division: 600
// seconds show as 10 minutes.
std::string FormatSkillValue(int Line, std::int64_t Value) {
    std::string Text;
    if (Line == LINE_STAMINA || Line == LINE_OFFLINE_TRAINING)
        Text = HoursMinutes(Value, true);
    else if (Line == LINE_FOOD)
        Text = HoursMinutes(Value / 60, true);
    else if (Line == LINE_CRITICAL_DAMAGE)
        Text = FormatNumber(Value, Value != 0);
    else
        Text = FormatNumber(Value, false);
    if (Line == LINE_XP_GAIN_RATE || Line >= LINE_FIRST_PERCENT_SKILL) Text += "%";
    return Text;
}

// Works in a fixed order: raw values, clamping, colour, then tooltip, so colour and tooltip agree
// with the value shown. Callers that need just the layout pass false twice and avoid the tooltip
// work.
TSkillLineInfo GetSkillLineInfo(int Line, bool WithLabel, bool WithTooltip) try {
    // Must come before the switch, whose default branch would take an out-of-range number for a
    // skill.
    GetSkillsWindowLine(Line);
    TSkillLineInfo Info;
    // Fills the line from a skill number. Without Bar the progress is -1, which also keeps the
    // progress sentence out of a tooltip.
    const auto Skill = [&](int Number, bool Bar) {
        if (WithLabel) Info.Label = GetSkillName(Number);
        Info.Value = GetPlayerSkill(Number);
        Info.BaseValue = GetPlayerSkillBase(Number);
        Info.HasBar = Bar && GetSkillBarVisible(Number);
        Info.ProgressValue = Bar ? GetPlayerSkillProgress(Number) : -1;
    };
    switch (Line) {
        case LINE_LEVEL:
            Info.Label = "Level";
            Info.Value = Info.BaseValue = PlayerLevel;
            Info.HasBar = Preferences.LevelBar;
            Info.ProgressValue = PlayerLevelProgress;
            break;
        case LINE_EXPERIENCE:
            Info.Value = static_cast<std::int64_t>(PlayerExperience);
            Info.BaseValue = Info.Value;
            Info.Label = Info.Value >= XP_LABEL_FROM ? "XP" : "Experience";
            Info.ProgressValue = PlayerLevelProgress;
            break;
        case LINE_XP_GAIN_RATE:
            Info.Label = "XP Gain Rate";
            // The rates are added up first and stamina multiplies the sum: (0 + 1 + 0 + 0.5) * 1.5
            // * 100 gives 225. The cast drops a fraction.
            Info.Value = static_cast<std::int64_t>(
                (XPGainRates[1] + XPGainRates[0] + XPGainRates[2] + XPGainRates[XP_GAIN_RATE_STORE_BOOST]) *
                XPGainRates[4] * 100);
            // Comparing with 100 turns the value green above the normal rate and orange below it.
            Info.BaseValue = 100;
            break;
        case LINE_XP_BOOST:
        case 13:
        case 21:
            Info.Separator = true;
            break;
        case LINE_HIT_POINTS:
            Info.Label = "Hit Points";
            Info.Value = Info.BaseValue = GetPlayerHitPoints();
            break;
        case LINE_MANA:
            Info.Label = "Mana";
            Info.Value = Info.BaseValue = GetPlayerMana();
            break;
        case LINE_SOUL_POINTS:
            Info.Label = "Soul Points";
            Info.Value = Info.BaseValue = PlayerSoulPoints;
            break;
        case LINE_CAPACITY:
            Info.Label = "Capacity";
            // Capacity is held in hundredths: 40050 shows as 400. The unsigned cast keeps a value
            // with the top bit set from turning negative.
            Info.Value = Info.BaseValue = static_cast<std::uint32_t>(GetPlayerFreeCapacity()) / 100;
            break;
        case LINE_SPEED:
            Info.Label = "Speed";
            Info.Value = PlayerSpeed;
            Info.BaseValue = PlayerBaseSpeed;
            break;
        case LINE_FOOD:
            Info.Label = "Food";
            Info.Value = Info.BaseValue = PlayerRegenerationTime;
            break;
        case LINE_STAMINA:
            Info.Label = "Stamina";
            Info.Value = Info.BaseValue = PlayerStamina;
            Info.HasBar = Preferences.StaminaBar;
            // Share of the full 2520 minutes: 1260 gives 50. Widening to 64 bits before the
            // multiplication prevents an overflow.
            Info.ProgressValue = static_cast<int>(std::clamp<std::int64_t>(
                static_cast<std::int64_t>(PlayerStamina) * 100 / FULL_STAMINA_MINUTES, 0, 100));
            break;
        case LINE_OFFLINE_TRAINING:
            Info.Label = "Offline Training";
            Info.Value = Info.BaseValue = PlayerOfflineTraining;
            Info.HasBar = Preferences.OfflineTrainingBar;
            // A negative time is not caught here but by the common clamp below, which makes it -1;
            // drawLine then fills nothing.
            Info.ProgressValue = static_cast<int>(std::min<std::int64_t>(
                static_cast<std::int64_t>(PlayerOfflineTraining) * 100 / FULL_TRAINING_MINUTES, 100));
            break;
        case LINE_MAGIC_LEVEL:
            Info.Label = "Magic Level";
            Info.Value = PlayerMagicLevel;
            Info.BaseValue = PlayerBaseMagicLevel;
            Info.HasBar = Preferences.MagLevelBar;
            Info.ProgressValue = PlayerMagicLevelProgress;
            break;
        default:
            if (Line < 21)
                Skill(Line - LINE_FIRST_SKILL, true);
            else
                Skill(Line - 15, false);
            break;
    }
    if (!WithLabel) Info.Label.clear();
    // What the server sent never stops a drawing: a negative value shows as 0, a percent outside -1..100 as the
    // nearest end.
    Info.Value = std::max<std::int64_t>(Info.Value, 0);
    Info.ProgressValue = std::clamp(Info.ProgressValue, -1, 100);
    // Uses the clamped value, so a speed below zero counts as 0 and turns red against a positive
    // base.
    if (ColouredLine(Line)) Info.Color = GetSkillValueColor(Info.BaseValue, Info.Value);
    if (!WithTooltip) return Info;
    switch (Line) {
        case LINE_LEVEL:
            // Passing the value as its own base suppresses the sum and leaves the percent to go.
            Info.Tooltip = FormatSkillTooltip(Info.Value, Info.Value, Info.ProgressValue);
            break;
        case LINE_EXPERIENCE:
            Info.Tooltip = ExperienceTooltip();
            break;
        case LINE_XP_GAIN_RATE:
            Info.Tooltip = XPGainRateTooltip(Info.Value);
            break;
        case LINE_HIT_POINTS:
            Info.Tooltip =
                FormatNumber(GetPlayerHitPoints(), false) + "/" + FormatNumber(GetPlayerMaxHitPoints(), false);
            break;
        case LINE_MANA:
            Info.Tooltip = FormatNumber(GetPlayerMana(), false) + "/" + FormatNumber(GetPlayerMaxMana(), false);
            break;
        case LINE_CAPACITY:
            // Dividing by a float keeps the hundredths that the line itself drops: 40050 is 400.5
            // here.
            Info.Tooltip = FormatNumber(static_cast<std::uint32_t>(GetPlayerFreeCapacity()) / 100.0f, 2, false) + "/" +
                           FormatNumber(static_cast<std::uint32_t>(GetPlayerCapacity()) / 100.0f, 2, false);
            break;
        case LINE_SPEED:
            Info.Tooltip = FormatSkillTooltip(Info.BaseValue, Info.Value, -1);
            break;
        case LINE_FOOD:
            // Food is in seconds: 125 gives 2 minutes and 5 seconds. At 0 the hint about eating
            // replaces the time.
            Info.Tooltip =
                Info.Value > 0
                    ? Printed("You are satiated for %d minutes and %d seconds", Info.Value / 60, Info.Value % 60)
                    : "You are hungry\nIf you eat something you will regenerate Hit Points and Mana over "
                      "time.";
            break;
        case LINE_STAMINA:
            Info.Tooltip = StaminaTooltip(Info.Value);
            break;
        case LINE_OFFLINE_TRAINING:
            Info.Tooltip = Printed("You have %d hours and %d minutes of offline training time left", Info.Value / 60,
                                   Info.Value % 60);
            break;
        // Soul points and the separators match neither test and end with an empty tooltip.
        default:
            if (Line == LINE_MAGIC_LEVEL || In(Line, LINE_FIRST_SKILL, LINE_LAST_BAR_SKILL))
                Info.Tooltip = FormatSkillTooltip(Info.BaseValue, Info.Value, Info.ProgressValue);
            else if (Line >= LINE_FIRST_PERCENT_SKILL)
                Info.Tooltip = PercentSkillTooltip(Line);
            break;
    }
    return Info;
}
PASS_ON(Line)

CSkillsWindow::CSkillsWindow() {
    // The panel keeps a plain pointer for its own use after handing the scrollbar over as a child.
    // One scroll step is half a line.
    auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SkinProperties.Scrollbars.ButtonScrollbarWidth,
                                                     SKILLS_SCROLLBAR_HEIGHT, SkillLineHeight() / 2);
    Scrollbar = Bar.get();
    addChild(Bar.release());
    // Created but not added as a child: updateXPBoostButton attaches and detaches it as needed.
    XPBoostButton = new CGUIButton(BOOST_UP, BOOST_DOWN, "Increase your experience gain with a temporary XP Boost!",
                                   false, 0, 0, this, EVENT_BOOST);
    LastScrollValue = getScrollValue();
}

// The context menu may outlive the panel and must drop its pointer to it. The boost button is
// deleted here just when it is detached; an attached one goes with the other children, and
// deleting it too would free it twice.
CSkillsWindow::~CSkillsWindow() {
    if (ContextMenu != nullptr) ContextMenu->forgetSkillsWindow();
    if (!hasChild(XPBoostButton)) delete XPBoostButton;
}

int CSkillsWindow::getScrollValue() { return Scrollbar->Scrollbar->_Value; }

// Sums the lines as if nothing were scrolled or cut off. Bars depend on the preferences, so the
// result can change without a resize.
int CSkillsWindow::getContentHeight() {
    int Sum = 0;
    for (int Line = 0; Line < SKILLSWINDOW_LINES; ++Line)
        Sum += SkillLineHeight() + (GetSkillLineInfo(Line, false, false).HasBar ? BAR_HEIGHT_IN_CONTENT : 0);
    return Sum;
}

int CSkillsWindow::getMaximumHeight() { return getContentHeight() + 2 * BORDER; }

int CSkillsWindow::getMinimumHeight() { return std::max(SkillLineHeight(), Scrollbar->getMinimumHeight()); }

// A kept height of 0 means there is none, and the panel then opens tall enough for all its lines.
// The factory sizes the window from this value.
int CSkillsWindow::getPreferredHeight() {
    int Kept = GetContentWindowHeight(6);
    if (Kept == 0) Kept = getMaximumHeight();
    return std::max(Kept, getMinimumHeight());
}

void CSkillsWindow::setSize(int _Width, int _Height) try {
    const int ScrollbarX = _Width - Scrollbar->getWidth();
    // The list needs some width left of the scrollbar, so a panel no wider than the scrollbar is
    // refused.
    CHECK_AS(ScrollbarX > 0, "ScrollbarX>0", ScrollbarX);
    // The height is capped at what the content needs. The code after this uses Height, not
    // _Height, so the scrollbar gets the capped value.
    CGUIContentBody::setSize(_Width, std::min(_Height, getMaximumHeight()));
    Scrollbar->setOffset(ScrollbarX, 0);
    Scrollbar->setSize(Scrollbar->getWidth(), Height);
    update();
}
PASS_ON(_Width, _Height)

void CSkillsWindow::update() try {
    const int Visible = Height - 2 * BORDER;
    const int Content = getContentHeight();
    // The furthest scroll position is the hidden part: content 400 in a visible 220 allows 0 to
    // 180. If everything fits, the range is empty. A panel lower than its two borders makes
    // Visible negative, hence the last max.
    Scrollbar->Scrollbar->setRange(0, std::max(Content, Visible) - Visible, getScrollValue(), std::max(Visible, 0));
}
PASS_ON()

bool CSkillsWindow::updateXPBoostButton() {
    // Seconds are rounded up to minutes, so one last second still counts as a running boost and
    // hides the button.
    const bool Shown = XPBoostOffer == 1 && (XPBoostSeconds + 59) / 60 == 0;
    // The button is attached or detached but never freed here, so it can come back later. The
    // result tells drawLine whether to place and paint it.
    if (Shown && !hasChild(XPBoostButton)) {
        appendChild(XPBoostButton);
        return true;
    }
    if (!Shown && hasChild(XPBoostButton)) {
        removeChild(XPBoostButton);
        return false;
    }
    return hasChild(XPBoostButton);
}

void CSkillsWindow::draw(int Surface, int x, int y) try {
    if (isMinimized()) return;
    const int Scroll = getScrollValue();
    // After a scroll the button's old position is wrong. Detaching it before the children are
    // drawn avoids painting it there; drawLine attaches it again if its separator is in view.
    if (Scroll != LastScrollValue && hasChild(XPBoostButton)) removeChild(XPBoostButton);
    LastScrollValue = Scroll;
    CHECK_AS(x >= 0, "x >= 0", x);
    CHECK_AS(y >= 0, "y >= 0", y);
    // The height is a divisor below, so a skin of height 0 must count as 1.
    const int BackgroundHeight = std::max(1, SkinHeight(SKILLS_BACKGROUND_SKIN));
    // The background moves with the list: scroll 130 over a skin 96 high starts at offset 34.
    DrawSkin(Surface, x, y, Width - Scrollbar->getWidth(), Height, SKILLS_BACKGROUND_SKIN, 0,
             Scroll % BackgroundHeight);
    CGUIComposite::draw(Surface, x, y);
    // Top is the line's place after scrolling, without the upper border; VisibleTop includes it.
    int Top = -Scroll;
    for (int Line = 0; Line < SKILLSWINDOW_LINES; ++Line) {
        // Clears the area from the previous draw, so a line scrolled off above is not found by the
        // mouse.
        SkillLineRectangles[Line] = TRectangle{};
        const TSkillLineInfo Info = GetSkillLineInfo(Line, true, false);
        const int h = SkillLineHeight() + (Info.HasBar ? BAR_GAP : 0);
        const int VisibleTop = Top + BORDER;
        // Lines wholly above the panel still have to advance Top, or the following ones would be
        // drawn too high.
        if (VisibleTop + h <= 0) {
            Top += h;
            continue;
        }
        if (VisibleTop > Height - 1) break;
        drawLine(Surface, x, y, Line, Info, Top, VisibleTop, h);
        Top += h;
    }
}
PASS_ON(x, y)

void CSkillsWindow::drawLine(int Surface, int x, int y, int Line, const TSkillLineInfo& Info, int Top, int VisibleTop,
                             int h) {
    const int W = Width - 2 * BORDER - Scrollbar->getWidth();
    const int H1 = SkillLineHeight();
    // Cuts off what lies above the panel: VisibleTop -5 with h 15 becomes 0 with 10. Top stays
    // uncut, so text and bar keep their true place and the clip trims them.
    if (VisibleTop < 0) {
        h = VisibleTop + h;
        VisibleTop = 0;
    }
    if (VisibleTop + h > Height - 1) h = Height - VisibleTop;
    const TRectangle Rectangle{BORDER, VisibleTop, W, Info.HasBar ? h - 1 : h};
    SkillLineRectangles[Line] = Rectangle;
    // The stored rectangle is relative to the panel, while drawing needs surface coordinates,
    // hence the added x and y.
    const TRect Clip{x + Rectangle.x, y + Rectangle.y, Rectangle.width, Rectangle.height};
    CSurface* Engine = GetCurrentSurface();
    if (Info.Separator) {
        // This line is drawn without a clip rectangle, so its row is tested against the panel by
        // hand.
        const int LineY = GetFontHeight(FONT) / 2 - 1 + BORDER + Top;
        if (LineY >= 0 && LineY <= Height - 1)
            Engine->drawHorizontalLine(Surface, x + BORDER, y + LineY, W, PANEL_TEXT_COLOR.R, PANEL_TEXT_COLOR.G,
                                       PANEL_TEXT_COLOR.B);
        // The children have already been drawn in this pass, so a button attached just now has to
        // be painted here to show up at once.
        if (Line == LINE_XP_BOOST && updateXPBoostButton()) {
            XPBoostButton->setOffset((W - XPBoostButton->getWidth()) / 2 + BORDER, VisibleTop);
            XPBoostButton->draw(Surface, x + XPBoostButton->getRect().x, y + VisibleTop);
        }
        return;
    }
    PrintText(Surface, x + BORDER, y + BORDER + Top, TTextStyle{FONT, PANEL_TEXT_COLOR, LEFT_ALIGN}, Info.Label.c_str(),
              Clip);
    PrintText(Surface, x + BORDER + W - 1, y + BORDER + Top, TTextStyle{FONT, Info.Color, RIGHT_ALIGN},
              FormatSkillValue(Line, Info.Value).c_str(), Clip);
    if (!Info.HasBar) return;
    Engine->drawFrameClipped(Surface, x + BORDER, y + Top + H1 + 8, W, 5, 1, 0, 0, 0, Clip);
    // The frame is one pixel thick, leaving W - 2 for the fill: W 130 at 50 percent fills 64.
    // Progress -1 counts as 0.
    const int Fill = (W - 2) * std::max(Info.ProgressValue, 0) / 100;
    const TColor Color = BarColor(Line);
    if (Fill > 0)
        Engine->fillRectangleClipped(Surface, x + BORDER + 1, y + Top + H1 + 9, Fill, 3, Color.R, Color.G, Color.B,
                                     Clip, 255);
}

bool CSkillsWindow::handleRightButtonUp(int, int, int) try {
    // The panel's content-window number, not the panel: it may close before the menu is built.
    PostControlMessage(SKILLS_CONTEXT_MENU, SKILLS_WINDOW, 0);
    return true;
}
PASS_ON()

bool CSkillsWindow::handleMouseWheel(int x, int y, int Code) try {
    // Children get the wheel first. After that the two scroll codes go to the scrollbar wherever
    // the pointer is over the panel, and other codes are reported as handled.
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    if (Code == SKILLS_WHEEL_UP || Code == SKILLS_WHEEL_DOWN) return Scrollbar->Scrollbar->handleMouseWheel(0, 0, Code);
    return true;
}
PASS_ON(x, y)

void CSkillsWindow::handleMouseIdle(int x, int y) try {
    if (isMinimized()) return;
    // Cleared first, so moving onto a line without a tooltip does not leave the previous text
    // standing.
    GuiHooks().SetTooltipText(nullptr);
    // A child under the pointer takes precedence over the lines and receives the position relative
    // to its own corner.
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        const TRectangle R = Child->getRect();
        if (x >= R.x && x < R.x + R.width && y >= R.y && y < R.y + R.height) {
            Child->handleMouseIdle(x - R.x, y - R.y);
            return;
        }
    }
    for (int Line = 0; Line < SKILLSWINDOW_LINES; ++Line) {
        const TRectangle& R = SkillLineRectangles[Line];
        // The area is shifted up by three pixels: a line at 40 with height 15 answers from 37 to
        // 52. Only y is tested, so the side borders count too. Lines of height 0 are not visible.
        if (R.height <= 0 || y < R.y - 3 || y > R.y + R.height - 3) continue;
        // Stored in the member so that the pointer passed on stays valid after this method
        // returns, until the next tooltip replaces it.
        Tooltip = GetSkillLineInfo(Line, false, true).Tooltip;
        if (!Tooltip.empty()) GuiHooks().SetTooltipText(Tooltip.c_str());
        return;
    }
}
PASS_ON(x, y)

bool CSkillsWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(SKILLS_HELP_CONTEXT);
    // Marks the whole window around the panel, in the panel's own coordinates: with the panel at
    // offset (0, 14) the rectangle starts at (0, -14). This is why a parent is required.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()

void CSkillsWindow::handleEvent(int Event) try {
    if (Event != EVENT_BOOST) return;
    // The returned manager is not used; the call is made before the shop is requested from the
    // server.
    TIngameShopManager::getInstance();
    SendOpenShop(STORE_SERVICE_XP_BOOST, "");
    if (MainWindow != nullptr) MainWindow->stopStoreHighlight();
}
PASS_ON(Event)
