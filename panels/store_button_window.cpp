/*
 * Runs a strip with two states: the store and inbox buttons, or a question with "Yes" and "No".
 * Each switch empties the child list and fills it anew, but the store button stays one object that
 * is only taken out and put back. Clicks arrive in handleEvent(), which opens the store, asks
 * first or uses the inbox. The question and the highlight run out inside draw(), which compares
 * the clock with a stored time.
 */
#include "panels/store_button_window.h"

#include <algorithm>
#include <cstdint>

#include "app/main_window.h"
#include "chat/ingame_shop.h"
#include "chat/premium.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/button.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "world/container_view.h"
#include "world/inventory.h"
#include "world/player.h"

namespace {
enum : int {
    EVENT_STORE = 46,
    EVENT_YES = 47,
    EVENT_NO = 48,
    EVENT_INBOX = 1000,
};
constexpr int STRIP_WIDTH = 176;
constexpr int STORE_UP = 413, STORE_DOWN = 414, STORE_LIT_UP = 415, STORE_LIT_DOWN = 416;
constexpr int INBOX_UP = 417, INBOX_DOWN = 418;
constexpr int TEXT_BUTTON_UP = 17, TEXT_BUTTON_DOWN = 18;
constexpr int STORE_BUTTON_HELP_CONTEXT = 4;
constexpr int STORE_BUTTON_IN_FIGHT = 0x0080;
constexpr int CONFIRMATION_MILLISECONDS = 30000;
constexpr int INBOX_SLOT = 11;
constexpr TTextStyle QUESTION_STYLE{3, {255, 255, 255}, LEFT_ALIGN};

// Deletes every child of the strip but Keep, which is only taken out.
void ClearChildrenBut(CGUIComposite* Strip, CGUIComponent* Keep) {
    // The first child is asked for afresh each round, as both branches take it out of the strip.
    // Keep then has no parent until the caller appends it again.
    while (CGUIComponent* Child = Strip->getFirstChild()) {
        if (Child == Keep)
            Strip->removeChild(Child);
        else
            Strip->deleteChild(Child);
    }
}
}  // namespace

CStoreButtonWindow::CStoreButtonWindow() {
    StoreButton = new CGUIButton(STORE_UP, STORE_DOWN, "Open the Store", false, 30, 2, this, EVENT_STORE);
    showNormal();
    // The height is taken from the first child, so showNormal() has to come before: a child 20
    // high gives 20 + 2 + 2 = 24.
    setSize(STRIP_WIDTH, FirstChild->getHeight() + 2 * 1 + 2);
    update();
}

CStoreButtonWindow::~CStoreButtonWindow() {
    // While the question is shown the button belongs to no parent and has to be deleted here.
    if (!hasChild(StoreButton)) delete StoreButton;
}

void CStoreButtonWindow::showNormal() {
    ClearChildrenBut(this, StoreButton);
    Confirming = false;
    // A highlight can outlast a question, so the flag picks the look when the button returns.
    // Skins, offset and size change together, and startHighlight() and stopHighlight() repeat the
    // same values: a change here belongs there too.
    if (Highlighted) {
        StoreButton->setSkins(STORE_LIT_UP, STORE_LIT_DOWN);
        StoreButton->setOffset(29, 1);
        StoreButton->setSize(SkinWidth(STORE_LIT_UP), SkinHeight(STORE_LIT_DOWN));
    } else {
        StoreButton->setSkins(STORE_UP, STORE_DOWN);
        StoreButton->setOffset(30, 2);
        StoreButton->setSize(SkinWidth(STORE_UP), SkinHeight(STORE_DOWN));
    }
    appendChild(new CGUIButton(INBOX_UP, INBOX_DOWN, "Open the Store inbox", false, 124, 2, this, EVENT_INBOX));
    appendChild(StoreButton);
    update();
}

void CStoreButtonWindow::showConfirmation() {
    // From here until showNormal() the store button is out of the strip, which is why other
    // methods ask hasChild() before they touch its look.
    ClearChildrenBut(this, StoreButton);
    appendChild(new CGUITextRectangle(QUESTION_STYLE, "Open Store?", 8, 3));
    appendChild(new CGUITextButton("Yes", TEXT_BUTTON_UP, TEXT_BUTTON_DOWN, nullptr, 74, 2, this, EVENT_YES));
    appendChild(new CGUITextButton("No", TEXT_BUTTON_UP, TEXT_BUTTON_DOWN, nullptr, 124, 2, this, EVENT_NO));
    ConfirmationShown = GetMilliseconds();
    Confirming = true;
    update();
}

// The question and the highlight end by the clock: the picture holds until then, and a frame that ended one of them
// (drawn as it was) is followed at once by one without it.
void CStoreButtonWindow::draw(int Surface, int x, int y) {
    CGUIComposite::draw(Surface, x, y);
    const std::int64_t Now = GetPictureMilliseconds();
    if (Confirming) {
        // A question shown at 1000 ends at 31000: a drawing at 5000 notes 31000 as the next
        // change, one at 31010 restores the buttons and notes 31010, which asks for a new frame at
        // once.
        const std::int64_t Answered = ConfirmationShown + CONFIRMATION_MILLISECONDS;
        if (Now >= Answered) showNormal();
        NotePictureChangeAt(std::max(Answered, Now));
    }
    if (Highlighted) {
        // The end time itself still counts as lit, hence the + 1: with an end at 5000 the look
        // changes at 5001.
        if (Now > HighlightEnd) stopHighlight();
        NotePictureChangeAt(std::max(HighlightEnd + 1, Now));
    }
}

bool CStoreButtonWindow::handleHelp(int, int) try {
    CHECK_AS(Parent != nullptr, "Parent != NULL");
    GuiHooks().SetHelpContext(STORE_BUTTON_HELP_CONTEXT);
    // -OffsetX takes the strip's own offset out again, so the rectangle starts at the parent's
    // left edge and has the parent's size.
    GuiHooks().HelpRectangle() = {-OffsetX, 0, getParent()->getWidth(), getParent()->getHeight()};
    return true;
}
PASS_ON()

bool CStoreButtonWindow::handleLeftButtonDown(int x, int y, int Flags) {
    return CGUIComposite::handleLeftButtonDown(x, y, Flags);
}

void CStoreButtonWindow::openStore() {
    // The deep link is read before the highlight stops, because stopHighlight() clears it.
    TIngameShopManager::getInstance()->openStore(true, TPremiumManager::getInstance()->getDeepLinkTarget(), "");
    if (MainWindow != nullptr)
        MainWindow->stopStoreHighlight();
    else
        stopHighlight();
}

void CStoreButtonWindow::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_STORE:
            if ((PlayerStateFlags & STORE_BUTTON_IN_FIGHT) != 0)
                showConfirmation();
            else
                openStore();
            break;
        case EVENT_YES:
            openStore();
            showNormal();
            break;
        case EVENT_NO:
            showNormal();
            break;
        case EVENT_INBOX: {
            // An empty slot gives no object; the request then goes out with type 0.
            const TObject* Inbox = GetInventoryObject(INBOX_SLOT);
            SendUseObject(0xFFFF, INBOX_SLOT, 0, Inbox != nullptr ? Inbox->Type : 0, 0,
                          TContainerViewManager::getInstance()->getFreeID());
            break;
        }
        default:
            break;
    }
}
PASS_ON(Event)

void CStoreButtonWindow::startHighlight(std::uint32_t Milliseconds) {
    if (Confirming) return;
    Highlighted = true;
    // A call while already lit replaces the end time, also by an earlier one.
    HighlightEnd = GetMilliseconds() + Milliseconds;
    if (!hasChild(StoreButton)) return;
    StoreButton->setSkins(STORE_LIT_UP, STORE_LIT_DOWN);
    StoreButton->setOffset(29, 1);
    StoreButton->setSize(SkinWidth(STORE_LIT_UP), SkinHeight(STORE_LIT_DOWN));
}

void CStoreButtonWindow::stopHighlight() {
    // During a question only the flag falls; showNormal() then gives the button its plain look.
    // The deep link below is cleared even if nothing was lit.
    if (Highlighted && !Confirming && hasChild(StoreButton)) {
        StoreButton->setSkins(STORE_UP, STORE_DOWN);
        StoreButton->setOffset(30, 2);
        StoreButton->setSize(SkinWidth(STORE_UP), SkinHeight(STORE_DOWN));
    }
    TPremiumManager::getInstance()->clearStoreDeepLink();
    Highlighted = false;
}
