/*
 * Checks the layout record in two states: freshly constructed, and after InitGUILayout has filled
 * the global SkinProperties. The second test samples values from it and then uses two of them
 * together to place a real child in a window.
 */
#include "gui/layout.h"

#include <memory>

#include "gui/composite.h"
#include "tests/support/support.h"

namespace {
const TTextStyle DEFAULT_STYLE{4, {224, 224, 224}, LEFT_ALIGN};
}

// The table as the program starts with it: the record's own defaults.
TEST(GuiLayout, BeforeItIsFilledEveryStyleIsTheDefaultAndEveryOtherFieldZero) {
    // make_unique with no arguments value-initialises the record, so unless the type has a
    // constructor of its own, plain fields start at zero and not with leftover heap contents.
    const auto Fresh = std::make_unique<TSkinProperties>();
    for (const TTextStyle& Style : {Fresh->Listbox.LineText, Fresh->Buttons.Text, Fresh->Tooltip.Text,
                                    Fresh->ObjectCount, Fresh->ModalDialog.Label, Fresh->ConsoleTab.FlashingText})
        EXPECT_EQ(Style, DEFAULT_STYLE);
    EXPECT_EQ(TTextStyle(), DEFAULT_STYLE);
    EXPECT_EQ(Fresh->ContentWindow.Title, TRectangle());
    EXPECT_EQ(Fresh->CooldownBar.ProgressBarWidth, 0);
    EXPECT_EQ(Fresh->Edit.Background, TColor());
    EXPECT_EQ(Fresh->IngameShopDialog, TLayoutSize());
}

TEST(GuiLayout, FilledWithTheInterfacesValues) {
    InitGUILayout();
    const TSkinProperties& P = SkinProperties;
    EXPECT_EQ(P.Listbox.LineText, (TTextStyle{4, {176, 176, 176}, LEFT_ALIGN}));
    EXPECT_EQ(P.ContentWindow.Title, (TRectangle{20, 4, -41, 10}));
    EXPECT_EQ(P.CooldownBar.ProgressBarWidth, 20);
    EXPECT_EQ(P.Buttons.Text, (TTextStyle{3, {255, 255, 255}, CENTER_ALIGN}));
    EXPECT_EQ(P.Buttons.InactiveText, (TTextStyle{3, {144, 144, 144}, CENTER_ALIGN}));
    EXPECT_EQ(P.Buttons.Texture, (TLayoutPosition{2, 2}));
    EXPECT_EQ(P.CursorHotspots[3], (TLayoutPosition{6, 10}));
    EXPECT_EQ(P.Capacity.ValueText, P.Soulpoints.ValueText);
    EXPECT_EQ(P.StatusWindow.ManaBar, (TRectangle{26, 17, 90, 11}));
    EXPECT_EQ(P.IngameShopDialog, (TLayoutSize{514, 374}));

    // A title-bar button placed by the table in a content window lands its own width from the right edge.
    CGUIComposite Window;
    // The window needs its width before placeChild, because the button's position is worked out
    // from the right edge.
    Window.setSize(P.ContentWindowWidth, 100);
    auto* Button = new CGUIComposite;
    Window.addChild(Button);
    Window.placeChild(Button, P.ContentWindow.CloseButton.x, P.ContentWindow.CloseButton.y);
    EXPECT_EQ(Button->getRect().x, 161);
}
