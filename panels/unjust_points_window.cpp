/*
 * Assembles the panel's window around a body it creates itself: size, title, icon and the two
 * title buttons, then a first update.
 */
#include "panels/unjust_points_window.h"

#include "app/screen_parts.h"
#include "gui/button.h"
#include "gui/layout.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "panels/unjust_points_body.h"

namespace {
constexpr int UNJUST_POINTS_CLOSE_UP = 173, UNJUST_POINTS_CLOSE_DOWN = 174, UNJUST_POINTS_MINIMIZE_UP = 176,
              UNJUST_POINTS_MINIMIZE_DOWN = 177;
constexpr int UNJUST_POINTS_TITLE_ICON = 187;
}  // namespace

CUnjustPointsWindow::CUnjustPointsWindow()
    : CContentWindow(UNJUST_POINTS_WINDOW, new CUnjustPointsWindowBody, false, true) {
    // The base constructor has already taken the body, so its minimum height can be asked here;
    // the window is just high enough for title and body.
    setSize(SkinProperties.ContentWindowWidth, GetContentWindowTitleHeight() + getBody()->getMinimumHeight());
    setTitle(new CGUITextRectangle(SkinProperties.ContentWindow.TitleText, "Unjustified Points"));
    setIcon(new CGUISkinDisplay(UNJUST_POINTS_TITLE_ICON));
    // Both buttons name this window as their target and differ in the action code they carry.
    setMinimizeButton(new CGUIButton(UNJUST_POINTS_MINIMIZE_UP, UNJUST_POINTS_MINIMIZE_DOWN,
                                     "Maximise or minimise window", false, 0, 0, this,
                                     CONTENT_WINDOW_TOGGLE_MINIMIZED));
    setCloseButton(new CGUIButton(UNJUST_POINTS_CLOSE_UP, UNJUST_POINTS_CLOSE_DOWN, "Close this window", false, 0, 0,
                                  this, CONTENT_WINDOW_CLOSE));
    update();
}

CUnjustPointsWindowBody* CUnjustPointsWindow::getUnjustBody() {
    // The cast is unchecked and holds because the constructor installs a body of exactly this
    // type.
    return static_cast<CUnjustPointsWindowBody*>(getBody());
}
