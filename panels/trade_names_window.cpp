/*
 * Shows two name labels and a decorate line on a skin background. The constructor makes the
 * children once, setSize puts them at fixed columns, and update reads the names from the shared
 * offers, so a changed offer shows once update has run.
 */
#include "panels/trade_names_window.h"

#include <memory>

#include "foundation/error.h"
#include "gui/decorate_line.h"
#include "gui/skin.h"
#include "gui/text_rectangle.h"
#include "world/inventory.h"

namespace {
constexpr int TRADE_NAMES_BACKGROUND_SKIN = 7;
// The columns start where the grids of trade_preview_window.cpp do, at 3 and 82, so each name
// stands over its own objects; change both files together.
constexpr int OWN_X = 3, PARTNER_X = 82, TRADE_NAMES_NAME_Y = 2, TRADE_NAMES_NAME_WIDTH = 71, NAME_HEIGHT = 9;
constexpr int TRADE_NAMES_LINE_HEIGHT = 2;
constexpr TTextStyle TRADE_NAMES_NAME_STYLE{3, {255, 255, 255}, LEFT_ALIGN};
}  // namespace

CTradeNamesWindow::CTradeNamesWindow() {
    auto NewLine = std::make_unique<CGUIDecorateLine>(true);
    auto Own = std::make_unique<CGUITextRectangle>(TRADE_NAMES_NAME_STYLE, "", false, OWN_X, TRADE_NAMES_NAME_Y,
                                                   TRADE_NAMES_NAME_WIDTH, NAME_HEIGHT);
    auto Partner = std::make_unique<CGUITextRectangle>(TRADE_NAMES_NAME_STYLE, "", false, PARTNER_X, TRADE_NAMES_NAME_Y,
                                                       TRADE_NAMES_NAME_WIDTH, NAME_HEIGHT);
    // All three children exist before the first is handed over. The plain pointer is taken before
    // release, which empties the unique_ptr and leaves the child to the composite.
    Line = NewLine.get();
    appendChild(NewLine.release());
    OwnName = Own.get();
    appendChild(Own.release());
    PartnerName = Partner.get();
    appendChild(Partner.release());
}

void CTradeNamesWindow::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (Width <= 0 || Height <= 0) return;
    placeChildSized(OwnName, OWN_X, TRADE_NAMES_NAME_Y, TRADE_NAMES_NAME_WIDTH, NAME_HEIGHT);
    placeChildSized(PartnerName, PARTNER_X, TRADE_NAMES_NAME_Y, TRADE_NAMES_NAME_WIDTH, NAME_HEIGHT);
    // The negative offset counts from the bottom edge: in a strip 12 high the line starts at 10.
    placeChildSized(Line, 0, -TRADE_NAMES_LINE_HEIGHT, 0, TRADE_NAMES_LINE_HEIGHT);
}
PASS_ON(_Width, _Height)

void CTradeNamesWindow::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    // The background goes first, or it would cover the names and the line.
    DrawSkin(Surface, x, y, Width, Height, TRADE_NAMES_BACKGROUND_SKIN, 0, 0);
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(x, y)

void CTradeNamesWindow::update() try {
    // Names wider than their column end in "..." at its edge, the whole name their tooltip.
    if (OwnOffer.Count > 0) OwnName->setText(GetOwnTradeOffer(), true);
    // The sides are tested apart, since the player's own offer can stand while no counter offer
    // has come. Both texts are set before the composite updates.
    if (CounterOffer.Count > 0) PartnerName->setText(GetCounterTradeOffer(), true);
    CGUIComposite::update();
}
PASS_ON()
