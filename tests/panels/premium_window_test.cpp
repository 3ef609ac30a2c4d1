/*
 * Checks how the day count is put into premium texts and how the premium panel behaves with and
 * without premium days. The panel tests set PlayerPremium or send event numbers and then ask the
 * panel for its state. Without premium the panel resists closing and dragging, and a highlight
 * takes hold only while it is minimised.
 */
#include "panels/premium_window.h"

#include <memory>
#include <string>

#include "chat/premium.h"
#include "gui/button.h"
#include "gui/dialog_window.h"
#include "panels/premium_window_body.h"
#include "tests/panels/console_scene.h"
#include "world/player.h"

class PremiumPanel : public ConsoleScene {
protected:
    // PlayerPremium is global, so a value left here would make the panel closable in later tests.
    void TearDown() override {
        PlayerPremium = 0;
        ConsoleScene::TearDown();
    }
};

TEST(PremiumDays, TakeThePlaceOfEveryMark) {
    // Each complete {0} is replaced, also when there are several, and zero days are written as 0.
    // An unclosed mark stays as it is.
    struct TCase {
        const char* Text;
        int Days;
        const char* Expected;
    };
    for (const TCase Case :
         {TCase{"You have {0} days", 12, "You have 12 days"}, TCase{"No mark here", 12, "No mark here"},
          TCase{"{0}/{0}", 0, "0/0"}, TCase{"{0", 5, "{0"}}) {
        EXPECT_EQ(FillPremiumDays(Case.Text, Case.Days), Case.Expected);
    }
}

TEST_F(PremiumPanel, WithoutPremiumItCanBeNeitherClosedNorDragged) {
    for (const int Premium : {0, 1}) {
        SCOPED_TRACE(Premium);
        PlayerPremium = static_cast<std::uint8_t>(Premium);
        CDialogWindow Column;
        Column.setSize(176, 400);
        auto* Panel = new CPremiumWindow;
        Column.appendChild(Panel);
        EXPECT_TRUE(Panel->isMinimized());
        EXPECT_EQ(Panel->isClosable(), Premium != 0);
        EXPECT_EQ(Panel->getCloseButton()->Active, Premium != 0);
        // A press on the frame below the title, away from its parts.
        Panel->handleLeftButtonDown(60, Panel->getHeight() - 2, 0);
        EXPECT_EQ(Panel->isDragging(), Premium != 0);
        Panel->handleLeftButtonUp(60, Panel->getHeight() - 2, 0);
        // This comes last because with premium event 10 takes the panel out of the column; without
        // premium the panel stays a child.
        Panel->handleEvent(10);
        EXPECT_EQ(Column.hasChild(Panel), Premium == 0);
    }
}

TEST_F(PremiumPanel, HighlightOnlyWhileMinimised) {
    CPremiumWindow Panel;
    Panel.startHighlight();
    EXPECT_TRUE(Panel.isHighlighted());
    Panel.stopHighlight();
    EXPECT_FALSE(Panel.isHighlighted());
    // Event 9 opens the minimised panel, after which startHighlight has no effect.
    Panel.handleEvent(9);
    EXPECT_FALSE(Panel.isMinimized());
    Panel.startHighlight();
    EXPECT_FALSE(Panel.isHighlighted());
}
