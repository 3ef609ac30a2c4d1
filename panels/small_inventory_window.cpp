#include "panels/small_inventory_window.h"

#include <memory>

#include "app/screen_parts.h"
#include "gui/button.h"
#include "gui/layout.h"
#include "gui/text_button.h"
#include "net/game_login.h"

namespace {
constexpr int WINDOW_HEIGHT = 78;
constexpr int MAXIMISE_EVENT = 24;
constexpr int EXPERT_PVP_EVENT = 117;
}  // namespace

CSmallInventoryWindow::CSmallInventoryWindow(CGUIComponent* Receiver)
    : CSimpleContentWindow(SMALL_INVENTORY_WINDOW, true) {
    appendChild(new CGUIButton(178, 179, "Maximise inventory", false, 8, 4, Receiver, MAXIMISE_EVENT));
    // The combat buttons that take the toggle's event are still to come; until then the window receives it.
    auto Toggle =
        std::make_unique<CGUITextButton>("E", 27, 28, "Toggle expert pvp settings", 8, 35, this, EXPERT_PVP_EVENT);
    Toggle->Active = ExpertPvPAllowed;
    ExpertPvPToggle = Toggle.get();
    appendChild(Toggle.release());
    setSize(SkinProperties.ContentWindowWidth, WINDOW_HEIGHT);
    update();
}
