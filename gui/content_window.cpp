/*
 * Turns mouse presses, moves and events into changes of a window's place and height, and has the
 * column arrange the neighbours afterwards. A drag moves the window first and then lets the column
 * swap it; a resize settles the body, takes the window's height from it and only then reports to
 * the column. Minimising unlinks the body and the grips but keeps their pointers, so the event
 * handlers, the destructor and the restore step must each reckon with parts that are owned but not
 * in the child list.
 */
#include "gui/content_window.h"

#include <algorithm>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "gui/button.h"
#include "gui/dialog_window.h"
#include "gui/layout.h"
#include "gui/resizer.h"
#include "gui/skin.h"

namespace {

constexpr int BACKGROUND = 7;
constexpr int TITLE_LEFT = 165, TITLE_RIGHT = 166, BOTTOM_LEFT = 167, BOTTOM_RIGHT = 168;
constexpr int TITLE_BAND = 169, BOTTOM_BAND = 170, LEFT_EDGE = 171, RIGHT_EDGE = 172;
constexpr int MINIMIZE_UP = 176, MINIMIZE_DOWN = 177, RESTORE_UP = 178, RESTORE_DOWN = 179;

// The kinds whose body height is kept for their next opening: skills, battle list, buddy list.
bool KeepsBodyHeight(int Identifier) { return Identifier == 6 || Identifier == 7 || Identifier == 9; }

}  // namespace

int GetContentWindowTitleHeight() { return SkinHeight(TITLE_BAND) + SkinHeight(BOTTOM_BAND); }

// ---- simple content window

CSimpleContentWindow::CSimpleContentWindow(int _Identifier, bool _DrawBackground)
    : CGenericContentWindow(_Identifier), DrawBackground(_DrawBackground) {}

// A window without a parent gets null, so it can be sized before it is linked; a parent of another
// type fails the check.
CDialogWindow* CSimpleContentWindow::getColumn() try {
    if (Parent == nullptr) return nullptr;
    auto* Column = dynamic_cast<CDialogWindow*>(getParent());
    CHECK_AS(Column != nullptr, "Column!=NULL");
    return Column;
}
PASS_ON()

void CSimpleContentWindow::draw(int Surface, int x, int y) try {
    if (DrawBackground) {
        CHECK_AS(x >= 0, "x>=0", x);
        CHECK_AS(y >= 0, "y>=0", y);
        DrawSkin(Surface, x, y, Width, Height, BACKGROUND, 0, BackgroundPhase);
    }
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(Surface)

void CSimpleContentWindow::update() try {
    CGUIComposite::update();
    // The offset modulo the skin's height keeps the pattern continuous down the column: with a
    // skin 96 high, a window at 200 starts 8 rows into the tile.
    BackgroundPhase = OffsetY % SkinHeight(BACKGROUND);
}
PASS_ON()

bool CSimpleContentWindow::handleMouseMove(int x, int y) try {
    if (!Dragging) return CGUIComposite::handleMouseMove(x, y);
    CDialogWindow* Column = getColumn();
    CHECK_AS(Column != nullptr, "Column!=NULL");
    // The pointer stands at OffsetY + y in the column, and taking off GrabY keeps the grabbed row
    // under it: offset 100, grab 5 and y 12 give 107. A window 150 high in a column of 400 stays
    // within 0 to 250.
    int NewY = std::max(OffsetY - GrabY + y, 0);
    NewY = std::min(NewY, Column->getHeight() - Height);
    setOffset(OffsetX, NewY);
    // The new offset must be set before this call, because the column compares it with the
    // neighbours to decide on a swap.
    Column->rearrange(STRATEGY_MOVE, this);
    return true;
}
PASS_ON(x, y)

bool CSimpleContentWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags)) return true;
    Dragging = true;
    // Null names no child: the window itself is the end of the capture chain, so moves keep coming
    // to it during the drag.
    setCapture(nullptr);
    GrabY = y;
    return true;
}
PASS_ON(x, y)

bool CSimpleContentWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    if (!Dragging) return CGUIComposite::handleLeftButtonUp(x, y, Flags);
    CDialogWindow* Column = getColumn();
    releaseCapture(nullptr);
    // Null ends the column's move: with no window marked as moving, the restack places this one
    // too, which drops it into its gap.
    if (Column != nullptr) Column->rearrange(STRATEGY_MOVE, nullptr);
    return true;
}
PASS_ON(x, y)

void CSimpleContentWindow::releaseCapture(CGUIComponent* Component) try {
    // Cleared here and not only on button up, so that a capture released by another path also ends
    // the drag.
    Dragging = false;
    CGUIComposite::releaseCapture(Component);
}
PASS_ON()

// ---- body

void CGUIContentBody::draw(int Surface, int x, int y) try {
    if (!IsMinimized) CGUIComposite::draw(Surface, x, y);
}
PASS_ON(Surface)

// ---- titled content window

CContentWindow::CContentWindow(int _Identifier, CGUIContentBody* _Body, bool Resizable, bool _DrawBackground)
    : CSimpleContentWindow(_Identifier, _DrawBackground) {
    try {
        // One slot for each index from 0 to 7 that update fills.
        allocateDrawingList(8);
        CHECK_AS(_Body != nullptr, "_Body!=NULL");
        Body = _Body;
        addChild(Body);
        if (Resizable) {
            // Both grips are made before either is linked, so if making the second throws, the
            // first is still freed by its pointer.
            auto NewGrip = std::make_unique<CGUIResizer>(this, false);
            auto NewEdge = std::make_unique<CGUIResizer>(this, true);
            Grip = NewGrip.get();
            appendChild(NewGrip.release());
            Edge = NewEdge.get();
            appendChild(NewEdge.release());
        }
    }
    PASS_ON(_Identifier)
}

CContentWindow::~CContentWindow() {
    try {
        // Read while the body still exists; setSize does not resize the body of a minimised
        // window.
        if (KeepsBodyHeight(Identifier)) SetContentWindowHeight(Identifier, Body->getHeight());
    } catch (...) {
        // Nothing may leave a destructor; the height is only a convenience for the next opening.
    }
    // The base destructor frees linked children only. A minimised window's body and grips and a
    // hidden extra button are outside the list and are freed here; skipping the linked ones avoids
    // deleting them twice.
    for (CGUIComponent* Part :
         {static_cast<CGUIComponent*>(Body), static_cast<CGUIComponent*>(Grip), static_cast<CGUIComponent*>(Edge),
          ExtraButton, CloseButton, static_cast<CGUIComponent*>(MinimizeButton), Icon, Title})
        if (Part != nullptr && !hasChild(Part)) delete Part;  // unlinked, so the window alone owns it
}

// With bands of 14 and 4 and a body that needs 30, this is 48 open and 18 minimised.
int CContentWindow::getMinimumHeight() {
    return GetContentWindowTitleHeight() + (IsMinimized ? 0 : Body->getMinimumHeight());
}

void CContentWindow::setSize(int _Width, int _Height) try {
    CDialogWindow* Column = getColumn();
    int Change = 0;
    if (IsMinimized) {
        CGUIComponent::setSize(_Width, SkinProperties.ContentWindow.MinimizedHeight);
    } else {
        // Compared before the base call overwrites Height, and with the height asked for, not the
        // one reached: a request below the minimum still counts as smaller.
        Change = _Height < Height ? -1 : _Height > Height ? 1 : 0;
        CGUIComponent::setSize(_Width, std::max(_Height, getMinimumHeight()));
        const TRectangle& B = SkinProperties.ContentWindow.Body;
        placeChildSized(Body, B.x, B.y, B.width, B.height);
        // The body may have settled on another size than the one it was given, so the window now
        // takes its height from the body. False stores the size plainly; true would enter this
        // method again.
        fitToChild(Body, B, false);
        // The grips come after the fit, since negative coordinates count from the window's final
        // edges.
        if (Grip != nullptr) {
            const TRectangle& G = SkinProperties.ContentWindow.Grip;
            placeChildSized(Grip, G.x, G.y, G.width, G.height);
        }
        if (Edge != nullptr) {
            const TRectangle& E = SkinProperties.ContentWindow.Edge;
            placeChildSized(Edge, E.x, E.y, E.width, E.height);
        }
    }
    update();
    if (Column == nullptr) return;
    // A smaller window leaves room for those below it, a taller one makes others shrink, and an
    // unchanged one needs only new offsets. When the column itself is resizing its windows, these
    // calls return at once.
    if (Change < 0)
        Column->rearrange(STRATEGY_RESIZED, this);
    else if (Change == 0)
        Column->rearrange(STRATEGY_RESTACK, nullptr);
    else
        Column->rearrange(STRATEGY_SHRINK, this);
    // This pass may close windows, this one included, so no member may be used after it. That is
    // why minimize and restore call setSize last.
    Column->rearrange(STRATEGY_FIT, nullptr);
}
PASS_ON(_Width, _Height)

void CContentWindow::update() try {
    CSimpleContentWindow::update();
    DrawingList[0] = {TITLE_LEFT, 0, 0};
    // The band fills what the two corners leave: in a window 160 wide with corners of 4, it starts
    // at 4 and is 152 wide.
    DrawingList[1] = {TITLE_BAND, SkinWidth(TITLE_LEFT), 0, Width - SkinWidth(TITLE_LEFT) - SkinWidth(TITLE_RIGHT),
                      SkinHeight(TITLE_BAND)};
    DrawingList[2] = {TITLE_RIGHT, Width - SkinWidth(TITLE_RIGHT), 0};
    DrawingList[3] = {LEFT_EDGE, 0, SkinHeight(TITLE_LEFT), SkinWidth(LEFT_EDGE),
                      Height - SkinHeight(TITLE_LEFT) - SkinHeight(BOTTOM_LEFT)};
    DrawingList[4] = {RIGHT_EDGE, Width - SkinWidth(RIGHT_EDGE), SkinHeight(TITLE_BAND), SkinWidth(RIGHT_EDGE),
                      Height - SkinHeight(TITLE_RIGHT) - SkinHeight(BOTTOM_RIGHT)};
    DrawingList[5] = {BOTTOM_LEFT, 0, Height - SkinHeight(BOTTOM_LEFT)};
    DrawingList[6] = {BOTTOM_BAND, SkinWidth(BOTTOM_LEFT), Height - SkinHeight(BOTTOM_BAND),
                      Width - SkinWidth(BOTTOM_LEFT) - SkinWidth(BOTTOM_RIGHT), SkinHeight(BOTTOM_BAND)};
    DrawingList[7] = {BOTTOM_RIGHT, Width - SkinWidth(BOTTOM_RIGHT), Height - SkinHeight(BOTTOM_RIGHT)};
}
PASS_ON()

bool CContentWindow::inside(CGUIComponent* Part, int x, int y) {
    // A window that is not resizable has null grips, which are never hit. The range includes both
    // ends, so a part at x 10 that is 12 wide takes 10 to 21.
    if (Part == nullptr) return false;
    const TRectangle Rect = Part->getRect();
    return In(x - Rect.x, 0, Rect.width - 1) && In(y - Rect.y, 0, Rect.height - 1);
}

bool CContentWindow::handleMouseMove(int x, int y) try {
    // Unlinked grips keep their old rectangles, so without this test a minimised window could
    // still pass events to them.
    if (!IsMinimized)
        for (CGUIResizer* Part : {Grip, Edge})
            if (inside(Part, x, y) && Part->handleMouseMove(x - Part->getRect().x, y - Part->getRect().y)) return true;
    return CSimpleContentWindow::handleMouseMove(x, y);
}
PASS_ON(x, y)

bool CContentWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // A press that a grip takes must not reach the base class, which would start dragging the
    // window.
    if (!IsMinimized)
        for (CGUIResizer* Part : {Grip, Edge})
            if (inside(Part, x, y) && Part->handleLeftButtonDown(x - Part->getRect().x, y - Part->getRect().y, Flags))
                return true;
    return CSimpleContentWindow::handleLeftButtonDown(x, y, Flags);
}
PASS_ON(x, y)

bool CContentWindow::handleLeftButtonDoubleClick(int x, int y, int Flags) try {
    // The result is true even below the title band, so a double click on the window goes no
    // further.
    if (!CGUIComposite::handleLeftButtonDoubleClick(x, y, Flags) && y < SkinHeight(TITLE_BAND))
        handleEvent(CONTENT_WINDOW_TOGGLE_MINIMIZED);
    return true;
}
PASS_ON(x, y)

void CContentWindow::handleEvent(int Event) try {
    if (Event == CONTENT_WINDOW_CLOSE) {
        // The column destroys this window: nothing of it may be touched afterwards.
        if (Parent != nullptr) Parent->deleteChild(this);
    } else if (Event == CONTENT_WINDOW_TOGGLE_MINIMIZED) {
        if (IsMinimized)
            restore();
        else
            minimize();
    }
}
PASS_ON(Event)

void CContentWindow::minimize() try {
    // Minimising twice would overwrite KeptHeight with the minimised height and lose the size to
    // restore.
    CHECK_AS(IsMinimized == false, "IsMinimized==false");
    IsMinimized = true;
    KeptHeight = Height;
    Body->minimize();
    if (Grip != nullptr) removeChild(Grip);
    if (Edge != nullptr) removeChild(Edge);
    removeChild(Body);
    if (MinimizeButton != nullptr) MinimizeButton->setSkins(RESTORE_UP, RESTORE_DOWN);
    // IsMinimized is already set, so setSize skips the unlinked body and reports no change of
    // direction: the windows below move up, but none grows.
    setSize(Width, SkinProperties.ContentWindow.MinimizedHeight);
}
PASS_ON()

void CContentWindow::restore() try {
    CHECK_AS(IsMinimized == true, "IsMinimized==true");
    IsMinimized = false;
    Body->restore();
    // The body goes in before the grips, which keeps the visible grip drawn on top of it.
    appendChild(Body);
    if (Grip != nullptr) appendChild(Grip);
    if (Edge != nullptr) appendChild(Edge);
    if (MinimizeButton != nullptr) MinimizeButton->setSkins(MINIMIZE_UP, MINIMIZE_DOWN);
    // KeptHeight is normally more than the present height, so the column takes this as growth and
    // shrinks other windows to fit.
    setSize(Width, KeptHeight);
}
PASS_ON()

void CContentWindow::disposePart(CGUIComponent* Part) {
    if (Part == nullptr) return;
    if (hasChild(Part))
        deleteChild(Part);
    else
        delete Part;  // unlinked: the window alone owns it
}

template <typename Part>
void CContentWindow::replacePart(Part*& Slot, Part* NewPart) {
    // Linked first: a part that cannot be linked leaves the old one in place.
    addChild(NewPart);
    disposePart(Slot);
    Slot = NewPart;
}

void CContentWindow::setExtraButton(CGUIComponent* Button) try {
    replacePart(ExtraButton, Button);
    placeChild(Button, SkinProperties.ContentWindow.ExtraButton.x, SkinProperties.ContentWindow.ExtraButton.y);
}
PASS_ON()

void CContentWindow::setCloseButton(CGUIComponent* Button) try {
    replacePart(CloseButton, Button);
    placeChild(Button, SkinProperties.ContentWindow.CloseButton.x, SkinProperties.ContentWindow.CloseButton.y);
}
PASS_ON()

void CContentWindow::setMinimizeButton(CGUIButton* Button) try {
    replacePart(MinimizeButton, Button);
    placeChild(Button, SkinProperties.ContentWindow.MinimizeButton.x, SkinProperties.ContentWindow.MinimizeButton.y);
}
PASS_ON()

void CContentWindow::setIcon(CGUIComponent* _Icon) try {
    replacePart(Icon, _Icon);
    const TRectangle& R = SkinProperties.ContentWindow.Icon;
    placeChildSized(_Icon, R.x, R.y, R.width, R.height);
}
PASS_ON()

void CContentWindow::setTitle(CGUIComponent* _Title) try {
    replacePart(Title, _Title);
    const TRectangle& R = SkinProperties.ContentWindow.Title;
    placeChildSized(_Title, R.x, R.y, R.width, R.height);
}
PASS_ON()

void CContentWindow::hideExtraButton() try {
    if (ExtraButton != nullptr && hasChild(ExtraButton)) removeChild(ExtraButton);
}
PASS_ON()

void CContentWindow::showExtraButton() try {
    // The list is asked first, since linking a button that is already a child would put it in
    // twice.
    if (ExtraButton != nullptr && !hasChild(ExtraButton)) addChild(ExtraButton);
}
PASS_ON()
