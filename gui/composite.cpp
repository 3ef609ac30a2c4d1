/*
 * Manages a singly linked list of owned children and passes drawing, updates and input on to them.
 * Coordinates are made relative to the child at each level. Drawing follows list order, so later
 * children paint over earlier ones, while input is offered from the front of the list. A capture
 * overrides that search for the routed mouse events: each composite stores its own direct child as
 * the holder and registers itself with its parent, which gives a path from the root to the widget.
 * The layout helpers work on the same list; a composite needs a positive size before it can place
 * children.
 */
#include "gui/composite.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/error.h"
#include "gui/gui_hooks.h"

namespace {

// Inside the child's rectangle, without the column and row beyond it; an empty child is never hit.
bool Hits(const TRectangle& Child, int x, int y) {
    // A child at x 10 with width 20 is hit from 10 to 29. With width 0 the range is 0 to -1, which
    // holds nothing.
    return In(x - Child.x, 0, Child.width - 1) && In(y - Child.y, 0, Child.height - 1);
}

// A failed check whose named value is not the checked expression itself.
[[noreturn]] void FailCheck(const char* Condition, const char* Name, int Value) {
    throw TMyException(__FILE__, __LINE__, "assertion failed", Name, Value, "", 0, Condition);
}

}  // namespace

CGUIComposite::~CGUIComposite() {
    // Deleting from the front means each search in removeChild ends at once, and a capture held by
    // a child is dropped before that child goes.
    try {
        while (FirstChild != nullptr) deleteChild(FirstChild);
    } catch (...) {
        // Unlinking the first child cannot fail; nothing may leave a destructor in any case.
    }
}

// The child goes to the front, so adding A and then B gives the order B, A. B is then asked first
// for input and drawn first.
void CGUIComposite::addChild(CGUIComponent* Child) try {
    CHECK_AS(Child != nullptr, "Child!=NULL");
    CHECK_AS(Child->Parent == nullptr, "Child->Parent==NULL");
    Child->Next = FirstChild;
    FirstChild = Child;
    Child->Parent = this;
}
PASS_ON()

void CGUIComposite::appendChild(CGUIComponent* Child) try {
    CHECK_AS(Child != nullptr, "Child!=NULL");
    CHECK_AS(Child->Parent == nullptr, "Child->Parent==NULL");
    Child->Next = nullptr;
    Child->Parent = this;
    // The list keeps no tail pointer, so each append walks all children. The new child is not
    // linked yet and cannot be found here.
    CGUIComponent* Last = getLastChild();
    if (Last == nullptr)
        FirstChild = Child;
    else
        Last->Next = Child;
}
PASS_ON()

void CGUIComposite::insertChild(CGUIComponent* After, CGUIComponent* Child) try {
    CHECK_AS(Child != nullptr, "Child!=NULL");
    CHECK_AS(Child->Parent == nullptr, "Child->Parent==NULL");
    // A null After means the front of the list.
    if (After == nullptr) {
        addChild(Child);
        return;
    }
    // Proves that After is in this list before its link is changed; a component from another
    // composite raises an error.
    CGUIComponent* Search = FirstChild;
    while (Search != nullptr && Search != After) Search = Search->Next;
    CHECK_AS(Search != nullptr, "Search!=NULL");
    Child->Next = After->Next;
    After->Next = Child;
    Child->Parent = this;
}
PASS_ON()

void CGUIComposite::removeChild(CGUIComponent* Child) try {
    CHECK_AS(Child != nullptr, "Child!=NULL");
    CHECK_AS(Child->Parent == this, "Child->Parent==this");
    // Must run while Child still has its parent. deleteCapture clears the holder's own path
    // downwards, so that releaseCapture with null passes the holder's check. The holder then
    // reports to its parent, which clears Capture here and carries the release up to the root.
    if (Capture != nullptr && Child->holdsCapture(Capture)) {
        Capture->deleteCapture();
        Capture->releaseCapture(nullptr);
    }
    CGUIComponent* Before = nullptr;
    CGUIComponent* Search = FirstChild;
    while (Search != nullptr && Search != Child) {
        Before = Search;
        Search = Search->Next;
    }
    CHECK_AS(Search != nullptr, "Search!=NULL");
    if (Before == nullptr)
        FirstChild = Child->Next;
    else
        Before->Next = Child->Next;
    // Both links are cleared so that the caller, who now owns the child, can add it to another
    // composite; the add methods insist on a null parent.
    Child->Parent = nullptr;
    Child->Next = nullptr;
}
PASS_ON()

void CGUIComposite::deleteChild(CGUIComponent* Child) try {
    removeChild(Child);
    delete Child;  // the list owned it; removeChild has unlinked it
}
PASS_ON()

void CGUIComposite::swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) try {
    CHECK_AS(Child1 != nullptr, "Child1!=NULL");
    CHECK_AS(Child2 != nullptr, "Child2!=NULL");
    CHECK_AS(Child1->Parent == this, "Child1->Parent==this");
    CHECK_AS(Child2->Parent == this, "Child2->Parent==this");
    CHECK_AS(FirstChild != nullptr, "FirstChild!=NULL");
    // Returns the child, or null if it is not in the list. Before receives its predecessor, which
    // is null for the first child.
    const auto Find = [this](CGUIComponent* Child, CGUIComponent*& Before) {
        Before = nullptr;
        CGUIComponent* Search = FirstChild;
        while (Search != nullptr && Search != Child) {
            Before = Search;
            Search = Search->Next;
        }
        return Search;
    };
    CGUIComponent* Before1 = nullptr;
    CGUIComponent* Before2 = nullptr;
    CGUIComponent* Search1 = Find(Child1, Before1);
    CHECK_AS(Search1 != nullptr, "Search1!=NULL");
    CGUIComponent* Search2 = Find(Child2, Before2);
    CHECK_AS(Search2 != nullptr, "Search2!=NULL");
    // Two different children cannot share a predecessor, so this rejects swapping a child with
    // itself.
    CHECK_AS(Before1 != Before2, "Before1!=Before2");
    // Back takes the place of Front, which follows it.
    const auto SwapNeighbours = [this](CGUIComponent* Before, CGUIComponent* Front, CGUIComponent* Back) {
        if (Before == nullptr)
            FirstChild = Back;
        else
            Before->Next = Back;
        // Before, Front, Back, Rest becomes Before, Back, Front, Rest. Front must take Back's link
        // before Back's link is overwritten.
        Front->Next = Back->Next;
        Back->Next = Front;
    };
    // Neighbours need their own case: one is the other's predecessor, so after both were removed
    // it could not serve as the insertion point.
    if (Child2->Next == Child1) {
        SwapNeighbours(Before2, Child2, Child1);
    } else if (Child1->Next == Child2) {
        SwapNeighbours(Before1, Child1, Child2);
    } else {
        // Both predecessors stay in the list here. Swapping A and C in A B C D leaves B D, then C
        // goes to the front and A behind B, giving C B A D. Removal also drops a capture held by
        // either child.
        removeChild(Child1);
        removeChild(Child2);
        insertChild(Before1, Child2);
        insertChild(Before2, Child1);
    }
}
PASS_ON()

bool CGUIComposite::hasChild(CGUIComponent* Child) {
    if (Child == nullptr) return false;
    for (CGUIComponent* Search = FirstChild; Search != nullptr; Search = Search->Next)
        if (Search == Child) return true;
    return false;
}

CGUIComponent* CGUIComposite::getLastChild() {
    CGUIComponent* Last = FirstChild;
    while (Last != nullptr && Last->Next != nullptr) Last = Last->Next;
    return Last;
}

void CGUIComposite::setOffset(int _OffsetX, int _OffsetY) try {
    CGUIComponent::setOffset(_OffsetX, _OffsetY);
    // Child offsets are relative and stay as they are; the children are told because their
    // absolute position has changed.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next) Child->parentMoved();
}
PASS_ON(_OffsetX, _OffsetY)

void CGUIComposite::draw(int Surface, int x, int y) try {
    CGUIComponent::draw(Surface, x, y);
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        Child->draw(Surface, x + Child->OffsetX, y + Child->OffsetY);
}
PASS_ON(Surface)

void CGUIComposite::update() try {
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next) Child->update();
}
PASS_ON()

template <typename Handler>
bool CGUIComposite::route(int x, int y, Handler Handle) {
    // The holder gets the event wherever the mouse is, so its coordinates can be negative or
    // beyond its size: a holder at offset 30 sees a mouse x of 10 as -20. Its answer is final, and
    // no other child is tried.
    if (Capture != nullptr) return Handle(Capture, x - Capture->OffsetX, y - Capture->OffsetY);
    // A child that is hit but answers false lets the event go on to the next child under the
    // point.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        if (Hits(Child->getRect(), x, y) && Handle(Child, x - Child->OffsetX, y - Child->OffsetY)) return true;
    return false;
}

bool CGUIComposite::handleMouseMove(int x, int y) try {
    return route(x, y, [](CGUIComponent* Child, int cx, int cy) { return Child->handleMouseMove(cx, cy); });
}
PASS_ON(x, y)

bool CGUIComposite::handleLeftButtonDown(int x, int y, int Flags) try {
    return route(x, y,
                 [Flags](CGUIComponent* Child, int cx, int cy) { return Child->handleLeftButtonDown(cx, cy, Flags); });
}
PASS_ON(x, y)

bool CGUIComposite::handleLeftButtonUp(int x, int y, int Flags) try {
    return route(x, y,
                 [Flags](CGUIComponent* Child, int cx, int cy) { return Child->handleLeftButtonUp(cx, cy, Flags); });
}
PASS_ON(x, y)

bool CGUIComposite::handleLeftButtonDoubleClick(int x, int y, int Flags) try {
    return route(x, y, [Flags](CGUIComponent* Child, int cx, int cy) {
        return Child->handleLeftButtonDoubleClick(cx, cy, Flags);
    });
}
PASS_ON(x, y)

bool CGUIComposite::handleRightButtonUp(int x, int y, int Flags) try {
    return route(x, y,
                 [Flags](CGUIComponent* Child, int cx, int cy) { return Child->handleRightButtonUp(cx, cy, Flags); });
}
PASS_ON(x, y)

bool CGUIComposite::handleMouseWheel(int x, int y, int Code) try {
    return route(x, y, [Code](CGUIComponent* Child, int cx, int cy) { return Child->handleMouseWheel(cx, cy, Code); });
}
PASS_ON(x, y)

void CGUIComposite::handleMouseIdle(int x, int y) try {
    // A capture plays no part here, and the first child hit ends the search because the handler
    // returns no answer.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        if (Hits(Child->getRect(), x, y)) {
            Child->handleMouseIdle(x - Child->OffsetX, y - Child->OffsetY);
            return;
        }
}
PASS_ON(x, y)

bool CGUIComposite::handleHelp(int x, int y) try {
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        if (Hits(Child->getRect(), x, y) && Child->handleHelp(x - Child->OffsetX, y - Child->OffsetY)) {
            CHECK_AS(GuiHooks().HelpRectangle != nullptr, "GuiHooks().HelpRectangle!=NULL");
            // The rectangle comes back relative to the child, and each level adds its child's
            // offset on the way up. An x of 2 in a child at 5, whose parent lies at 20, becomes 7
            // and then 27.
            TRectangle& Help = GuiHooks().HelpRectangle();
            Help.x += Child->OffsetX;
            Help.y += Child->OffsetY;
            return true;
        }
    // Also reached when children were hit but gave no help; the context is reset and the caller
    // can try its next child.
    CHECK_AS(GuiHooks().SetHelpContext != nullptr, "GuiHooks().SetHelpContext!=NULL");
    GuiHooks().SetHelpContext(0);
    return false;
}
PASS_ON(x, y)

void CGUIComposite::setCapture(CGUIComponent* Component) try {
    // One capture at a time: a second request raises an error until the first is released. The
    // parent is given this composite, not the widget, because each level routes to a direct child.
    CHECK_AS(Capture == nullptr, "Capture==NULL");
    Capture = Component;
    if (Parent != nullptr) Parent->setCapture(this);
}
PASS_ON()

void CGUIComposite::releaseCapture(CGUIComponent* Component) try {
    // Just the current holder can release, and the release then clears the levels above.
    CHECK_AS(Capture == Component, "Capture==Component");
    Capture = nullptr;
    if (Parent != nullptr) Parent->releaseCapture(this);
}
PASS_ON()

void CGUIComposite::deleteCapture() {
    // Clears this level and those below it but tells no parent; removeChild follows it with
    // releaseCapture for that.
    if (Capture == nullptr) return;
    Capture->deleteCapture();
    Capture = nullptr;
}

void CGUIComposite::placeChild(CGUIComponent* Child, int x, int y) try {
    CHECK_AS(Child->Parent == this, "Child->Parent==this");
    CHECK_AS(Width > 0, "Width>0", Width);
    CHECK_AS(Height > 0, "Height>0", Height);
    // Negative values count from the right or bottom edge: with Width 200, an x of -30 becomes
    // 170.
    Child->setOffset(x < 0 ? x + Width : x, y < 0 ? y + Height : y);
}
PASS_ON(x, y)

void CGUIComposite::placeChildSized(CGUIComponent* Child, int x, int y, int width, int height) try {
    CHECK_AS(Child->Parent == this, "Child->Parent==this");
    CHECK_AS(Width > 0, "Width>0", Width);
    CHECK_AS(Height > 0, "Height>0", Height);
    if (x < 0) x += Width;
    if (y < 0) y += Height;
    Child->setOffset(x, y);
    // Uses x after it was resolved above. Zero reaches to the far edge, and a negative width
    // leaves a margin there: with Width 200 and x 10, a width of -15 gives 175, ending at 185.
    if (width <= 0) width += Width - x;
    if (height <= 0) height += Height - y;
    Child->setSize(width, height);
}
PASS_ON(x, y)

void CGUIComposite::storeSize(int NewWidth, int NewHeight, bool UseOwnSetSize) {
    // The minimum size wins over a smaller request. UseOwnSetSize picks the virtual setSize,
    // including a derived class's override; otherwise the size is stored without running such an
    // override.
    NewWidth = std::max(NewWidth, getMinimumWidth());
    NewHeight = std::max(NewHeight, getMinimumHeight());
    if (UseOwnSetSize)
        setSize(NewWidth, NewHeight);
    else
        CGUIComponent::setSize(NewWidth, NewHeight);
}

void CGUIComposite::fitToChildren(bool UseOwnSetSize) try { fitToChildrenWithBorder({0, 0, 0, 0}, UseOwnSetSize); }
PASS_ON()

void CGUIComposite::fitToChildrenWithBorder(TRectangle Border, bool UseOwnSetSize) try {
    // Without children the size stays as it was.
    if (FirstChild == nullptr) return;
    int LeastX = INT_MAX, LeastY = INT_MAX, MaxX = 0, MaxY = 0;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next) {
        LeastX = std::min(LeastX, Child->OffsetX);
        LeastY = std::min(LeastY, Child->OffsetY);
        MaxX = std::max(MaxX, Child->OffsetX + Child->Width);
        MaxY = std::max(MaxY, Child->OffsetY + Child->Height);
    }
    if (MaxX <= 0) FailCheck("Width>0", "Width", MaxX);
    if (MaxY <= 0) FailCheck("Height>0", "Height", MaxY);
    CHECK_AS(LeastX < INT_MAX, "LeastX<INT_MAX", LeastX);
    CHECK_AS(LeastY < INT_MAX, "LeastY<INT_MAX", LeastY);
    // The four border fields serve as left, top, right and bottom margins here, and their signs
    // are ignored.
    const int L = std::abs(Border.x), T = std::abs(Border.y), R = std::abs(Border.width), B = std::abs(Border.height);
    // Shifts all children alike, so their spacing is kept and the leftmost starts at the margin.
    // Children spanning 5 to 45 with margins of 3 move by -2, and the width becomes 40 + 3 + 3 =
    // 46.
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->Next)
        Child->setOffset(Child->OffsetX + L - LeastX, Child->OffsetY + T - LeastY);
    storeSize(MaxX - LeastX + L + R, MaxY - LeastY + T + B, UseOwnSetSize);
}
PASS_ON()

void CGUIComposite::fitToChild(CGUIComponent* Child, TRectangle Border, bool UseOwnSetSize) try {
    CHECK_AS(Child != nullptr, "Child!=NULL");
    CHECK_AS(Child->getWidth() > 0, "Child->getWidth()>0", Child->getWidth());
    CHECK_AS(Child->getHeight() > 0, "Child->getHeight()>0", Child->getHeight());
    // Counts the border values that placeChildSized reads as distances from an edge: a positive x
    // and a negative width. A child 60 wide with x 10 and width -15 gives 85, and placing it with
    // the same border returns 85 - 10 - 15 = 60.
    const int W = std::max(Border.x, 0) + Child->Width + std::max(-Border.width, 0);
    const int H = std::max(Border.y, 0) + Child->Height + std::max(-Border.height, 0);
    storeSize(W, H, UseOwnSetSize);
}
PASS_ON()

void CGUIComposite::clipChildren(bool DeleteOutside) try {
    CGUIComponent* Kept = nullptr;  // the last child kept so far
    for (CGUIComponent *Child = FirstChild, *Following = nullptr; Child != nullptr; Child = Following) {
        // Read first, because the child may be relinked or deleted below.
        Following = Child->Next;
        int X = Child->OffsetX, Y = Child->OffsetY, W = Child->Width, H = Child->Height;
        bool Trimmed = false;
        // An offset of -5 with width 20 becomes offset 0 with width 15, so the right edge stays in
        // place.
        if (Child->OffsetX < 0) {
            X = 0;
            W = Child->OffsetX + Child->Width;
            Trimmed = true;
        }
        if (Child->OffsetY < 0) {
            Y = 0;
            H = Child->OffsetY + Child->Height;
            Trimmed = true;
        }
        // Measured from the trimmed left or top edge, so a child sticking out on both sides ends at the edge too.
        if (X + W > Width) {
            W = Width - X;
            Trimmed = true;
        }
        if (Y + H > Height) {
            H = Height - Y;
            Trimmed = true;
        }
        // A negative size means the child lay wholly outside, and it is deleted in either mode. A
        // child trimmed to exactly 0 stays unless DeleteOutside is set, which removes every
        // trimmed child.
        if (W < 0 || H < 0 || (Trimmed && DeleteOutside)) {
            // Moved to the front first, where the deletion finds it at once: searching the list from the front for
            // each child deleted behind those kept cost time in the square of the count of children.
            if (Kept != nullptr) {
                Kept->Next = Following;
                Child->Next = FirstChild;
                FirstChild = Child;
            }
            deleteChild(Child);
            // Kept stays as it is, since its link already leads to Following.
            continue;
        }
        // Children that fit get no setOffset or setSize call, so overrides of these do not run for
        // them.
        if (Trimmed) {
            Child->setOffset(X, Y);
            Child->setSize(W, H);
        }
        Kept = Child;
    }
}
PASS_ON()

bool CGUIComposite::isPointInChild(int x, int y, CGUIComponent* Child) {
    // Only direct children count; for null or a deeper descendant the answer is false.
    if (Child == nullptr || !hasChild(Child)) return false;
    return In(x, Child->OffsetX, Child->OffsetX + Child->Width) &&
           In(y, Child->OffsetY, Child->OffsetY + Child->Height);
}
