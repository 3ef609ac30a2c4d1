#include "panels/unjust_points_window.h"

#include "app/screen_parts.h"
#include "gui/button.h"
#include "gui/layout.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "panels/unjust_points_body.h"

namespace {
constexpr int CLOSE_UP = 173, CLOSE_DOWN = 174, MINIMIZE_UP = 176, MINIMIZE_DOWN = 177;
constexpr int TITLE_ICON = 187;
}  // namespace

CUnjustPointsWindow::CUnjustPointsWindow()
    : CContentWindow(UNJUST_POINTS_WINDOW, new CUnjustPointsWindowBody, false, false) {
    setSize(SkinProperties.ContentWindowWidth, GetContentWindowTitleHeight() + getBody()->getMinimumHeight());
    setTitle(new CGUITextRectangle(SkinProperties.ContentWindow.TitleText, "Unjustified Points"));
    setIcon(new CGUISkinDisplay(TITLE_ICON));
    setMinimizeButton(new CGUIButton(MINIMIZE_UP, MINIMIZE_DOWN, "Maximise or minimise window", false, 0, 0, this,
                                     CONTENT_WINDOW_TOGGLE_MINIMIZED));
    setCloseButton(new CGUIButton(CLOSE_UP, CLOSE_DOWN, "Close this window", false, 0, 0, this, CONTENT_WINDOW_CLOSE));
    update();
}

CUnjustPointsWindowBody* CUnjustPointsWindow::getUnjustBody() {
    return static_cast<CUnjustPointsWindowBody*>(getBody());
}
