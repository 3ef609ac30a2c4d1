/*
 * Draws the shown buddies as rows of fixed height behind a scrollbar and turns clicks into
 * messages about the buddy under the pointer. Drawing and hit testing use the same arithmetic, row
 * number times row height less the scroll value, so they must change together. The list itself
 * lives in the buddy manager and is read afresh at each drawing; when the number of shown entries
 * differs from the last one drawn, update() fits the scroll range to it.
 */
#include "panels/buddylist_window.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/buddy_list.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/button_scrollbar.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/client_messages.h"

namespace {
constexpr int BUDDYLIST_ROW_HEIGHT = 16;
// Half a row, so after an odd number of steps the top row is cut in two; draw() therefore has to
// handle rows that begin above the window.
constexpr int BUDDYLIST_SCROLL_STEP = BUDDYLIST_ROW_HEIGHT / 2;
constexpr TRect ICON_BOX{2, 2, 12, 12};
constexpr int BUDDYLIST_NAME_X = 20, BUDDYLIST_NAME_Y = 4, BUDDYLIST_NAME_WIDTH = 132;
constexpr int EXTRA_HEIGHT = 10;
constexpr int BUDDYLIST_BACKGROUND_SKIN = 7;
// The icon number is added to this: icon 1 uses skin 264. Icon 0 has no picture and is left out by
// the range test in draw().
constexpr int FIRST_ICON_SKIN = 263;
// Icons 1 .. 10 have skins (264 .. 273); a larger number from the server shows no icon rather than another skin
// or none at all.
constexpr int HIGHEST_ICON = 10;
constexpr int NAME_FONT = 4;
constexpr int BUDDYLIST_HELP_CONTEXT = 16;
constexpr int VIP_WINDOW_KIND = 9;
constexpr int BUDDYLIST_WHEEL_FORWARD = 1, BUDDYLIST_WHEEL_BACKWARD = 2;
constexpr TColor STATE_COLORS[] = {{248, 96, 96}, {96, 248, 96}, {255, 152, 84}};  // offline, online, pending
constexpr TColor JUST_LOGGED_IN_COLOR{248, 248, 248};
constexpr TColor UNKNOWN_STATE_COLOR{0, 0, 0};

int FittingNameLength(const char* Name) {
    return GetNumberOfFittingCharacters(NAME_FONT, Name, BUDDYLIST_NAME_WIDTH, false);
}
}  // namespace

TColor GetBuddyNameColor(const TBuddyData& Buddy) {
    if (Buddy.isJustLoggedIn()) return JUST_LOGGED_IN_COLOR;
    // The state is used as an index into the table, so it is checked first; a number outside 0 to
    // 2 gets the fallback colour.
    if (In(Buddy.getState(), 0, static_cast<int>(std::size(STATE_COLORS)) - 1)) return STATE_COLORS[Buddy.getState()];
    return UNKNOWN_STATE_COLOR;
}

CBuddylistWindow::CBuddylistWindow() {
    auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SkinProperties.Scrollbars.ButtonScrollbarWidth,
                                                     SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight,
                                                     BUDDYLIST_SCROLL_STEP);
    Scrollbar = Bar.get();
    appendChild(Bar.release());
    update();
}

// The left edge of the bar is also the right edge of the rows: background and clipping end here.
int CBuddylistWindow::scrollbarX() const { return Width - Scrollbar->getWidth(); }

void CBuddylistWindow::setSize(int _Width, int _Height) try {
    const int ScrollbarX = _Width - Scrollbar->getWidth();
    // Checked before anything is changed, so a width that leaves no room for the rows doesn't get
    // as far as resizing the body.
    CHECK_AS(ScrollbarX > 0, "ScrollbarX>0", ScrollbarX);
    CGUIContentBody::setSize(_Width, _Height);
    Scrollbar->setOffset(ScrollbarX, 0);
    Scrollbar->setSize(Scrollbar->getWidth(), _Height);
    update();
}
PASS_ON(_Width, _Height)

void CBuddylistWindow::update() try {
    const int Content = getContentHeight();
    // The highest scroll value is the part of the content that doesn't fit: 20 buddies need 20 *
    // 16 + 10 = 330 pixels, which in a height of 200 gives a range of 0 to 130. With content
    // shorter than the window, max() makes the range 0 to 0 instead of negative.
    Scrollbar->Scrollbar->setRange(0, std::max(Content, Height) - Height, Scrollbar->Scrollbar->_Value, Height);
    CGUIContentBody::update();
}
PASS_ON()

int CBuddylistWindow::getContentHeight() {
    return GetBuddyList().getNumberOfShownBuddies() * BUDDYLIST_ROW_HEIGHT + EXTRA_HEIGHT;
}

int CBuddylistWindow::getMinimumHeight() { return std::max(BUDDYLIST_ROW_HEIGHT, Scrollbar->getMinimumHeight()); }

int CBuddylistWindow::getPreferredHeight() {
    // A kept height of 0 counts as none, and the panel then asks for the height of its whole
    // content.
    int Kept = GetContentWindowHeight(VIP_WINDOW_KIND);
    if (Kept == 0) Kept = getContentHeight();
    return std::max(Kept, getMinimumHeight());
}

int CBuddylistWindow::getEntryAt(int x, int y) {
    if (isMinimized()) return -1;
    const int Entry = (y + Scrollbar->Scrollbar->_Value) / BUDDYLIST_ROW_HEIGHT;
    // The sum is tested by itself because integer division rounds towards zero: a position of -5
    // would give row 0, not a negative row.
    if (x < 0 || x > scrollbarX() || y + Scrollbar->Scrollbar->_Value < 0) return -1;
    return Entry < GetBuddyList().getNumberOfShownBuddies() ? Entry : -1;
}

void CBuddylistWindow::draw(int Surface, int x, int y) try {
    TBuddyManager& Buddies = GetBuddyList();
    const int Shown = Buddies.getNumberOfShownBuddies();
    // ShownEntries starts at -1, which no count equals, so the first drawing also sets the range.
    // This stands before the minimised test, so the range keeps up while the panel is folded.
    if (Shown != ShownEntries) {
        ShownEntries = Shown;
        update();
    }
    if (isMinimized()) return;
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    const int Scroll = Scrollbar->Scrollbar->_Value;
    // At least 1, since the height is the divisor of the remainder below. The remainder shifts the
    // background pattern along with the rows.
    const int SkinHeight = Skins != nullptr ? std::max(1, Skins[BUDDYLIST_BACKGROUND_SKIN].height) : 1;
    DrawSkin(Surface, x, y, scrollbarX(), Height, BUDDYLIST_BACKGROUND_SKIN, 0, Scroll % SkinHeight);
    CGUIComposite::draw(Surface, x, y);
    const TRect Clip{x, y, scrollbarX(), Height};
    // Looked up once: while offline entries are hidden, finding the end walks the online ones.
    const auto ShownEnd = Buddies.getShownEnd();
    int Position = 0;
    for (auto Entry = Buddies.begin(); Entry != ShownEnd; ++Entry, ++Position) {
        const int Top = Position * BUDDYLIST_ROW_HEIGHT - Scroll;
        // Skips rows wholly above the window. With a scroll value of 24, row 0 has Top -24 and
        // ends at -8, so it is skipped; row 1 has Top -8 and its lower half is drawn.
        if (Top + BUDDYLIST_ROW_HEIGHT < 1) continue;
        // Rows only get lower from here on, so the first one below the window ends the loop.
        if (Top > Height - 1) break;
        if (In(static_cast<int>(Entry->getIcon()), 1, HIGHEST_ICON)) {
            CHECK_AS(x + ICON_BOX.x >= 0, "x+ItemX+SkinProperties.BuddylistWindow.Logo.x>=0", x);
            CHECK_AS(y + Top + ICON_BOX.y >= 0, "y+ItemY+SkinProperties.BuddylistWindow.Logo.y>=0", y + Top);
            DrawSkinBox(Surface, x + ICON_BOX.x, y + Top + ICON_BOX.y, ICON_BOX.width, ICON_BOX.height,
                        FIRST_ICON_SKIN + Entry->getIcon(), Clip);
        }
        char Name[TBuddyData::MAX_DESCRIPTION_LENGTH];
        // The name is shortened in a local copy, so the buddy's entry keeps its full name for the
        // tooltip and the private channel.
        CopyBounded(Name, Entry->getName(), sizeof Name);
        const int Fitting = FittingNameLength(Name);
        if (static_cast<int>(std::strlen(Name)) > Fitting) AbbreviateText(Name, Fitting);
        PrintText(Surface, x + BUDDYLIST_NAME_X, y + Top + BUDDYLIST_NAME_Y, NAME_FONT, GetBuddyNameColor(*Entry), Name,
                  LEFT_ALIGN, Clip);
    }
}
PASS_ON(x, y)

bool CBuddylistWindow::handleLeftButtonDoubleClick(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonDoubleClick(x, y, Flags)) return true;
    const int Entry = getEntryAt(x, y);
    if (Entry >= 0) SendOpenPrivateChannel(GetBuddyList().getBuddyAt(Entry).getName());
    return true;
}
PASS_ON(x, y)

bool CBuddylistWindow::handleRightButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleRightButtonUp(x, y, Flags)) return true;
    const int Entry = getEntryAt(x, y);
    // A click beside the rows still opens the menu, with 0 in place of a character.
    const std::uint32_t BuddyID = Entry >= 0 ? GetBuddyList().getBuddyAt(Entry).CharacterID : 0;
    PostControlMessage(BUDDYLIST_CONTEXT_MENU, BuddyID, 0);
    return true;
}
PASS_ON(x, y)

bool CBuddylistWindow::handleMouseWheel(int x, int y, int Code) try {
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    // The bar gets the position (0, 0) rather than the pointer's, which lies over the rows and not
    // over the bar. Other wheel codes are swallowed without scrolling.
    if (Code == BUDDYLIST_WHEEL_FORWARD || Code == BUDDYLIST_WHEEL_BACKWARD)
        Scrollbar->Scrollbar->handleMouseWheel(0, 0, Code);
    return true;
}
PASS_ON(x, y)

void CBuddylistWindow::handleMouseIdle(int x, int y) try {
    const int Entry = getEntryAt(x, y);
    if (Entry < 0) return;
    const char* Name = GetBuddyList().getBuddyAt(Entry).getName();
    // Uses the same measure as draw(), so a tooltip appears just for names that are shown
    // shortened.
    if (static_cast<int>(std::strlen(Name)) <= FittingNameLength(Name)) return;
    // Copied to a member so that the text outlives this call.
    CopyBounded(TooltipName, Name, sizeof TooltipName);
    if (GuiHooks().SetTooltipText != nullptr) GuiHooks().SetTooltipText(TooltipName);
}
PASS_ON(x, y)

bool CBuddylistWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(BUDDYLIST_HELP_CONTEXT);
    // In the body's own coordinates the parent's corner lies at minus the offset, so the rectangle
    // covers the whole side panel and not just the list.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()
