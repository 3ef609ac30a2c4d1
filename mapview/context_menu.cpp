/*
 * Provides the common box of context menus: entries that draw and report themselves, the stretched
 * frame, and the placement near the pointer. A derived menu adds entries and separators in its
 * constructor and then calls arrange, which needs the final widths and heights. On a left release
 * the composite passes the click to its children, the entry hit calls the menu's handleEvent, and
 * only then does the menu leave its action state. The widest entry, tracked while entries are
 * added, sets the width of all of them.
 */
#include "mapview/context_menu.h"

#include <algorithm>
#include <cstring>

#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "foundation/error.h"
#include "graphics/font.h"
#include "gui/decorate_line.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "platform/key_codes.h"

namespace {
constexpr int CONTEXT_MENU_OPAQUE = 255;

int EntryFont() { return SkinProperties.ContextMenu.EntryText.FontNumber; }

int TextWidth(const char* Text) {
    return GetTextWidth(EntryFont(), Text, static_cast<int>(std::strlen(Text)), false);
}
}  // namespace

CGUIContextMenuAction::CGUIContextMenuAction(const char* _Text, const char* _Shortcut, CGUIContextMenu* _Menu,
                                             int _Event) try : Menu(_Menu), Event(_Event) {
    CHECK_AS(_Text != nullptr, "Text!=NULL");
    // Copies at most 49 characters; the array starts zeroed, so the last byte stays as the
    // terminator. The shortcut is treated the same way.
    std::strncpy(Text, _Text, sizeof(Text) - 1);
    if (_Shortcut != nullptr) std::strncpy(Shortcut, _Shortcut, sizeof(Shortcut) - 1);
    const int Margin = SkinProperties.ContextMenu.EntryMargin;
    // The gap is reserved even without a shortcut. With a text of 60 pixels, a gap of 10, margins
    // of 2 and a shortcut of 20, the entry is 60 + 10 + 4 + 20 = 94 wide.
    int EntryWidth = TextWidth(Text) + SkinProperties.ContextMenu.TextGap + 2 * Margin;
    if (Shortcut[0] != 0) EntryWidth += TextWidth(Shortcut);
    setSize(EntryWidth, GetFontLineHeight(EntryFont()) + 2 * Margin);
}
PASS_ON()

void CGUIContextMenuAction::draw(int Surface, int x, int y) try {
    const auto& Style = SkinProperties.ContextMenu;
    const int Margin = Style.EntryMargin;
    int PointerX = 0, PointerY = 0;
    GetControlPointerPosition(PointerX, PointerY);
    // Tested anew at every draw, with the last row and column included, so the highlight needs no
    // stored state. The fill comes before the text, which would otherwise be covered.
    if (x <= PointerX && PointerX <= x + Width - 1 && y <= PointerY && PointerY <= y + Height - 1)
        GetCurrentSurface()->fillRectangle(Surface, {x, y, Width, GetFontHeight(EntryFont()) + 2 * Margin},
                                           Style.HighlightColor, CONTEXT_MENU_OPAQUE);
    PrintText(Surface, x + Margin, y + Margin, Style.EntryText, Text);
    if (Shortcut[0] != 0) {
        // A copy, because changing the alignment in the skin's own style would affect every other
        // entry.
        TTextStyle Right = Style.EntryText;
        Right.Alignment = RIGHT_ALIGN;
        PrintText(Surface, x + Width - Margin - 1, y + Margin, Right, Shortcut);
    }
}
PASS_ON(x, y)

bool CGUIContextMenuAction::handleLeftButtonUp(int, int, int) {
    if (Menu != nullptr) Menu->handleEvent(Event);
    return true;
}

// Nine pieces: four corners, four edges and the centre, filled by update at indices 0 to 8.
CGUIContextMenu::CGUIContextMenu() { allocateDrawingList(9); }

int CGUIContextMenu::getMinimumWidth() {
    return std::max(SkinWidth(254) + SkinWidth(255), SkinWidth(256) + SkinWidth(257));
}

int CGUIContextMenu::getMinimumHeight() {
    return std::max(SkinHeight(254) + SkinHeight(256), SkinHeight(255) + SkinHeight(257));
}

void CGUIContextMenu::update() {
    // Corners, edges and centre of the frame.
    DrawingList[0] = {254, 0, 0};
    // The edges fill what the corners leave. At a width of 100 with corners 4 wide, the top edge
    // starts at 4 and is 92 wide. The minimum sizes keep these differences from going negative.
    DrawingList[1] = {260, SkinWidth(254), 0, Width - SkinWidth(254) - SkinWidth(255), SkinHeight(260)};
    DrawingList[2] = {255, Width - SkinWidth(255), 0};
    DrawingList[3] = {258, 0, SkinHeight(254), SkinWidth(258), Height - SkinHeight(254) - SkinHeight(256)};
    DrawingList[4] = {259, Width - SkinWidth(259), SkinHeight(255), SkinWidth(259),
                      Height - SkinHeight(255) - SkinHeight(257)};
    DrawingList[5] = {256, 0, Height - SkinHeight(256)};
    DrawingList[6] = {261, SkinWidth(256), Height - SkinHeight(261), Width - SkinWidth(256) - SkinWidth(257),
                      SkinHeight(261)};
    DrawingList[7] = {257, Width - SkinWidth(257), Height - SkinHeight(257)};
    DrawingList[8] = {253, SkinWidth(258), SkinHeight(260), Width - SkinWidth(258) - SkinWidth(259),
                      Height - SkinHeight(260) - SkinHeight(261)};
}

bool CGUIContextMenu::handleLeftButtonUp(int x, int y, int Flags) try {
    // The children come first, since the entry must hand over its event before the menu ends. The
    // state is left even when the release hit no entry.
    CGUIComposite::handleLeftButtonUp(x, y, Flags);
    SetActionState(ACTIONSTATE_NONE);
    return true;
}
PASS_ON(x, y)

bool CGUIContextMenu::handleRightButtonUp(int, int, int) {
    SetActionState(ACTIONSTATE_NONE);
    return true;
}

void CGUIContextMenu::handleKey(int Key) {
    if (Key == KEY_ESCAPE) SetActionState(ACTIONSTATE_NONE);
}

void CGUIContextMenu::handleEvent(int) { SetActionState(ACTIONSTATE_NONE); }

void CGUIContextMenu::AddEntry(int Event, const char* Text, const char* Shortcut) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // These limits fit the arrays of CGUIContextMenuAction with room for the terminator, so no
    // text is cut short there.
    CHECK_AS(std::strlen(Text) < 50, "strlen(Text)<50");
    CHECK_AS(Shortcut == nullptr || std::strlen(Shortcut) < 20, "Shortcut==NULL || strlen(Shortcut)<20");
    // The line is drawn only when an entry really follows, so a menu never ends with a separator,
    // and several requests in a row give one line.
    if (SeparatorPending && !Empty) {
        addSeparatorLine();
        SeparatorPending = false;
    }
    auto* Entry = new CGUIContextMenuAction(Text, Shortcut, this, Event);
    if (Entry->getWidth() > MaxWidth) MaxWidth = Entry->getWidth();
    appendChild(Entry);
    Empty = false;
}
PASS_ON(Event)

void CGUIContextMenu::addSeparatorLine() {
    auto* Line = new CGUIDecorateLine(true);
    Line->setSize(SkinProperties.ContextMenu.SeparatorWidth, SkinProperties.ContextMenu.SeparatorHeight);
    appendChild(Line);
}

void CGUIContextMenu::arrange(int x, int y, int maxX, int maxY) try {
    // An empty menu gets one blank entry, so that getLastChild below has something to return.
    if (FirstChild == nullptr) AddEntry(0, "");
    int Top = 0;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext()) {
        // Every child gets the full width, so the highlight and the separators span the menu.
        Child->setSize(MaxWidth, Child->getHeight());
        Child->setOffset(0, Top);
        Top += Child->getHeight();
    }
    CGUIComponent* Last = getLastChild();
    // Entries are stacked by line height, but the highlight is as tall as the font height. The
    // last one has no entry below to run into, so it takes the difference: with a line height of
    // 12 and a font height of 14 it grows by 2.
    Last->setSize(Last->getWidth(),
                  Last->getHeight() + GetFontHeight(EntryFont()) - GetFontLineHeight(EntryFont()));
    // Width and Height are valid only from here on, and both the frame and the placement below
    // depend on them.
    fitToChildrenWithBorder(SkinProperties.ContextMenu.Border, true);
    update();
    // At x = 700 in a window of 800, a menu 120 wide would reach 820, so it opens at 580. If
    // flipping leads past the near edge, the position becomes 0.
    if (x + Width >= maxX) x -= Width;
    if (y + Height >= maxY) y -= Height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    CGUIComposite::setOffset(x, y);
}
PASS_ON(x, y)
