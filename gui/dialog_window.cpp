/*
 * Stacks windows from the top of the column and shares its height among them. Requests pass
 * through rearrange, which settles heights, then offsets, then the frame of the free area.
 * Resizing a window makes it call rearrange in turn, so a busy mark turns those nested calls away.
 * Windows that had to give way are remembered with their former height, and get it back when a
 * window is deleted or the column grows.
 */
#include "gui/dialog_window.h"

#include <algorithm>
#include <limits>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "gui/content_window.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {

constexpr int FREE_AREA_BACKGROUND = 7;
constexpr int FIRST_CONTAINER_WINDOW = 64;

// A child that is not a content window counts as no container.
bool IsContainerWindow(CGUIComponent* Window) {
    auto* Content = dynamic_cast<CGenericContentWindow*>(Window);
    return Content != nullptr && Content->getIdentifier() >= FIRST_CONTAINER_WINDOW;
}

// Clears the busy mark and records free heights again when a re-arrangement ends, also by an error.
class TRearrangement {
public:
    TRearrangement(bool& Busy, bool& RememberFree) : Busy(Busy), RememberFree(RememberFree) { Busy = true; }
    ~TRearrangement() {
        RememberFree = true;
        Busy = false;
    }
    TRearrangement(const TRearrangement&) = delete;
    TRearrangement& operator=(const TRearrangement&) = delete;

private:
    bool& Busy;
    bool& RememberFree;
};

}  // namespace

CDialogWindow::CDialogWindow() { allocateDrawingList(9); }

void CDialogWindow::addChild(CGUIComponent* Child) try {
    // Entries are keyed by address, so a stale one would give this window the height of another
    // that once stood there.
    Squeezed.erase(Child);
    CGUIComposite::addChild(Child);
    // Hands over the column's width and keeps the height. A titled window answers by asking for a
    // restack and a fit, which may close it, so Child is not used afterwards.
    Child->setSize(Width, Child->getHeight());
}
PASS_ON()

void CDialogWindow::appendChild(CGUIComponent* Child) try {
    Squeezed.erase(Child);
    CGUIComposite::appendChild(Child);
    Child->setSize(Width, Child->getHeight());
}
PASS_ON()

void CDialogWindow::deleteChild(CGUIComponent* Child) try {
    // Otherwise draw would go on using the destroyed window.
    if (Child == Moving) Moving = nullptr;
    Squeezed.erase(Child);
    CGUIComposite::deleteChild(Child);
    // A running pass counts the freed height itself and restacks later; giving room back here
    // would spend it twice.
    if (Busy) return;
    // The room it leaves goes back to the windows that gave way.
    TRearrangement Running(Busy, RememberFree);
    giveBack();
    restack(false);
    update();
}
PASS_ON()

void CDialogWindow::insertChild(CGUIComponent* After, CGUIComponent* Child) try {
    Squeezed.erase(Child);
    CGUIComposite::insertChild(After, Child);
    Child->setSize(Width, Child->getHeight());
}
PASS_ON()

void CDialogWindow::setSize(int _Width, int _Height) try {
    // Must be read before Area takes the new height.
    const bool Grew = _Height > Area.height;
    CGUIComponent::setSize(_Width, _Height);
    Area.width = _Width;
    Area.height = _Height;
    // A window's setSize may make the column close windows, its successor among them.
    for (CGUIComponent* Child = FirstChild; Child != nullptr;) {
        CGUIComponent* Following = Child->getNext();
        Child->setSize(_Width, Child->getHeight());
        Child = Following != nullptr && hasChild(Following) ? Following : nullptr;
    }
    // The windows are fitted first; only a column that became taller then has room to return.
    rearrange(STRATEGY_FIT, nullptr);
    if (!Grew || Busy) return;
    TRearrangement Running(Busy, RememberFree);
    giveBack();
    restack(false);
    update();
}
PASS_ON(_Width, _Height)

int CDialogWindow::getMinimumWidth() { return SkinProperties.ContentWindowWidth; }
int CDialogWindow::getMinimumHeight() { return usedHeight(); }

int CDialogWindow::usedHeight() {
    int Sum = 0;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext()) Sum += Child->getHeight();
    return Sum;
}

// Negative when the windows are taller than the column. Asking also records the answer in
// LastFree, the mark growBelow measures from, unless RememberFree is off.
int CDialogWindow::getFreeHeight() {
    const int Free = Area.height - usedHeight();
    if (RememberFree) LastFree = Free;
    return Free;
}

int CDialogWindow::getYieldableHeight() {
    CGUIComponent* Last = getLastChild();
    if (Last == nullptr) return std::numeric_limits<int>::max();
    // The free height plus what the lowest window can spare: 400 high with 380 used, and a last
    // window of 120 that needs 50, gives 20 + 70 = 90.
    return Area.height - usedHeight() + Last->getHeight() - Last->getMinimumHeight();
}

CGenericContentWindow* CDialogWindow::findContentWindow(int Identifier) try {
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext()) {
        auto* Window = dynamic_cast<CGenericContentWindow*>(Child);
        CHECK_AS(Window != nullptr, "Window!=NULL");
        if (Window->getIdentifier() == Identifier) return Window;
    }
    return nullptr;
}
PASS_ON(Identifier)

bool CDialogWindow::hasContentWindow(int Identifier) try { return findContentWindow(Identifier) != nullptr; }
PASS_ON(Identifier)

void CDialogWindow::storeContentWindows(bool Flag) try {
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext()) {
        auto* Window = dynamic_cast<CGenericContentWindow*>(Child);
        CHECK_AS(Window != nullptr, "Window!=NULL");
        const int Identifier = Window->getIdentifier();
        if (Identifier >= FIRST_CONTAINER_WINDOW) continue;
        AddOpenDialog(Flag && Identifier == 2 ? 1 : Identifier);
    }
}
PASS_ON(Flag)

void CDialogWindow::draw(int Surface, int x, int y) try {
    int Sum = 0;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext()) {
        if (Child != Moving) {
            Child->draw(Surface, x + Child->getRect().x, y + Child->getRect().y);
        } else {
            const TColor Gap = SkinProperties.DialogWindow.GapColor;
            // The gap lies where the window belongs in the stack, found from the heights above it,
            // because its own offset follows the pointer.
            GetCurrentSurface()->fillRectangle(Surface, x, y + Sum, Width, Moving->getHeight(), Gap.R, Gap.G, Gap.B,
                                               255);
        }
        Sum += Child->getHeight();
    }
    CGUIComponent::draw(Surface, x, y);
    // Drawn last so that it passes over its neighbours and the free area.
    if (Moving != nullptr) Moving->draw(Surface, x + Moving->getRect().x, y + Moving->getRect().y);
}
PASS_ON(Surface)

void CDialogWindow::update() {
    const int F = getFreeHeight();
    // Emptied first, so pieces from a larger free area do not linger. With no free height, or a
    // negative one, the list stays empty.
    for (int Piece = 0; Piece < 9; ++Piece) DrawingList[Piece] = {};
    if (F == 0) return;
    const int D = Height - F;
    const auto Set = [this](int Piece, int Skin, int x, int y, int width, int height) {
        if (height > 0) DrawingList[Piece] = {Skin, x, y, width, height};
    };
    Set(0, 31, 0, D, SkinWidth(31), std::min(F, SkinHeight(31)));
    Set(1, 37, SkinWidth(31), D, Width - SkinWidth(32) - SkinWidth(31), std::min(F, SkinHeight(37)));
    Set(2, 32, Width - SkinWidth(32), D, SkinWidth(32), std::min(F, SkinHeight(32)));
    // The top row takes its height first and the bottom row gets the rest: with 10 free and skins
    // of 6, the top has 6, the bottom 4, and the middle, at -2, is left out.
    const int H3 = std::min(F - SkinHeight(31), SkinHeight(33));
    const int H4 = std::min(F - SkinHeight(37), SkinHeight(38));
    const int H5 = std::min(F - SkinHeight(32), SkinHeight(34));
    Set(3, 33, 0, Height - H3, SkinWidth(33), H3);
    Set(4, 38, SkinWidth(33), Height - H4, Width - SkinWidth(34) - SkinWidth(33), H4);
    Set(5, 34, Width - SkinWidth(34), Height - H5, SkinWidth(34), H5);
    Set(6, 35, 0, D + SkinHeight(31), SkinWidth(35), F - SkinHeight(31) - SkinHeight(33));
    Set(7, FREE_AREA_BACKGROUND, SkinWidth(35), D + SkinHeight(37), Width - SkinWidth(36) - SkinWidth(35),
        F - SkinHeight(37) - SkinHeight(38));
    // The pattern runs on from where a window standing there would have left it.
    if (DrawingList[7].skin != 0) DrawingList[7].srcy = D % SkinHeight(FREE_AREA_BACKGROUND);
    Set(8, 36, Width - SkinWidth(36), D + SkinHeight(32), SkinWidth(36), F - SkinHeight(32) - SkinHeight(34));
}

void CDialogWindow::rearrange(int Strategy, CGUIComponent* Work) try {
    // Windows resized below call back into this method; without this return, each would start a
    // new pass inside the running one.
    if (Busy) return;
    TRearrangement Running(Busy, RememberFree);
    // The player resized this window: the height it has now is the one it keeps.
    if (Strategy == STRATEGY_RESIZED || Strategy == STRATEGY_SHRINK) Squeezed.erase(Work);
    switch (Strategy) {
        case STRATEGY_MOVE:
            // The order is settled before the offsets, and the dragged window keeps the offset the
            // pointer gave it.
            moveStep(Work);
            restack(true);
            break;
        case STRATEGY_SHRINK:
            restack(false);
            shrinkToFit();
            break;
        case STRATEGY_RESIZED:
            CHECK_AS(Work != nullptr, "Work!=NULL");
            // Keeps LastFree at the value from before the resize, which growBelow needs to tell
            // how much was released. The fit that the window asks for next records the new value.
            RememberFree = false;
            restack(false);
            growBelow(Work);
            restack(false);
            break;
        case STRATEGY_FIT:
            restack(false);
            fitToHeight();
            break;
        case STRATEGY_APPEND:
            CHECK_AS(Work != nullptr, "Work!=NULL");
            // Sized while still outside the list, so the used height does not yet include it.
            makeRoom(Work);
            appendChild(Work);
            restack(false);
            break;
        case STRATEGY_RESTACK:
            restack(false);
            break;
        default:
            THROW_ERROR("unknown strategy", "", Strategy);
    }
    update();
}
PASS_ON(Strategy)

void CDialogWindow::restack(bool SkipMoving) {
    int y = Area.y;
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext()) {
        // A skipped window still adds its height to y, which keeps its gap open.
        if (!SkipMoving || Child != Moving) Child->setOffset(Area.x, y);
        y += Child->getHeight();
    }
}

void CDialogWindow::moveStep(CGUIComponent* Work) {
    Moving = Work;
    if (Work == nullptr) return;
    CGUIComponent* Prev = nullptr;
    CGUIComponent* Search = FirstChild;
    while (Search != nullptr && Search != Work) {
        Prev = Search;
        Search = Search->getNext();
    }
    CHECK_AS(Search != nullptr, "Search!=NULL");
    CGUIComponent* Following = Search->getNext();
    const int Top = Moving->getRect().y;
    // Swaps once the dragged top passes the middle of the window above: one at 100 that is 80 high
    // gives way at any top below 140. The next test does the same with the bottom edge and the
    // window below.
    if (Prev != nullptr && Top < Prev->getRect().y + Prev->getHeight() / 2) swapChildren(Prev, Moving);
    if (Following != nullptr && Top + Moving->getHeight() > Following->getRect().y + Following->getHeight() / 2)
        swapChildren(Following, Moving);
}

void CDialogWindow::shrinkToFit() {
    for (;;) {
        const int Free = getFreeHeight();
        if (Free >= 0) return;
        CGUIComponent* Child = getLastChild();
        while (Child != nullptr && Child->getHeight() == Child->getMinimumHeight()) Child = Child->getPrevious();
        if (Child == nullptr) return;
        // Takes no more than this window can spare. With 30 too many and a last window that can
        // spare 20, the first round takes 20 and the next takes 10 from higher up.
        const int DeltaHeight = std::min(-Free, Child->getHeight() - Child->getMinimumHeight());
        CHECK_AS(DeltaHeight > 0, "DeltaHeight>0", DeltaHeight);
        // A window may round the height it is given to a step of its own, and so give back less, or nothing:
        // then asking again would never end.
        const int Given = squeeze(Child, Child->getHeight() - DeltaHeight);
        if (Given <= 0) return;
        // No restack follows in this strategy, so the windows below are moved up here.
        for (CGUIComponent* Below = Child->getNext(); Below != nullptr; Below = Below->getNext())
            Below->setOffset(Below->getRect().x, Below->getRect().y - Given);
    }
}

// Spends the height from the top down, so upper windows keep theirs. With 400 for windows of 250,
// 200 and 100, the second is squeezed to 150 if it can be, and the third, with nothing left, is
// closed if it is closable.
void CDialogWindow::fitToHeight() {
    int Remaining = Area.height;
    bool Closed = false;
    for (CGUIComponent* Child = FirstChild; Child != nullptr;) {
        // Read before the window may be deleted; a deletion during a pass closes no other window,
        // so it stays valid.
        CGUIComponent* Following = Child->getNext();
        bool Close = false;
        if (Remaining >= Child->getHeight()) {
            Remaining -= Child->getHeight();
        } else if (Remaining < Child->getMinimumHeight() && Child->isClosable()) {
            Close = true;
        } else {
            squeeze(Child, Remaining);
            Child->update();
            if (Remaining < Child->getHeight() && Child->isClosable())
                Close = true;
            else
                Remaining -= Child->getHeight();
        }
        if (Close) {
            deleteChild(Child);
            Closed = true;
        }
        Child = Following;
    }
    // Closing a window leaves a hole that only new offsets fill.
    if (Closed) restack(false);
}

void CDialogWindow::makeRoom(CGUIComponent* Work) {
    int Free = Area.height - usedHeight();
    if (Free >= Work->getHeight()) return;
    // A container the player opens is what he wants to see now: the windows give way down to their least heights
    // first, the lowest first, so that it gets the rows it asks for while every window stays open.
    for (CGUIComponent* Child = IsContainerWindow(Work) ? getLastChild() : nullptr;
         Child != nullptr && Free < Work->getHeight(); Child = Child->getPrevious()) {
        const int Spare = Child->getHeight() - Child->getMinimumHeight();
        if (Spare > 0) Free += squeeze(Child, Child->getHeight() - std::min(Spare, Work->getHeight() - Free));
    }
    // From here windows may be closed, but only to reach the new window's least height, not the
    // height it asks for.
    const int Need = std::max(Free, Work->getMinimumHeight());
    for (CGUIComponent* Child = getLastChild(); Child != nullptr && Free < Need;) {
        CGUIComponent* Prev = Child->getPrevious();
        // With 20 free and 60 needed, a last window of 100 that cannot go below 80 gives 20. That
        // leaves 40, so it is closed if it may be, and its 80 make 120.
        Free += squeeze(Child, Child->getHeight() - (Need - Free));
        if (Free >= Need || !Child->isClosable()) break;
        // Read before the window is gone.
        const int Left = Child->getHeight();
        deleteChild(Child);
        Free += Left;
        Child = Prev;
    }
    Work->setSize(Work->getWidth(), std::min(Free, Work->getHeight()));
    // A window closed above may have left more room than the new one takes.
    giveBack(Work->getHeight());
}

// Passes on the height a shrunken window released, to the windows below it, lowest first. If
// LastFree was 10 and 50 is free now, 40 are shared; what those windows refuse stays free, as does
// all of it when Work is the last.
void CDialogWindow::growBelow(CGUIComponent* Work) {
    CGUIComponent* C = getLastChild();
    if (C == Work) return;
    const int Free = getFreeHeight();
    if (LastFree >= Free) return;
    int Extra = Free - LastFree;
    while (C != nullptr && Extra > 0) {
        if (C == Work) return;
        const int Before = C->getHeight();
        C->setSize(C->getWidth(), Before + Extra);
        Extra -= C->getHeight() - Before;
        C = C->getPrevious();
    }
}

int CDialogWindow::squeeze(CGUIComponent* Child, int Height) {
    const int Before = Child->getHeight();
    Child->setSize(Child->getWidth(), Height);
    // Keeps the first height recorded: a window squeezed from 200 to 150 and then to 120 still
    // remembers 200.
    if (Child->getHeight() < Before) Squeezed.try_emplace(Child, Before);
    return Before - Child->getHeight();
}

// Upper windows are served first. With 50 free, a window squeezed from 200 to 120 grows to 170 and
// keeps its entry for the missing 30. Reserved holds back height for a window not yet in the list.
void CDialogWindow::giveBack(int Reserved) {
    int Free = Area.height - usedHeight() - Reserved;
    for (CGUIComponent* Child = FirstChild; Child != nullptr && Free > 0; Child = Child->getNext()) {
        const auto Entry = Squeezed.find(Child);
        if (Entry == Squeezed.end()) continue;
        const int Before = Child->getHeight();
        // Needs the busy mark, which the callers set: a nested pass could change Squeezed and
        // leave Entry invalid.
        Child->setSize(Child->getWidth(), std::min(Entry->second, Before + Free));
        Free -= Child->getHeight() - Before;
        if (Child->getHeight() >= Entry->second) Squeezed.erase(Entry);
    }
}
