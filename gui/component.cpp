/*
 * Supplies the behaviour components have unless they override it: child-list calls raise an error,
 * layout and update do nothing, and draw paints the drawing list relative to the position it is
 * given. A derived class allocates that list before filling it, for example with setEdgeFrame,
 * which reads the current size. The leaf base reports mouse events as handled and passes capture
 * requests to its parent, naming itself as the holder.
 */
#include "gui/component.h"

#include <sstream>

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/composite.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"

namespace {

// Declared noreturn so that the stubs below with a result type need no return statement.
[[noreturn]] void NotPossible() { THROW_ERROR("not possible", ""); }

// Tiled pieces are drawn with checked positions; a piece left of or above the surface means a window was placed
// outside the main window.
[[noreturn]] void FailOutsideOrigin(int Surface, int x, int y, int Length, int i, const TDrawingListEntry& Entry) {
    constexpr int CONSOLETEXT_CORNER_TOPRIGHT = 212;
    std::ostringstream Text;
    Text << "dialog origin outside main window (surface: " << Surface << " x: " << x << " y: " << y
         << " DrawingListLength: " << Length << " i: " << i << " DrawingList.Skin: " << Entry.skin;
    if (Entry.skin == CONSOLETEXT_CORNER_TOPRIGHT) Text << " (CONSOLETEXT_CORNER_TOPRIGHT)";
    Text << " DrawingList.x: " << Entry.x << " DrawingList.y: " << Entry.y << " DrawingList.width: " << Entry.width
         << " DrawingList.height: " << Entry.height << " DrawingList.srcx: " << Entry.srcx
         << " DrawingList.srcy: " << Entry.srcy << ")";
    THROW_ERROR(Text.str(), "");
}

}  // namespace

void CGUIComponent::addChild(CGUIComponent*) { NotPossible(); }
void CGUIComponent::appendChild(CGUIComponent*) { NotPossible(); }
void CGUIComponent::removeChild(CGUIComponent*) { NotPossible(); }
void CGUIComponent::deleteChild(CGUIComponent*) { NotPossible(); }
void CGUIComponent::insertChild(CGUIComponent*, CGUIComponent*) { NotPossible(); }
void CGUIComponent::swapChildren(CGUIComponent*, CGUIComponent*) { NotPossible(); }
bool CGUIComponent::hasChild(CGUIComponent*) { NotPossible(); }
CGUIComponent* CGUIComponent::getFirstChild() { NotPossible(); }
CGUIComponent* CGUIComponent::getLastChild() { NotPossible(); }
CGUIComponent* CGUIComponent::getNext() { return Next; }

// Siblings are linked forwards only, so this walks the parent's list from the front. The first
// child gets null; a component without a parent raises an error.
CGUIComponent* CGUIComponent::getPrevious() try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    for (CGUIComponent* Sibling = Parent->getFirstChild(); Sibling != nullptr; Sibling = Sibling->getNext())
        if (Sibling->getNext() == this) return Sibling;
    return nullptr;
}
PASS_ON()

CGUIComponent* CGUIComponent::getParent() { return Parent; }

// Zero is accepted, so a component can be empty; a negative value raises an error before either
// field changes.
void CGUIComponent::setSize(int _Width, int _Height) try {
    CHECK_AS(_Width >= 0, "_Width>=0", _Width);
    CHECK_AS(_Height >= 0, "_Height>=0", _Height);
    Width = _Width;
    Height = _Height;
}
PASS_ON(_Width, _Height)

void CGUIComponent::setOffset(int _OffsetX, int _OffsetY) {
    OffsetX = _OffsetX;
    OffsetY = _OffsetY;
}

int CGUIComponent::getMinimumWidth() { return 0; }
int CGUIComponent::getMinimumHeight() { return 0; }
void CGUIComponent::doLayout() {}
bool CGUIComponent::isClosable() { return true; }

void CGUIComponent::draw(int Surface, int x, int y) {
    // The try block is the loop's body, so the index of the failing entry is still in scope for
    // PASS_ON.
    for (int i = 0; i < DrawingListLength; ++i) try {
            const TDrawingListEntry& Entry = DrawingList[i];
            if (Entry.skin == 0) continue;
            CHECK_AS(DrawingList[i].skin < NumberOfSkins, "DrawingList[i].skin<NumberOfSkins", DrawingList[i].skin);
            // This path draws the skin once and skips the origin check below, so such a piece may
            // start left of or above the surface.
            if (Entry.width == 0 && Entry.height == 0) {
                // A negative skin would index before the table.
                CHECK_AS(Entry.skin > 0, "In(skin,0,LASTSKIN-1)", Entry.skin);
                const TSkin& Skin = Skins[Entry.skin];
                DrawPicture(Surface, x + Entry.x, y + Entry.y, INTERFACE_PICTURE, Skin.x, Skin.y, Skin.width,
                            Skin.height);
                continue;
            }
            const int X = x + Entry.x;
            const int Y = y + Entry.y;
            // The sum is what counts: with x at -3, an entry at 5 lands on 2 and is drawn, while
            // an entry at 0 raises the error.
            if (X < 0 || Y < 0) FailOutsideOrigin(Surface, x, y, DrawingListLength, i, Entry);
            DrawSkin(Surface, X, Y, Entry.width, Entry.height, Entry.skin, Entry.srcx, Entry.srcy);
        }
    PASS_ON(Surface, i)
}

void CGUIComponent::update() {}
bool CGUIComponent::holdsCapture(const CGUIComponent* Holder) { return Holder == this; }
void CGUIComponent::handleKey(int) {}
void CGUIComponent::handleEvent(int) {}
void CGUIComponent::parentMoved() {}

void CGUIComponent::allocateDrawingList(int Length) {
    DrawingList = std::make_unique<TDrawingListEntry[]>(Length);
    DrawingListLength = Length;
}

// Needs a drawing list of at least four entries, and must run again after a size change. With a
// size of 100 by 40, a top 4 high, sides 3 wide and a bottom 5 high, the left edge is 3 by 36 at
// (0, 4), the right edge the same at (97, 4), and the bottom 94 by 5 at (3, 35).
void CGUIComponent::setEdgeFrame(int TopSkin, int LeftSkin, int RightSkin, int BottomSkin) {
    const TSkin& Top = Skins[TopSkin];
    const TSkin& Left = Skins[LeftSkin];
    const TSkin& Right = Skins[RightSkin];
    const TSkin& Bottom = Skins[BottomSkin];
    DrawingList[0] = {TopSkin, 0, 0, Width, Top.height};
    DrawingList[1] = {LeftSkin, 0, Top.height, Left.width, Height - Top.height};
    DrawingList[2] = {RightSkin, Width - Right.width, Top.height, Right.width, Height - Top.height};
    DrawingList[3] = {BottomSkin, Left.width, Height - Bottom.height, Width - Right.width - Left.width, Bottom.height};
}

bool CGUIElement::handleMouseMove(int, int) { return true; }
bool CGUIElement::handleLeftButtonDown(int, int, int) { return true; }
bool CGUIElement::handleLeftButtonUp(int, int, int) { return true; }
// The call is virtual, so a widget that overrides only the press handler gets double clicks there
// too.
bool CGUIElement::handleLeftButtonDoubleClick(int x, int y, int Flags) { return handleLeftButtonDown(x, y, Flags); }
bool CGUIElement::handleRightButtonUp(int, int, int) { return true; }
bool CGUIElement::handleMouseWheel(int, int, int) { return true; }
void CGUIElement::handleMouseIdle(int, int) {}

// The false answer lets a composite go on to the next child under the point.
bool CGUIElement::handleHelp(int, int) try {
    CHECK_AS(GuiHooks().SetHelpContext != nullptr, "GuiHooks().SetHelpContext!=NULL");
    GuiHooks().SetHelpContext(0);
    return false;
}
PASS_ON()

void CGUIElement::setCapture(CGUIComponent*) {
    // The parent gets this component as the holder, which it later compares on release. Without a
    // parent nothing is recorded.
    if (Parent != nullptr) Parent->setCapture(this);
}

void CGUIElement::releaseCapture(CGUIComponent*) {
    if (Parent != nullptr) Parent->releaseCapture(this);
}

void CGUIElement::deleteCapture() {}
