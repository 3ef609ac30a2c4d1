/*
 * Shows one container as a window body: a scrolling grid of slots four columns wide, with a page
 * footer below it that is attached only while the view is paginated. The body, grid and footer
 * keep the container's ID and no pointer, so they look the view up again when they need it and
 * must cope with its being gone. Clicks are turned into slot numbers, then into drag sources,
 * messages to the server or control messages; the grid does not change the view itself. Drawing
 * notices a changed object total and triggers update, which attaches or detaches the footer before
 * the title and icon are renewed.
 */
#include "panels/container_window.h"

#include <algorithm>
#include <memory>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "gui/button.h"
#include "gui/button_scrollbar.h"
#include "gui/decorate_line.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/sprite_resizer.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "world/container_view.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {
constexpr int CONTAINER_COLUMNS = 4;
constexpr int CONTAINER_FIRST_X = 7, CONTAINER_FIRST_Y = 4;
// The step from one slot to the next: 34 pixels of slot and a gap of 3. Column 0 starts at x = 7,
// column 1 at 44.
constexpr int CONTAINER_PITCH = 37;
constexpr int SLOT_SIZE = 34;
// An object of 32 pixels sits 1 pixel inside its slot of 34, which leaves the slot's border
// visible all round.
constexpr int CONTAINER_OBJECT_OFFSET = 1, CONTAINER_OBJECT_SIZE = 32;
constexpr int SLOT_SKIN = 160, CONTAINER_HIGHLIGHT_SKIN = 163, CONTAINER_BACKGROUND_SKIN = 7;
// Room for one row: the first slot's y of 4 plus one pitch of 37.
constexpr int SMALLEST_GRID_HEIGHT = 41;
constexpr int CONTAINER_SCROLLBAR_HEIGHT = 38, CONTAINER_SCROLL_STEP = 10;
constexpr int FOOTER_HEIGHT = 24, FOOTER_MARGIN = 2, FOOTER_LINE_HEIGHT = 2;
constexpr int PREVIOUS_UP = 425, PREVIOUS_DOWN = 426, NEXT_UP = 427, NEXT_DOWN = 428;
// EVENT_UP is handled by the window body, the other two by the footer, which gives them to its own
// buttons.
constexpr int EVENT_UP = 3, EVENT_PREVIOUS = 5, EVENT_NEXT = 6;
constexpr int CONTAINER_HELP_CONTEXT = 17;
constexpr int CONTAINER_WHEEL_UP = 1, CONTAINER_WHEEL_DOWN = 2;
constexpr int CONTAINER_FLAG_MULTIUSE = 7;  // used with a target
constexpr TTextStyle PAGE_STYLE{3, {224, 224, 224}, CENTER_ALIGN};
constexpr TColor CONTAINER_DROP_COLOR{255, 255, 255}, NO_DROP_COLOR{255, 0, 0};
constexpr TColor CONTAINER_OBJECT_BACK_COLOR{0, 0, 0};

// Null when the manager has no view of that ID; callers test for it before use.
TContainerView* FindView(int ID) { return TContainerViewManager::getInstance()->getContainerView(ID); }

// The wire position of a slot of container ID.
int ContainerY(int ID) { return CONTAINER_POSITION + ID; }
}  // namespace

// ---- the body ----

TContainerWindow::TContainerWindow(int _ContainerID) try : ContainerID(_ContainerID) {
    // Both parts are built before either is handed over, so if the footer's constructor throws,
    // the grid is still freed.
    auto NewContent = std::make_unique<TWindowContent>(ContainerID);
    auto NewFooter = std::make_unique<TWindowFooter>(ContainerID);
    Content = NewContent.get();
    addChild(NewContent.release());
    Footer = NewFooter.release();
    appendChild(Footer);
    // Needs Content and Footer to be set. It takes the footer off again at once if the view is not
    // paginated.
    update();
}
// Supplies the handler of the function's try block. In a constructor's handler the members are
// already gone, so it must name the parameter and not ContainerID.
PASS_ON(_ContainerID)

TContainerWindow::~TContainerWindow() {
    try {
        // Tells the server only while the view still exists; if the view went first, there is
        // nothing left to close.
        if (FindView(ContainerID) != nullptr) SendCloseContainer(ContainerID);
    } catch (...) {
        // Nothing may leave a destructor; the server closes the view with the connection anyway.
    }
    // A detached footer belongs to this object; an attached one goes with the child list, and
    // deleting it here would free it twice.
    if (!hasChild(Footer)) delete Footer;
}

// True only while the footer is attached. The object itself lives on when detached, so a test for
// null alone would not do.
bool TContainerWindow::hasFooter() { return Footer != nullptr && hasChild(Footer); }

// The grid may refuse part of the height, so the body takes its own height from the grid
// afterwards. With a grid now 100 high and contents of 81, a request for 224 offers the grid 200,
// it stays at 100, and the body becomes 124.
void TContainerWindow::setSize(int _Width, int _Height) try {
    if (hasFooter()) {
        Content->resize(_Width, _Height - FOOTER_HEIGHT, true);
        Footer->setSize(_Width, FOOTER_HEIGHT);
        CGUIContentBody::setSize(_Width, Content->getHeight() + FOOTER_HEIGHT);
        Content->setOffset(0, 0);
        Footer->setOffset(0, Content->getHeight());
    } else {
        Content->resize(_Width, _Height, true);
        CGUIContentBody::setSize(_Width, Content->getHeight());
        Content->setOffset(0, 0);
    }
}
PASS_ON(_Width, _Height)

void TContainerWindow::relayout() {
    // Keeps the body's present height when the footer comes or goes, so the grid must take up or
    // give back the 24 pixels unclamped. In a body of 124 whose contents need 81, a clamped grid
    // would stay at 100 when the footer leaves, and the window would shrink.
    if (hasFooter()) {
        Content->resize(Width, Height - FOOTER_HEIGHT, false);
        Footer->setSize(Width, FOOTER_HEIGHT);
        CGUIContentBody::setSize(Width, Content->getHeight() + FOOTER_HEIGHT);
        Content->setOffset(0, 0);
        Footer->setOffset(0, Content->getHeight());
    } else {
        Content->resize(Width, Height, false);
        CGUIContentBody::setSize(Width, Content->getHeight());
        Content->setOffset(0, 0);
    }
}

int TContainerWindow::getMinimumHeight() { return Content->getMinimumHeight() + (hasFooter() ? FOOTER_HEIGHT : 0); }

// Counts only the rows that hold objects, whereas the maximum height counts every slot of a page.
int TContainerWindow::getPreferredHeight() { return Content->getFilledHeight() + (hasFooter() ? FOOTER_HEIGHT : 0); }

int TContainerWindow::getMaximumHeight() { return Content->getContentHeight() + (hasFooter() ? FOOTER_HEIGHT : 0); }

void TContainerWindow::scrollToTop() { Content->scrollToTop(); }

void TContainerWindow::update() try {
    TContainerView* View = FindView(ContainerID);
    // Recorded before any return below, since draw compares against it and would otherwise call
    // update again on each frame.
    LastTotal = View != nullptr ? View->getNumberOfTotalObjects() : 0;
    const bool Paginated = View != nullptr && View->isPaginationEnabled();
    if (!hasFooter() && Paginated) {
        appendChild(Footer);
        // A body without a size yet has nothing to lay out; the first setSize will do it with the
        // footer already in its right state.
        if (Width * Height > 0) relayout();
    } else if (hasFooter() && !Paginated) {
        removeChild(Footer);
        if (Width * Height > 0) relayout();
    }
    CGUIContentBody::update();
    // Also null when there is no parent, as dynamic_cast passes a null pointer through. The footer
    // is settled by then; only title, icon and up button wait for a window.
    auto* Window = dynamic_cast<CContentWindow*>(getParent());
    if (Window == nullptr || View == nullptr) return;
    Window->setIcon(new CGUISpriteResizer(View->getIcon(), SkinProperties.ContentWindow.IconColor));
    Window->setTitle(new CGUITextRectangle(SkinProperties.ContentWindow.TitleText, View->getName().c_str()));
    // Allows the up button again after handleEvent has blocked it.
    UpAllowed = View->hasParent();
    if (UpAllowed)
        Window->showExtraButton();
    else
        Window->hideExtraButton();
}
PASS_ON(ContainerID)

void TContainerWindow::draw(int Surface, int x, int y) try {
    const TContainerView* View = FindView(ContainerID);
    // Comes before the minimized test so that the title and icon of a minimized window are renewed
    // too.
    if (View != nullptr && View->getNumberOfTotalObjects() != LastTotal) update();
    if (isMinimized()) return;
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void TContainerWindow::handleEvent(int Event) try {
    if (Event != EVENT_UP || !UpAllowed) return;
    // Blocks further clicks until update sets the flag again, so a quick double click asks for the
    // parent only once.
    UpAllowed = false;
    SendUpContainer(ContainerID);
}
PASS_ON(ContainerID, Event)

// ---- the grid ----

TContainerWindow::TWindowContent::TWindowContent(int _ContainerID) try : ContainerID(_ContainerID) {
    auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SkinProperties.Scrollbars.ButtonScrollbarWidth,
                                                     CONTAINER_SCROLLBAR_HEIGHT, CONTAINER_SCROLL_STEP);
    Scrollbar = Bar.get();
    addChild(Bar.release());
    // Reads the scroll value, so Scrollbar must be set by now.
    update();
}
PASS_ON(_ContainerID)

int TContainerWindow::TWindowContent::getScrollValue() { return Scrollbar->Scrollbar->_Value; }

int TContainerWindow::TWindowContent::getMinimumHeight() {
    return std::max(SMALLEST_GRID_HEIGHT, Scrollbar->getMinimumHeight());
}

int TContainerWindow::TWindowContent::getContentHeight() {
    const TContainerView* View = FindView(ContainerID);
    if (View == nullptr) return getMinimumHeight();
    // Rounds up to whole rows: 10 slots give (10 + 3) / 4 = 3 rows, and 3 * 37 + 7 = 118 pixels.
    // Free slots count as well as filled ones.
    return (View->getNumberOfSlotsPerPage() + CONTAINER_COLUMNS - 1) / CONTAINER_COLUMNS * CONTAINER_PITCH +
           CONTAINER_FIRST_X;
}

int TContainerWindow::TWindowContent::getFilledHeight() {
    const TContainerView* View = FindView(ContainerID);
    if (View == nullptr) return getMinimumHeight();
    // The same rounding over the objects on the page. An empty view gives no rows and so 7 pixels;
    // the minimum height is not applied here.
    return (View->getNumberOfObjects() + CONTAINER_COLUMNS - 1) / CONTAINER_COLUMNS * CONTAINER_PITCH +
           CONTAINER_FIRST_X;
}

void TContainerWindow::TWindowContent::scrollToTop() { Scrollbar->Scrollbar->setValue(0); }

void TContainerWindow::TWindowContent::resize(int _Width, int _Height, bool Clamp) {
    // Clamping limits growth only: the grid may not grow past its contents, but one that is
    // already taller keeps its height, and shrinking is left alone. Callers must read the height
    // back, as it can differ from the one they asked for.
    if (Clamp && _Height > Height && _Height > getContentHeight()) _Height = std::max(Height, getContentHeight());
    CGUIComposite::setSize(_Width, _Height);
    Scrollbar->setOffset(_Width - Scrollbar->getWidth(), 0);
    Scrollbar->setSize(Scrollbar->getWidth(), _Height);
    // The scroll range depends on the new height, so it is worked out after the size is set.
    update();
}

void TContainerWindow::TWindowContent::setSize(int _Width, int _Height) try { resize(_Width, _Height, true); }
PASS_ON(_Width, _Height)

void TContainerWindow::TWindowContent::update() try {
    CGUIComposite::update();
    const int Content = getContentHeight();
    // The upper limit is the part of the contents that does not fit: 192 pixels of contents in a
    // height of 100 give 92. When everything fits, the maximum makes it 0 and not negative.
    Scrollbar->Scrollbar->setRange(0, std::max(Content, Height) - Height, getScrollValue(), Height);
}
PASS_ON(ContainerID)

int TContainerWindow::TWindowContent::getSlotAt(int x, int y, bool OnlyOccupied) {
    // Turns a point in the grid into a slot of the current page, or -1. Unscrolled, (50, 10)
    // becomes X = 43, Y = 6, which is column 1, row 0, so slot 1. At x = 43, X is 36 in column 0,
    // beyond the slot's 34 pixels, so the point lies in the gap.
    const int X = x - CONTAINER_FIRST_X;
    const int Y = y - CONTAINER_FIRST_Y + getScrollValue();
    // Left of or above the first slot is no slot, whatever the division would make of it.
    if (X < 0 || Y < 0) return -1;
    const int Column = X / CONTAINER_PITCH, Row = Y / CONTAINER_PITCH;
    if (Column >= CONTAINER_COLUMNS || X - CONTAINER_PITCH * Column > SLOT_SIZE ||
        Y - CONTAINER_PITCH * Row > SLOT_SIZE)
        return -1;
    const int Slot = Column + CONTAINER_COLUMNS * Row;
    // Without this restriction a slot past the last object is returned too, which a drop needs in
    // order to reach a free place.
    if (OnlyOccupied) {
        const TContainerView* View = FindView(ContainerID);
        if (View == nullptr || Slot >= View->getNumberOfObjects()) return -1;
    }
    return Slot;
}

// Slot counts from the start of the page: with 20 as the page's first index, slot 3 is object 23
// of the view. Anything outside the page's objects gives a default TObject, and callers test its
// Type for 0.
TObject TContainerWindow::TWindowContent::getSlotObject(int Slot) {
    const TContainerView* View = FindView(ContainerID);
    if (View == nullptr || Slot < 0 || Slot >= View->getNumberOfObjects()) return TObject();
    return View->getObject(View->getIndexOfFirstObject() + Slot);
}

void TContainerWindow::TWindowContent::draw(int Surface, int x, int y) try {
    // At least 1, because the height is the divisor of the remainder below.
    const int BackgroundHeight = std::max(1, SkinHeight(CONTAINER_BACKGROUND_SKIN));
    // The offset makes the background move along with the slots as they scroll.
    DrawSkin(Surface, x, y, Width, Height, CONTAINER_BACKGROUND_SKIN, 0, getScrollValue() % BackgroundHeight);
    if (const TContainerView* View = FindView(ContainerID))
        for (int Slot = 0; Slot < View->getNumberOfSlotsPerPage(); ++Slot) drawSlot(Surface, x, y, *View, Slot);
    // The children come last so that the scrollbar lies over the grid.
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void TContainerWindow::TWindowContent::drawSlot(int Surface, int x, int y, const TContainerView& View, int Slot) {
    const int Left = CONTAINER_FIRST_X + CONTAINER_PITCH * (Slot % CONTAINER_COLUMNS);
    // Slot 5 is column 1, row 1: Left is 44, and Top is 41 less the scroll value.
    const int Top = CONTAINER_FIRST_Y + CONTAINER_PITCH * (Slot / CONTAINER_COLUMNS) - getScrollValue();
    if (Top + SLOT_SIZE <= 0 || Top >= Height) return;
    // Cuts the slot to the part inside the grid. Scrolled by 50, slot 5 has Top = -9, so it shows
    // from 0 to 25. The drawing calls still get the true position, and Clip alone trims them.
    const int VisibleTop = std::max(Top, 0);
    const int VisibleBottom = std::min(Top + SLOT_SIZE, Height);
    const TRect Clip{x + Left, y + VisibleTop, SLOT_SIZE, VisibleBottom - VisibleTop};
    DrawSkinBox(Surface, x + Left, y + Top, SLOT_SIZE, SLOT_SIZE, SLOT_SKIN, Clip);
    if (Slot < View.getNumberOfObjects()) {
        // A deadline in milliseconds, with 0 for no highlight. The first occupied slot drawn after
        // it has passed resets it. The highlight is drawn before the object and so lies behind it.
        if (ContainerHighlightUntil != 0) {
            if (GetMilliseconds() > ContainerHighlightUntil)
                ContainerHighlightUntil = 0;
            else if (GuiHooks().GetBlinkPhase != nullptr && GuiHooks().GetBlinkPhase() != 0)
                DrawSkinBox(Surface, x + Left + CONTAINER_OBJECT_OFFSET, y + Top + CONTAINER_OBJECT_OFFSET,
                            CONTAINER_OBJECT_SIZE, CONTAINER_OBJECT_SIZE, CONTAINER_HIGHLIGHT_SKIN, Clip);
        }
        TObject Object = View.getObject(View.getIndexOfFirstObject() + Slot);
        // Only a stack of two or more shows its count.
        const bool ShowCount = Object.Type != 0 && GetObjectFlag(Object.Type, CUMULATIVE) && Object.Data >= 2;
        DrawObject(Surface, x + Left + CONTAINER_OBJECT_OFFSET, y + Top + CONTAINER_OBJECT_OFFSET,
                   CONTAINER_OBJECT_SIZE, Object, CONTAINER_OBJECT_BACK_COLOR, Clip, SkinProperties.ObjectCount,
                   ShowCount);
    }
    if (GetActionState() != ACTIONSTATE_DRAG) return;
    int PointerX = 0, PointerY = 0;
    GetControlPointerPosition(PointerX, PointerY);
    // The pointer is compared with the visible part, so the hidden part of a half scrolled slot
    // gets no frame.
    if (PointerX < Clip.x || PointerX > Clip.x + Clip.width || PointerY < Clip.y || PointerY > Clip.y + Clip.height)
        return;
    const TColor Color = View.isDragAndDropEnabled() ? CONTAINER_DROP_COLOR : NO_DROP_COLOR;
    GetCurrentSurface()->drawFrameClipped(Surface, x + Left, y + Top, SLOT_SIZE, SLOT_SIZE, 1, Color.R, Color.G,
                                          Color.B, Clip);
}

bool TContainerWindow::TWindowContent::handleLeftButtonDown(int x, int y, int Flags) try {
    // Children such as the scrollbar get the click first. After that it counts as handled even
    // when it hits no slot.
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags)) return true;
    const int Slot = getSlotAt(x, y, true);
    if (Slot < 0) return true;
    const TObject Object = getSlotObject(Slot);
    // A place in a container is written as x = NOT_ON_MAP, y = the container's wire position and z
    // = the slot; the slot serves as the stack position as well.
    if (Object.Type != 0) SetDragSource(Object, NOT_ON_MAP, ContainerY(ContainerID), Slot, Slot);
    return true;
}
PASS_ON(x, y)

bool TContainerWindow::TWindowContent::handleLeftButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonUp(x, y, Flags)) return true;
    const TContainerView* View = FindView(ContainerID);
    const int State = GetActionState();
    if (State == ACTIONSTATE_USE_WITH) {
        const int Slot = getSlotAt(x, y, true);
        if (Slot < 0) return true;
        const TObject Target = getSlotObject(Slot);
        int sx = 0, sy = 0, sz = 0, Stack = 0;
        const TObject Source = GetUsedObject(sx, sy, sz, Stack);
        if (Source.Type == 0 || Target.Type == 0) return true;
        CHECK_AS(Source.Type != CREATURE, "SourceObj.Type != CREATURE");
        // For a source at NOT_ON_MAP with y = 0, its Data goes out in place of a stack position.
        if (sx == NOT_ON_MAP && sy == 0) Stack = Source.Data;
        SendUseTwoObjects(sx, sy, sz, Source.Type, Stack, NOT_ON_MAP, ContainerY(ContainerID), Slot, Target.Type, Slot);
        return true;
    }
    if (State == ACTIONSTATE_HOTKEY_OBJECT) {
        const int Slot = getSlotAt(x, y, true);
        if (Slot < 0) return true;
        const TObject Object = getSlotObject(Slot);
        if (Object.Type != 0) PostControlMessage(HOTKEY_OPTIONS, Object.Type, Object.Data);
        return true;
    }
    if (State == ACTIONSTATE_TRADE_WITH) {
        SetStatusMessage("Select a player to trade with.");
        return true;
    }
    // Only a view that exists and forbids drops stops the move here; a missing view does not.
    if (State == ACTIONSTATE_DRAG && (View == nullptr || View->isDragAndDropEnabled())) {
        // Free slots count, and a point on no slot gives -1.
        const int Target = getSlotAt(x, y, false);
        int sx = 0, sy = 0, sz = 0, Stack = 0;
        const TObject Source = GetDragSource(sx, sy, sz, Stack);
        // Dropping an object back on its own slot sends nothing.
        if (sx == NOT_ON_MAP && sy == ContainerY(ContainerID) && sz == Target) return true;
        // A point between slots travels as one byte: 255.
        const int ToZ = Target & 0xFF;
        int Count = 1;
        // Decides how much of a stack moves. For 50 pieces, Shift moves 1, Ctrl alone moves all
        // 50, and no key leaves the count to MOVE_OBJECTS. Shift wins when both are held, and a
        // single object moves with a count of 1.
        if (Source.Type != 0 && GetObjectFlag(Source.Type, CUMULATIVE) && Source.Data >= 2 && !(Flags & KEY_SHIFT)) {
            if (!(Flags & KEY_CTRL)) {
                // The control message carries only zeros, so the target has to be stored before it
                // is posted.
                MoveTargetX = NOT_ON_MAP, MoveTargetY = ContainerY(ContainerID), MoveTargetZ = ToZ;
                PostControlMessage(MOVE_OBJECTS, 0, 0);
                return true;
            }
            Count = Source.Data;
        }
        SendMoveObject(sx, sy, sz, Source.Type, Stack, NOT_ON_MAP, ContainerY(ContainerID), ToZ, Count);
        return true;
    }
    // Outside the states above, a left release with a flag set acts as a right release; with no
    // flag it does nothing more.
    if (Flags != 0) handleRightButtonUp(x, y, Flags);
    return true;
}
PASS_ON(x, y)

bool TContainerWindow::TWindowContent::handleRightButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleRightButtonUp(x, y, Flags)) return true;
    const int Slot = getSlotAt(x, y, true);
    if (Slot < 0) return true;
    const TObject Object = getSlotObject(Slot);
    const int PY = ContainerY(ContainerID);
    // Both records are set before anything is posted, because the context menu and use-with
    // messages carry no object of their own.
    SetLookedObject(Object, NOT_ON_MAP, PY, Slot, Slot);
    SetUsedObject(Object, NOT_ON_MAP, PY, Slot, Slot);
    // Clears a creature left from an earlier look, so that it is not taken along with this object.
    LookedCreatureID = 0;
    const auto UseIt = [&] {
        if (Object.Type != 0 && GetObjectFlag(Object.Type, CONTAINER_FLAG_MULTIUSE))
            PostControlMessage(START_USE_WITH, 0, 0);
        else
            SendUseObject(NOT_ON_MAP, PY, Slot, Object.Type, Slot, ContainerID);
    };
    if (Flags & KEY_SHIFT)
        SendLookAtObject(NOT_ON_MAP, PY, Slot, Object.Type, Slot);
    else if (Preferences.ClassicControl ? (Flags & KEY_CTRL) != 0 : (Flags & KEY_CTRL) == 0)
        PostControlMessage(OBJECT_CONTEXT_MENU, 0, 0);
    else
        UseIt();
    return true;
}
PASS_ON(x, y)

bool TContainerWindow::TWindowContent::handleMouseWheel(int x, int y, int Code) try {
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    // The wheel works anywhere over the grid and not just on the bar, which is given 0, 0 in place
    // of the pointer's position.
    if (Code == CONTAINER_WHEEL_UP || Code == CONTAINER_WHEEL_DOWN) Scrollbar->Scrollbar->handleMouseWheel(0, 0, Code);
    return true;
}
PASS_ON(x, y)

bool TContainerWindow::TWindowContent::handleHelp(int x, int y) try {
    if (CGUIComposite::handleHelp(x, y)) return true;
    CHECK_AS(Parent != nullptr, "Parent != NULL");
    GuiHooks().SetHelpContext(CONTAINER_HELP_CONTEXT);
    // Minus the grid's own offset is the parent's origin seen from the grid, so the rectangle
    // spans the whole parent, footer included.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON(x, y)

// ---- the footer ----

TContainerWindow::TWindowFooter::TWindowFooter(int _ContainerID) try : ContainerID(_ContainerID) {
    // All four parts exist before the first is handed over, so a constructor that throws leaks
    // none of them. The buttons are not attached here; update does that once the page is known.
    auto NewLine = std::make_unique<CGUIDecorateLine>(true);
    auto NewText = std::make_unique<CGUITextRectangle>(PAGE_STYLE, "", false, 0, 0, 0, GetFontHeight(3));
    auto Previous =
        std::make_unique<CGUIButton>(PREVIOUS_UP, PREVIOUS_DOWN, nullptr, false, 0, 0, this, EVENT_PREVIOUS);
    auto Next = std::make_unique<CGUIButton>(NEXT_UP, NEXT_DOWN, nullptr, false, 0, 0, this, EVENT_NEXT);
    Line = NewLine.get();
    addChild(NewLine.release());
    PageText = NewText.get();
    appendChild(NewText.release());
    PreviousButton = Previous.release();
    NextButton = Next.release();
    update();
}
PASS_ON(_ContainerID)

TContainerWindow::TWindowFooter::~TWindowFooter() {
    // A button that is not shown is outside the child list and must be deleted here; a shown one
    // goes with the list.
    if (!hasChild(PreviousButton)) delete PreviousButton;
    if (!hasChild(NextButton)) delete NextButton;
}

const char* TContainerWindow::TWindowFooter::getPageText() const { return Text; }
bool TContainerWindow::TWindowFooter::hasPreviousButton() { return hasChild(PreviousButton); }
bool TContainerWindow::TWindowFooter::hasNextButton() { return hasChild(NextButton); }

// Acts only on a change, so repeated updates neither attach a button twice nor remove one that is
// absent.
void TContainerWindow::TWindowFooter::showButton(CGUIButton* Button, bool Shown) {
    if (Shown && !hasChild(Button))
        appendChild(Button);
    else if (!Shown && hasChild(Button))
        removeChild(Button);
}

void TContainerWindow::TWindowFooter::update() try {
    CGUIComposite::update();
    const TContainerView* View = FindView(ContainerID);
    if (View == nullptr) return;
    const int Slots = View->getNumberOfSlotsPerPage();
    CHECK_AS(Slots > 0, "SlotsPerPage > 0", Slots);
    // Pages count from 0 here and from 1 in the text. With 20 slots, 45 objects and a first index
    // of 40, Page is 2 and Pages is (45 + 19) / 20 = 3: the text is "Page 3 of 3", with a previous
    // button and no next one. An empty container has 0 pages but reads "Page 1 of 1".
    const int Page = View->getIndexOfFirstObject() / Slots;
    const int Pages = (View->getNumberOfTotalObjects() + Slots - 1) / Slots;
    FormatBounded(Text, sizeof Text, "Page %d of %d", Page + 1, std::max(Pages, 1));
    PageText->setText(Text, false);
    showButton(PreviousButton, Page > 0);
    showButton(NextButton, Page < Pages - 1);
}
PASS_ON(ContainerID)

void TContainerWindow::TWindowFooter::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    Line->setOffset(0, 0);
    Line->setSize(_Width, FOOTER_LINE_HEIGHT);
    // Both buttons are placed whether attached or not, because showButton attaches them without
    // setting a position.
    PreviousButton->setOffset(FOOTER_MARGIN, (_Height - PreviousButton->getHeight()) / 2);
    NextButton->setOffset(_Width - FOOTER_MARGIN - NextButton->getWidth(), (_Height - NextButton->getHeight()) / 2);
    const int TextHeight = GetFontHeight(PAGE_STYLE.FontNumber);
    PageText->setOffset(0, (_Height - TextHeight) / 2);
    PageText->setSize(_Width, TextHeight);
}
PASS_ON(_Width, _Height)

void TContainerWindow::TWindowFooter::draw(int Surface, int x, int y) try {
    DrawSkin(Surface, x, y, Width, Height, CONTAINER_BACKGROUND_SKIN, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void TContainerWindow::TWindowFooter::handleEvent(int Event) try {
    if (Event != EVENT_PREVIOUS && Event != EVENT_NEXT) return;
    const TContainerView* View = FindView(ContainerID);
    if (View == nullptr) return;
    const int Slots = View->getNumberOfSlotsPerPage();
    const int Index = View->getIndexOfFirstObject();
    CHECK_AS(Slots > 0, "SlotsPerPage > 0", Slots);
    // Seeking moves by whole pages, so the first index has to be a multiple of the page size.
    CHECK_AS(Index % Slots == 0, "Index % SlotsPerPage == 0", Index, Slots);
    if (Event == EVENT_PREVIOUS) {
        CHECK_AS(Index >= Slots, "Index >= SlotsPerPage", Index, Slots);
        SendSeekInContainer(ContainerID, Index - Slots);
    } else {
        // The same condition that shows the next button. With 45 objects and 20 slots, index 20 is
        // below 25 and leads to 40, while 40 is the last page.
        CHECK_AS(Index < View->getNumberOfTotalObjects() - Slots,
                 "Index < ContainerView->getNumberOfTotalObjects() - SlotsPerPage", Index, Slots);
        // Only asks the server for the page; the footer's text and buttons change when update next
        // reads the view.
        SendSeekInContainer(ContainerID, Index + Slots);
    }
}
PASS_ON(ContainerID, Event)
