/*
 * Builds a check box from a frame, a label child and a mark that draw paints on top of both. The
 * constructor sizes the box from its label, and update fills the four frame entries from the size
 * reached by then. A release flips the state and notifies the receiver directly, without being
 * routed to the label.
 */
#include "gui/checkbox.h"

#include <cstring>
#include <memory>

#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int CHECKED_SKIN = 192;
constexpr int CLEAR_SKIN = 193;
constexpr int LEFT_EDGE_SKIN = 188;
constexpr int RIGHT_EDGE_SKIN = 189;
constexpr int TOP_EDGE_SKIN = 190;
constexpr int BOTTOM_EDGE_SKIN = 191;
constexpr int CHECKBOX_NUMBER_OF_PIECES = 4;
}  // namespace

CGUICheckbox::CGUICheckbox(const char* _Text, CGUIComponent* Receiver, int Event) : Target(Receiver, Event) {
    try {
        CHECK_AS(_Text != nullptr, "_Text!=NULL");
        const int Length = static_cast<int>(std::strlen(_Text));
        // A label of 49 characters passes; one of 50 raises an error that carries the length.
        if (Length >= CHECKBOX_LABEL_SIZE)
            throw TMyException(__FILE__, __LINE__, "assertion failed", "strlen(_Text)", Length, "", 0,
                               "strlen(_Text)<50");
        allocateDrawingList(CHECKBOX_NUMBER_OF_PIECES);
        auto NewLabel = std::make_unique<CGUITextRectangle>(SkinProperties.CheckBox.ActiveText, _Text);
        Label = NewLabel.get();
        addChild(NewLabel.release());
        const TRectangle Border = SkinProperties.CheckBox.Label;
        // The box needs its size first: placeChildSized rejects a parent without a positive width
        // and height, and measures negative border values from the far edges.
        fitToChild(Label, Border, true);
        placeChildSized(Label, Border.x, Border.y, Border.width, Border.height);
    }
    PASS_ON()
}

void CGUICheckbox::setActive(bool _Active) try {
    Active = _Active;
    const TTextStyle& Style = Active ? SkinProperties.CheckBox.ActiveText : SkinProperties.CheckBox.InactiveText;
    const TRectangle Place = Label->getRect();
    // The new label copies text and place from the old one, so the old label must live until this
    // construction is done.
    auto NewLabel = std::make_unique<CGUITextRectangle>(Style, Label->getLine(0), false, Place.x, Place.y, Place.width,
                                                        Place.height);
    deleteChild(Label);
    Label = NewLabel.get();
    addChild(NewLabel.release());
}
PASS_ON(_Active)

void CGUICheckbox::update() { setEdgeFrame(TOP_EDGE_SKIN, LEFT_EDGE_SKIN, RIGHT_EDGE_SKIN, BOTTOM_EDGE_SKIN); }

void CGUICheckbox::draw(int Surface, int x, int y) try {
    CGUIComposite::draw(Surface, x, y);
    const TLayoutPosition Item = SkinProperties.CheckBox.Item;
    CHECK_AS(x + Item.x >= 0, "x+SkinProperties.CheckBox.Item.x>=0", x);
    CHECK_AS(y + Item.y >= 0, "y+SkinProperties.CheckBox.Item.y>=0", y);
    // An inactive box keeps its Checked value and merely shows the clear mark, so the mark returns
    // when the box is activated again.
    const int Mark = Active && isChecked() ? CHECKED_SKIN : CLEAR_SKIN;
    DrawSkin(Surface, x + Item.x, y + Item.y, Skins[Mark].width, Skins[Mark].height, Mark, 0, 0);
}
PASS_ON(Surface)

bool CGUICheckbox::handleLeftButtonUp(int x, int y, int) try {
    if (!Active) return true;
    Checked = !Checked;
    Target.send();
    return true;
}
PASS_ON(x, y)

void CGUICheckbox::handleMouseIdle(int, int) try {
    // Without a text the hook is not called, so it may be unset for such boxes.
    if (Tooltip.empty()) return;
    CHECK_AS(GuiHooks().SetTooltipText != nullptr, "GuiHooks().SetTooltipText!=NULL");
    GuiHooks().SetTooltipText(Tooltip.c_str());
}
PASS_ON()

void CGUICheckbox::setChecked(bool _Checked) { Checked = _Checked; }
bool CGUICheckbox::isChecked() { return Checked; }
