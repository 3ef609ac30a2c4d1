/*
 * Lays the console's tabs out in one row and keeps those without room in two lists that are not
 * drawn, one on each side. Nearly every change ends in arrange, which places the tabs side by
 * side, moves the surplus to the right list and fetches back what fits. Tabs enter the left list
 * only by scrolling right, and come back by scrolling left, by being selected or when the row
 * would be empty. A tab is in one of the three lists at a time, so code that moves or deletes one
 * first asks getContainer where it is.
 */
#include "panels/console_tab_window.h"

#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/text_buffer.h"
#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "panels/console_tab.h"

namespace {
constexpr int CONSOLE_TAB_HELP_CONTEXT = 21;
constexpr int FIRST_PRIVATE_CHANNEL = 10;
constexpr int LAST_PRIVATE_CHANNEL = 65533;

// Unchecked: the row and both lists may hold nothing but console tabs.
CConsoleTab* AsTab(CGUIComponent* Child) { return static_cast<CConsoleTab*>(Child); }

// Channels kept for the next login: only the public ones, 0 to 9.
bool IsStoredChannel(int ChannelID) {
    // The number -1, a buffer without a channel, needs its own test because it lies below all the
    // limits.
    return ChannelID != -1 && !In(ChannelID, FIRST_PRIVATE_CHANNEL, LAST_PRIVATE_CHANNEL) && ChannelID < NPC_CHANNEL_ID;
}

void OverflowState(CGUIComposite& List, bool& Unread, bool& Flashing) {
    Unread = Flashing = false;
    for (CGUIComponent* Child = List.getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        const CConsoleTab* Tab = AsTab(Child);
        if (!Tab->isUnseen()) continue;
        Unread = true;
        // A tab whose flash is over still counts as unread. For one still flashing, a new picture
        // is asked for at its end, so the arrow's state can change without new text.
        if (GetPictureTicks() >= Tab->getFlashUntil()) continue;
        Flashing = true;
        NotePictureChangeAtTick(Tab->getFlashUntil());
    }
}

CConsoleTab* FindIn(CGUIComponent* First, CTextBuffer* Buffer) {
    for (CGUIComponent* Child = First; Child != nullptr; Child = Child->getNext())
        if (AsTab(Child)->getTextBuffer() == Buffer) return AsTab(Child);
    return nullptr;
}
}  // namespace

CConsoleTabWindow::CConsoleTabWindow() = default;

CConsoleTabWindow::~CConsoleTabWindow() {
    LeftOverflow.reset();
    RightOverflow.reset();
}

void CConsoleTabWindow::addChild(CGUIComponent* Child) try {
    // The tab has to be in the row before the arranging, which may move it straight on to the
    // right list.
    CGUIComposite::addChild(Child);
    TabsChanged = true;
    arrange(nullptr);
    Child->update();
}
PASS_ON()

void CConsoleTabWindow::appendChild(CGUIComponent* Child) try {
    CGUIComposite::appendChild(Child);
    TabsChanged = true;
    arrange(nullptr);
    Child->update();
}
PASS_ON()

void CConsoleTabWindow::forgetTab(CGUIComponent* Child) {
    // Neither pointer may outlast the tab: drawing uses DraggedTab and selectTab calls CurrentTab.
    // No other tab is selected in its place, so the current tab is null afterwards.
    if (Child == CurrentTab) CurrentTab = nullptr;
    if (Child == DraggedTab) DraggedTab = nullptr;
}

void CConsoleTabWindow::removeChild(CGUIComponent* Child) try {
    // The tab may be in a list beside the row; one that is in none of the three makes getContainer
    // throw.
    CGUIComposite* Container = getContainer(AsTab(Child));
    if (Container == this)
        CGUIComposite::removeChild(Child);
    else
        Container->removeChild(Child);
    forgetTab(Child);
    arrange(nullptr);
    TabsChanged = true;
}
PASS_ON()

void CConsoleTabWindow::deleteChild(CGUIComponent* Child) try {
    CGUIComposite* Container = getContainer(AsTab(Child));
    // Forgotten before the deletion, so that neither pointer refers to a deleted tab at any time.
    forgetTab(Child);
    if (Container == this)
        CGUIComposite::deleteChild(Child);
    else
        Container->deleteChild(Child);
    arrange(nullptr);
    TabsChanged = true;
}
PASS_ON()

void CConsoleTabWindow::insertChild(CGUIComponent* After, CGUIComponent* Child) try {
    CGUIComposite::insertChild(After, Child);
    arrange(nullptr);
    Child->update();
    TabsChanged = true;
}
PASS_ON()

void CConsoleTabWindow::swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) try {
    // The offsets stay as they are until the next arranging, which update runs.
    CGUIComposite::swapChildren(Child1, Child2);
    TabsChanged = true;
}
PASS_ON()

bool CConsoleTabWindow::hasChild(CGUIComponent* Child) {
    // Tabs in the side lists count as the row's children too. Code that means only the visible row
    // has to call the base class's version, as arrange and getContainer do.
    return CGUIComposite::hasChild(Child) || LeftOverflow->hasChild(Child) || RightOverflow->hasChild(Child);
}

void CConsoleTabWindow::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    arrange(nullptr);
    TabsChanged = true;
}
PASS_ON(_Width, _Height)

int CConsoleTabWindow::getMinimumHeight() { return SkinProperties.ConsoleTab.TabSize.Height; }

void CConsoleTabWindow::draw(int Surface, int x, int y) try {
    CGUIComponent::draw(Surface, x, y);
    for (CGUIComponent* Child = FirstChild; Child != nullptr; Child = Child->getNext())
        if (Child != DraggedTab) Child->draw(Surface, x + Child->getRect().x, y + Child->getRect().y);
    // Drawn last, so that the dragged tab lies over the neighbours it passes.
    if (DraggedTab != nullptr) DraggedTab->draw(Surface, x + DraggedTab->getRect().x, y + DraggedTab->getRect().y);
}
PASS_ON(Surface)

void CConsoleTabWindow::update() try {
    CGUIComposite::update();
    // The side lists are not children of the row, so their tabs would miss new text without these
    // calls.
    RightOverflow->update();
    LeftOverflow->update();
    arrange(nullptr);
}
PASS_ON()

bool CConsoleTabWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent!=NULL");
    GuiHooks().SetHelpContext(CONSOLE_TAB_HELP_CONTEXT);
    // The whole console, in this row's coordinates.
    GuiHooks().HelpRectangle() = {-OffsetX, -OffsetY, Parent->getWidth(), Parent->getHeight()};
    return true;
}
PASS_ON()

void CConsoleTabWindow::arrange(CConsoleTab* Dragged) try {
    // A call made while the arranging runs returns at once, so the lists are not changed under the
    // loops. The guard clears the flag even when something throws.
    if (Arranging) return;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } Guard{Arranging = true};
    DraggedTab = Dragged;
    if (Dragged != nullptr) {
        // Only a tab in the visible row can be dragged, as the swaps below work on the row's own
        // children.
        CHECK_AS(CGUIComposite::hasChild(Dragged), "Search!=NULL");
        // Both neighbours are taken before a swap: the left one, swapped, would otherwise count as the right one
        // at its old place and be swapped straight back.
        CGUIComponent* Left = Dragged->getPrevious();
        CGUIComponent* Right = Dragged->getNext();
        // A swap takes place once the dragged tab's edge has passed the middle of its neighbour.
        // With a left neighbour at 0 and 90 wide, that is at offset 44, not yet at 45. One call
        // swaps at most once.
        if (Left != nullptr && Dragged->getRect().x < Left->getRect().x + Left->getWidth() / 2)
            CGUIComposite::swapChildren(Left, Dragged);
        else if (Right != nullptr && Dragged->getRect().right() > Right->getRect().x + Right->getWidth() / 2)
            CGUIComposite::swapChildren(Dragged, Right);
    }
    int Sum = 0;
    for (CGUIComponent* Tab = FirstChild; Tab != nullptr;) {
        // In a row 300 wide, tabs of 90 stand at 0, 90 and 180; the fourth would end at 360 and
        // goes out.
        if (Sum + Tab->getWidth() > Width) {
            // This and every later tab go to the front of the right list, one after the other.
            while (Tab != nullptr) {
                // Read before the removal, after which the tab belongs to another list.
                CGUIComponent* Following = Tab->getNext();
                CGUIComposite::removeChild(Tab);
                RightOverflow->addChild(Tab);
                Tab = Following;
            }
            break;
        }
        // The dragged tab keeps the offset the mouse gave it, but its width still counts, which
        // leaves a gap at its place.
        if (Tab != Dragged) Tab->setOffset(Sum, Tab->getRect().y);
        Sum += Tab->getWidth();
        Tab = Tab->getNext();
    }
    // Every tried tab counts, moved or not: once one does not fit, none after it comes in.
    for (CGUIComponent* Tab = RightOverflow->getFirstChild(); Tab != nullptr;) {
        CGUIComponent* Following = Tab->getNext();
        if (Sum + Tab->getWidth() <= Width) {
            RightOverflow->removeChild(Tab);
            CGUIComposite::appendChild(Tab);
            Tab->setOffset(Sum, Tab->getRect().y);
        }
        Sum += Tab->getWidth();
        Tab = Following;
    }
    // With nothing fetched from the right, an empty row takes the nearest tab from the left, even
    // one wider than the row.
    if (FirstChild == nullptr && LeftOverflow->getFirstChild() != nullptr) {
        CGUIComponent* Tab = LeftOverflow->getLastChild();
        LeftOverflow->removeChild(Tab);
        CGUIComposite::addChild(Tab);
        Tab->setOffset(0, Tab->getRect().y);
    }
}
PASS_ON()

bool CConsoleTabWindow::revealLeft() {
    // The last tab of the left list is the one next to the row, so it becomes the row's first. The
    // arranging then pushes out on the right what no longer fits.
    CGUIComponent* Tab = LeftOverflow->getLastChild();
    if (Tab == nullptr) return false;
    LeftOverflow->removeChild(Tab);
    CGUIComposite::addChild(Tab);
    TabsChanged = true;
    arrange(nullptr);
    return true;
}

bool CConsoleTabWindow::revealRight() {
    // The row's first tab goes to the end of the left list to make room. With B, C and D in a full
    // row and E on the right, this leaves C, D and E. Nothing hidden on the right means that the
    // end is reached.
    if (RightOverflow->getFirstChild() == nullptr || FirstChild == nullptr) return false;
    CGUIComponent* Tab = FirstChild;
    CGUIComposite::removeChild(Tab);
    LeftOverflow->appendChild(Tab);
    arrange(nullptr);
    // A row narrower than one tab takes no tab from the right, and the arranging puts this one straight back into
    // the empty row: nothing moved, and scrolling to the end must stop here.
    if (FirstChild == Tab) return false;
    TabsChanged = true;
    return true;
}

void CConsoleTabWindow::handleEvent(int Event) try {
    switch (Event) {
        case REVEAL_LEFT:
            revealLeft();
            return;
        case REVEAL_RIGHT:
            revealRight();
            return;
        case SCROLL_TO_START:
            // Each success takes a tab out of the left list, so the loop ends when that list is
            // empty.
            while (revealLeft()) {
            }
            break;
        case SCROLL_TO_END:
            while (revealRight()) {
            }
            break;
        default:
            break;
    }
    arrange(nullptr);
}
PASS_ON(Event)

CGUIComposite* CConsoleTabWindow::getContainer(CConsoleTab* Tab) try {
    // The base class is asked because the row's own hasChild also says yes for tabs in the side
    // lists.
    if (CGUIComposite::hasChild(Tab)) return this;
    if (LeftOverflow->hasChild(Tab)) return LeftOverflow.get();
    if (RightOverflow->hasChild(Tab)) return RightOverflow.get();
    THROW_ERROR("failed to get composite", "");
}
PASS_ON()

void CConsoleTabWindow::selectTab(CConsoleTab* Tab) try {
    CHECK_AS(Tab != nullptr, "Tab!=NULL");
    CGUIComposite* Container = getContainer(Tab);
    CHECK_AS(Container != nullptr, "Container!=NULL");
    TabsChanged = true;
    // The old tab is switched off first: when the current tab is selected again, it is the second
    // call that counts and the tab stays active.
    if (CurrentTab != nullptr) CurrentTab->setActive(false);
    Tab->setActive(true);
    CurrentTab = Tab;
    if (Container == this) return;
    // In place of the row's last tab, which the arranging pushes out to the right.
    Container->removeChild(Tab);
    // With A, B and C in the row, a chosen hidden tab E is appended and swapped with C, giving A,
    // B, E, C. The arranging then moves C out if the room is short, while E stays visible. An
    // empty row needs no swap.
    CGUIComponent* PreviousLast = CGUIComposite::getLastChild();
    CGUIComposite::appendChild(Tab);
    if (PreviousLast != nullptr) CGUIComposite::swapChildren(PreviousLast, Tab);
    arrange(nullptr);
}
PASS_ON()

CConsoleTab* CConsoleTabWindow::findTab(CTextBuffer* Buffer) {
    // Buffers are compared by address, in the row first and then in the side lists; null means
    // that no tab shows this buffer.
    if (CConsoleTab* Tab = FindIn(FirstChild, Buffer); Tab != nullptr) return Tab;
    if (CConsoleTab* Tab = FindIn(LeftOverflow->getFirstChild(), Buffer); Tab != nullptr) return Tab;
    return FindIn(RightOverflow->getFirstChild(), Buffer);
}

void CConsoleTabWindow::getLeftOverflowState(bool& Unread, bool& Flashing) {
    OverflowState(*LeftOverflow, Unread, Flashing);
}

void CConsoleTabWindow::getRightOverflowState(bool& Unread, bool& Flashing) {
    OverflowState(*RightOverflow, Unread, Flashing);
}

void CConsoleTabWindow::storeOpenChannels() try {
    // The list is rebuilt from nothing, so channels closed since the last call drop out. Tabs
    // hidden on either side are stored as well as the visible ones.
    Preferences.OpenChannel.clear();
    for (CGUIComposite* List : {LeftOverflow.get(), static_cast<CGUIComposite*>(this), RightOverflow.get()}) {
        for (CGUIComponent* Child = List->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
            const int ChannelID = AsTab(Child)->getTextBuffer()->getChannelID();
            if (IsStoredChannel(ChannelID)) AddOpenChannel(ChannelID);
        }
    }
}
PASS_ON()
