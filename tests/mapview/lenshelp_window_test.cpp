// The help lens's window with the real fonts and skins: every help text fits its largest size whole, and the window
// keeps clear of what it explains.
#include "mapview/lenshelp_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/help.h"
#include "graphics/font.h"
#include "gui/format_text_rectangle.h"
#include "gui/layout.h"
#include "tests/gui/format_text_cuts.h"
#include "tests/gui/skin_scene.h"

namespace {
class TLensWindowText : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitGUILayout();
        InitFonts();
    }
};

constexpr int HELP_CONTEXTS[] = {0,    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,
                                 14,   15,   16,   17,   18,   19,   20,   21,   22,   23,   24,   1000, 1001, 1002,
                                 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112};

TEST_F(TLensWindowText, EveryHelpTextFitsTheLargestWindowWithNothingCut) {
    for (const int Context : HELP_CONTEXTS) {
        SCOPED_TRACE(Context);
        const std::string Text = GetHelpContextText(Context);
        CLenshelpWindow Lens(Text.c_str());
        auto* Layout = dynamic_cast<CGUIFormatTextRectangle*>(Lens.getFirstChild());
        ASSERT_NE(Layout, nullptr);
        EXPECT_EQ(CutsOf(*Layout, Text), std::vector<std::string>{});
    }
}
}  // namespace
