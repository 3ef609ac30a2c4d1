/*
 * Runs the window around the premium body: it sizes itself to the body, swaps the minimise
 * button's skins for the highlight and restricts a player without premium. Premium is asked for
 * again at each draw and event, so the close button follows a change without a notice. The
 * highlight ends when the player toggles the window or when draw finds its time over; both ways
 * tell the main window and then clear the manager's start time.
 */
#include "panels/premium_window.h"

#include <cstdint>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "chat/premium.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "gui/button.h"
#include "gui/layout.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "panels/premium_window_body.h"
#include "world/player.h"

namespace {
constexpr int PREMIUM_CLOSE_UP = 173, PREMIUM_CLOSE_DOWN = 174, CLOSE_INACTIVE = 175;
constexpr int PREMIUM_MINIMIZE_UP = 176, PREMIUM_MINIMIZE_DOWN = 177;
constexpr int RESTORE_UP = 178, RESTORE_DOWN = 179;
constexpr int HIGHLIGHT_UP = 180, HIGHLIGHT_DOWN = 181;
constexpr int PREMIUM_TITLE_ICON = 186;
constexpr TTextStyle PREMIUM_TITLE_STYLE{4, {144, 144, 144}, LEFT_ALIGN};

bool HasPremium() { return PlayerPremium != 0; }
}  // namespace

CPremiumWindow::CPremiumWindow() : CContentWindow(PREMIUM_WINDOW, new CPremiumWindowBody, false, true) {
    // The body has laid itself out in its own constructor, so its minimum height is known here.
    setSize(SkinProperties.ContentWindowWidth, GetContentWindowTitleHeight() + getBody()->getMinimumHeight());
    setTitle(new CGUITextRectangle(PREMIUM_TITLE_STYLE, "Premium Features"));
    setIcon(new CGUISkinDisplay(PREMIUM_TITLE_ICON));
    MinimizeButton = new CGUIButton(PREMIUM_MINIMIZE_UP, PREMIUM_MINIMIZE_DOWN, "Maximise or minimise window", false, 0,
                                    0, this, CONTENT_WINDOW_TOGGLE_MINIMIZED);
    setMinimizeButton(MinimizeButton);
    CloseButton = new CGUIButton(PREMIUM_CLOSE_UP, PREMIUM_CLOSE_DOWN, "Close this window", false, 0, 0, this,
                                 CONTENT_WINDOW_CLOSE);
    CloseButton->setInactiveSkin(CLOSE_INACTIVE);
    CloseButton->Active = HasPremium();
    setCloseButton(CloseButton);
    update();
    minimize();
}

// The cast relies on the body being the one given to the base constructor.
CPremiumWindowBody* CPremiumWindow::getPremiumBody() { return static_cast<CPremiumWindowBody*>(getBody()); }

void CPremiumWindow::setFeatures(const std::vector<const TPremiumBenefit*>& Benefits) try {
    // The rebuild comes first, because the window's height is taken from the new content.
    getPremiumBody()->rebuild(Benefits);
    setSize(SkinProperties.ContentWindowWidth, GetContentWindowTitleHeight() + getBody()->getMinimumHeight());
    update();
}
PASS_ON()

void CPremiumWindow::startHighlight() {
    if (!isMinimized() || Highlighted) return;
    Highlighted = true;
    MinimizeButton->setSkins(HIGHLIGHT_UP, HIGHLIGHT_DOWN);
}

void CPremiumWindow::stopHighlight() {
    // Only a minimised panel gets the restore skins; the button of an opened one is left as it is.
    if (isMinimized() && Highlighted) MinimizeButton->setSkins(RESTORE_UP, RESTORE_DOWN);
    // Cleared in any case: a panel opened up while highlighted can be highlighted again once minimised.
    Highlighted = false;
}

bool CPremiumWindow::isClosable() { return HasPremium(); }

bool CPremiumWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // The base class decides whether a press starts a drag, so one is recognised by Dragging
    // turning from false to true during the call. Without premium it is undone at once, flag and
    // mouse capture both, or the window would go on following the mouse.
    const bool WasDragging = Dragging;
    const bool Handled = CContentWindow::handleLeftButtonDown(x, y, Flags);
    if (!WasDragging && Dragging && !HasPremium()) {
        Dragging = false;
        CGUIComposite::releaseCapture(nullptr);
    }
    return Handled;
}
PASS_ON(x, y)

void CPremiumWindow::handleEvent(int Event) try {
    CloseButton->Active = HasPremium();
    // Refused here as well as by the inactive button, so a close event from elsewhere has no
    // effect either.
    if (Event == CONTENT_WINDOW_CLOSE && !HasPremium()) return;
    const bool Toggle = Event == CONTENT_WINDOW_TOGGLE_MINIMIZED;
    // A close deletes this window: nothing of it may be touched afterwards.
    CContentWindow::handleEvent(Event);
    // Toggle is a local, so this test is valid even after a close has deleted the window. Events
    // other than a toggle leave the highlight running.
    if (!Toggle) return;
    if (MainWindow != nullptr) MainWindow->stopPremiumHighlight();
    TPremiumManager::getInstance()->clearHighlightStart();
}
PASS_ON(Event)

void CPremiumWindow::draw(int Surface, int x, int y) {
    CloseButton->Active = HasPremium();
    CContentWindow::draw(Surface, x, y);
    TPremiumManager* Manager = TPremiumManager::getInstance();
    // Added in 64 bits, so a large start time cannot overflow. With start 10000 and duration 5000
    // the highlight still holds at 15000 and ends at the first draw after that.
    if (Highlighted &&
        static_cast<std::int64_t>(Manager->getHighlightStart()) + Manager->getHighlightDuration() < GetMilliseconds()) {
        if (MainWindow != nullptr) MainWindow->stopPremiumHighlight();
        Manager->clearHighlightStart();
    }
}
