/*
 * Draws the player's running cooldowns as icons with shrinking bars and answers the pointer with
 * tooltips and help. Each draw works from the current picture time, lays out the group icons, the
 * separator and the spell icons from left to right, and asks for a redraw at the moment
 * nextLookChange computes. It also records where the two icon rows begin, and handleMouseIdle
 * turns a pointer position back into a list entry with those records, so tooltips depend on an
 * earlier draw. Ended spells are dropped from the shared delay list at the end of a draw.
 */
#include "panels/cooldown_bar.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "world/player.h"

namespace {
constexpr int COOLDOWN_BAR_BACKGROUND_SKIN = 8;
constexpr int BACKGROUND_SOURCE_X = 32;
constexpr int COOLDOWN_BAR_HELP_CONTEXT = 22;
constexpr int COOLDOWN_BAR_TOOLTIP_LENGTH = 100;
constexpr int MILLISECONDS_PER_SECOND = 1000;

struct TGroupIcon {
    int EndedSkin;
    int RunningSkin;
};
// Groups 1 to 4.
constexpr TGroupIcon GROUP_ICONS[] = {{330, 331}, {332, 333}, {334, 335}, {336, 337}};

// Null for a group outside the table; draw then leaves that group out without using up a place.
const TGroupIcon* GroupIcon(int Group) {
    if (!In(Group, 1, static_cast<int>(std::size(GROUP_ICONS)))) return nullptr;
    return &GROUP_ICONS[Group - 1];
}

const auto& Layout() { return SkinProperties.CooldownBar; }

// The entry whose icon lies under x, counting from Start in steps; -1 in the gap after an icon.
int EntryAt(int x, int Start) {
    // The first term is the remainder within a step: with a step of 25 and a margin of 3, offset
    // 47 leaves 22 and so falls in the gap, while offset 46 leaves 21 and belongs to entry 1.
    // Callers pass x not less than Start, as a negative offset would round towards entry 0.
    const int Step = Layout().IconStep;
    if (x - Start - (x - Start) / Step * Step >= Step - Layout().Margin) return -1;
    return (x - Start) / Step;
}
}  // namespace

// Reserves the single entry that update fills, so this has to come before the first setSize or
// update.
CCooldownBarWindow::CCooldownBarWindow() { allocateDrawingList(1); }

void CCooldownBarWindow::setSize(int _Width, int _Height) {
    CGUIElement::setSize(_Width, _Height);
    // The background entry holds a copy of Width and Height, so it has to be rebuilt after the
    // size is stored.
    update();
}

void CCooldownBarWindow::update() {
    TDrawingListEntry Background(COOLDOWN_BAR_BACKGROUND_SKIN, 0, 0, Width, Height);
    Background.srcx = BACKGROUND_SOURCE_X;
    DrawingList[0] = Background;
}

int CCooldownBarWindow::remainingLength(std::int64_t Start, std::int64_t End, std::int64_t Now) {
    const int Full = Layout().ProgressBarWidth;
    // The two guards leave Start < Now < End for the division, so a cooldown of zero length never
    // divides by zero.
    if (Now <= Start) return Full;
    if (Now >= End) return 0;
    // Multiplies before dividing to keep the fraction, in 64 bits. With 20 pixels, 899 of 1000 ms
    // left give 17980 / 1000 = 17 pixels.
    return static_cast<int>((End - Now) * Full / (End - Start));
}

std::int64_t CCooldownBarWindow::nextLookChange(std::int64_t Start, std::int64_t End, std::int64_t Now) {
    // The running skin gives way to the ended one once End lies behind.
    const std::int64_t Ending = End >= Now ? End + 1 : INT64_MAX;
    // The bar is full up to and including Start; one millisecond later the rounding down already
    // takes a pixel.
    if (Now <= Start) return std::min(Start + 1, Ending);
    // The bar is empty from End on, but the skin changes only at End + 1, because draw compares
    // End < Now.
    if (Now >= End) return Ending;
    // The length is (End - t) * Full / (End - Start) rounded down: it drops below Length once
    // (End - t) * Full <= Length * (End - Start) - 1.
    const int Full = Layout().ProgressBarWidth;
    const std::int64_t Length = remainingLength(Start, End, Now);
    // Less than one pixel is left, so the only visible change still to come is the skin.
    if (Length == 0) return Ending;
    // With 20 pixels, Start 0, End 1000 and Now 100 the length is 18, and 1000 - 17999 / 20 = 101:
    // at 101 the bar has 17 pixels, at 100 still 18.
    return std::min(End - (Length * (End - Start) - 1) / Full, Ending);
}

void CCooldownBarWindow::drawIcon(int Surface, int x, int y, int Skin, int Progress) try {
    const auto& Bar = Layout();
    // A value outside this range would give one of the two bar parts a negative length.
    CHECK_AS(In(Progress, 0, Bar.ProgressBarWidth), "In(Progress, 0, SkinProperties.CooldownBar.ProgressBarWidth)",
             Progress);
    const int Frame = Bar.FrameThickness;
    DrawSkin(Surface, x + Frame, y + Frame, Bar.IconWidth, Bar.IconHeight, Skin, 0, 0);
    CSurface* Engine = GetCurrentSurface();
    // The white part shrinks from the right as the cooldown runs out.
    for (int Row = 0; Row < Bar.ProgressBarHeight; ++Row) {
        const int BarY = y + Frame + Bar.IconHeight + Row;
        // A part of zero length is skipped, so a full or an empty bar is one line per row.
        if (Progress > 0) Engine->drawHorizontalLine(Surface, x + Frame, BarY, Progress, Bar.RemainingColor);
        if (Progress < Bar.ProgressBarWidth)
            Engine->drawHorizontalLine(Surface, x + Frame + Progress, BarY, Bar.ProgressBarWidth - Progress,
                                       Bar.ElapsedColor);
    }
    const int Outer = Bar.IconWidth + 2 * Frame;                          // 22
    const int Tall = Bar.IconHeight + Bar.ProgressBarHeight + 2 * Frame;  // 24
    Engine->drawHorizontalLine(Surface, x, y, Outer, Bar.LightFrameColor);
    // The four lines share no pixel: the left one starts below the top line and takes the lower
    // left corner, the bottom one takes the lower right corner, and the right one stops a pixel
    // above it.
    Engine->drawVerticalLine(Surface, x, y + 1, Tall - 1, Bar.LightFrameColor);
    Engine->drawHorizontalLine(Surface, x + 1, y + Tall - 1, Outer - 1, Bar.DarkFrameColor);
    Engine->drawVerticalLine(Surface, x + Outer - 1, y + 1, Tall - 2, Bar.DarkFrameColor);
}
PASS_ON(Skin, Progress)

void CCooldownBarWindow::draw(int Surface, int x, int y) try {
    // Comes first so that the icons lie on top of the background.
    CGUIComponent::draw(Surface, x, y);
    const auto& Bar = Layout();
    // A running delay's bar is drawn again when it moves by a pixel and when it ends; an ended one stays as it is.
    const std::int64_t Now = GetPictureMilliseconds();
    int Position = Bar.Margin;
    GroupsStart = Position;
    for (const TSpellGroupDelay& Entry : SpellGroupDelays) {
        // Stops before an icon that would reach the right edge; the entries after it are not
        // shown.
        if (Position + Bar.IconStep >= Width) break;
        const TGroupIcon* Icon = GroupIcon(Entry.m_SpellGroup);
        if (Icon == nullptr) continue;
        const int Skin = Entry.End < Now ? Icon->EndedSkin : Icon->RunningSkin;
        NotePictureChangeAt(nextLookChange(Entry.Start, Entry.End, Now));
        drawIcon(Surface, x + Position, y + Bar.Margin, Skin, remainingLength(Entry.Start, Entry.End, Now));
        Position += Bar.IconStep;
    }
    const int Tall = Bar.IconHeight + Bar.ProgressBarHeight + 2 * Bar.FrameThickness;
    CSurface* Engine = GetCurrentSurface();
    Engine->drawVerticalLine(Surface, x + Position, y + Bar.Margin, Tall, Bar.LightFrameColor);
    Engine->drawVerticalLine(Surface, x + Position + 1, y + Bar.Margin, Tall, Bar.DarkFrameColor);
    Position += Bar.SeparatorWidth + Bar.Margin;
    // Depends on how many group icons were drawn, so it is stored anew with each draw for the
    // tooltips.
    SpellsStart = Position;
    bool EndedSeen = false;
    for (const TSpellDelay& Entry : SpellDelays) {
        if (Position + Bar.IconStep >= Width) break;
        if (Entry.End < Now) {
            EndedSeen = true;
            continue;
        }
        // Noted before the skin is looked up, so a spell without a picture still causes the redraw
        // that finds it ended.
        NotePictureChangeAt(nextLookChange(Entry.Start, Entry.End, Now));
        const int Skin = GetSpellSkin(Entry.Spell);
        if (Skin == 0) continue;
        drawIcon(Surface, x + Position, y + Bar.Margin, Skin, remainingLength(Entry.Start, Entry.End, Now));
        Position += Bar.IconStep;
    }
    // Waits until the loop is done, because removing entries while iterating could invalidate the
    // iterator.
    if (EndedSeen) RemoveExpiredSpellDelays(Now);
}
PASS_ON(Surface)

void CCooldownBarWindow::handleMouseIdle(int x, int y) try {
    const auto& Bar = Layout();
    // Coordinates are relative to the strip, as are GroupsStart and SpellsStart.
    if (y < Bar.Margin || y >= Bar.Margin + Bar.IconStep) return;
    char Text[COOLDOWN_BAR_TOOLTIP_LENGTH];
    if (x >= GroupsStart && x < SpellsStart) {
        const int Index = EntryAt(x, GroupsStart);
        // The range of the groups also covers the separator, where the index can run past the last
        // entry.
        if (Index < 0 || Index >= static_cast<int>(SpellGroupDelays.size())) return;
        const TSpellGroupDelay& Entry = *std::next(SpellGroupDelays.begin(), Index);
        FormatBounded(Text, sizeof(Text), "%s", GetSpellGroupName(Entry.m_SpellGroup));
    } else if (x >= SpellsStart && x < Width) {
        const int Index = EntryAt(x, SpellsStart);
        if (Index < 0 || Index >= static_cast<int>(SpellDelays.size())) return;
        const TSpellDelay& Entry = *std::next(SpellDelays.begin(), Index);
        // Shows the whole length of the cooldown, not the time left, in full seconds: 1500 ms read
        // as 1.
        FormatBounded(Text, sizeof(Text), "%s (%d sec. cooldown)", GetSpellName(Entry.Spell),
                      static_cast<int>((Entry.End - Entry.Start) / MILLISECONDS_PER_SECOND));
    } else {
        return;
    }
    GuiHooks().SetTooltipText(Text);
}
PASS_ON(x, y)

bool CCooldownBarWindow::handleHelp(int, int) {
    GuiHooks().SetHelpContext(COOLDOWN_BAR_HELP_CONTEXT);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
