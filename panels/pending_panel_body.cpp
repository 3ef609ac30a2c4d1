/*
 * Paints the background skin first, so that the base class's drawing lands on top, and nothing
 * while minimised.
 */
#include "panels/pending_panel_body.h"

#include "foundation/error.h"
#include "gui/skin.h"

namespace {
constexpr int BACKGROUND_SKIN = 7;
}

void CPendingPanelBody::draw(int Surface, int x, int y) try {
    if (isMinimized()) return;
    DrawSkin(Surface, x, y, Width, Height, BACKGROUND_SKIN, 0, 0);
    CGUIContentBody::draw(Surface, x, y);
}
PASS_ON(x, y)
