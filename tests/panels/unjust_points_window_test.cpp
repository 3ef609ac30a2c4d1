/*
 * Checks the unjustified-points panel: its three bars, their tooltips, the skull with its days,
 * and the window around them. The input is global: UnjustifiedPoints, OpenPvPSituations and the
 * creature record found through PlayerID. A test sets these, calls update on the body, and reads
 * the result from its parts or from the recorded draw calls. Without the player's record the
 * update leaves the body as it was built, so SetUp creates that record before the body.
 */
#include "panels/unjust_points_window.h"

#include <memory>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "gui/content_window.h"
#include "gui/skin.h"
#include "gui/text_rectangle.h"
#include "panels/side_panel_factory.h"
#include "panels/unjust_points_bar.h"
#include "panels/unjust_points_body.h"
#include "tests/panels/console_scene.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr std::uint32_t SELF_ID = 0x10000001;

// A missing text and one without lines both give an empty string, so callers can compare without
// checking for null first.
std::string TextOf(CGUITextRectangle* Text) {
    return Text != nullptr && Text->getNumberOfLines() > 0 ? Text->getLine(0) : "";
}
}  // namespace

class UnjustPointsPanel : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearCreatures();
        Self = ReplaceCreature(0, SELF_ID);
        Self->CreatureID = SELF_ID;
        PlayerID = SELF_ID;
        Body = std::make_unique<CUnjustPointsWindowBody>();
    }
    void TearDown() override {
        // The body goes before the globals it reads are reset. Those outlive the fixture, so
        // values left behind would show up in the next test.
        Body.reset();
        for (auto& Byte : UnjustifiedPoints) Byte = 0;
        OpenPvPSituations = 0;
        PlayerID = 0;
        ClearCreatures();
        ConsoleScene::TearDown();
    }
    // The width of the fill drawn by one drawing of a bar at (0, 0).
    int drawnFill(CUnjustPointsBar* Bar) {
        // Throws away the calls recorded so far, so that the sum covers this one drawing.
        takeCalls();
        Bar->draw(0, 0, 0);
        int Width = 0;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Target.height == 3) Width += Call.Target.width;
        return Width;
    }
    // Takes progress and kills left for each of the three bars in turn, then the days of the
    // skull. Each value is cut to one byte, and entries beyond a shorter list keep their old
    // value.
    static void points(std::vector<int> Values) {
        for (std::size_t i = 0; i < Values.size(); ++i) UnjustifiedPoints[i] = static_cast<std::uint8_t>(Values[i]);
    }

    TCreature* Self = nullptr;
    std::unique_ptr<CUnjustPointsWindowBody> Body;
};

TEST_F(UnjustPointsPanel, BarsFillByTheProgressAndTakeTheColourOfTheKillsLeft) {
    points({100, 3, 0, 2, 50, 1, 0});
    OpenPvPSituations = 4;
    Body->update();
    EXPECT_EQ(TextOf(Body->getOpenSituationsText()), "Open: 4");
    // What remains of the bar's 99 pixels after an icon at both ends and the margins. Progress 100
    // fills all of it, 50 half, rounded down.
    const int Trough = 99 - 2 * Skins[300].width - 6 - 2;
    EXPECT_EQ(drawnFill(Body->getBar(0)), Trough);
    EXPECT_EQ(drawnFill(Body->getBar(1)), 0);
    EXPECT_EQ(drawnFill(Body->getBar(2)), Trough / 2);
    // The skin follows the kills left and not the progress: 3 gives 445, 2 gives 446 and 1 gives
    // 447. With 0 left it stays at 447, as checked below.
    EXPECT_EQ(Body->getBar(0)->getFillSkin(), 445);
    EXPECT_EQ(Body->getBar(1)->getFillSkin(), 446);
    EXPECT_EQ(Body->getBar(2)->getFillSkin(), 447);
    points({0, 0, 0, 0, 0, 0, 0});
    Body->update();
    EXPECT_EQ(Body->getBar(0)->getFillSkin(), 447);
    EXPECT_FAILS_WITH(Body->getBar(0)->setColor(3), "Invalid bar color");
}

TEST_F(UnjustPointsPanel, BarTooltipsNameTheTimeFrameAndTheKillsLeft) {
    points({10, 1, 10, 2, 10, 5, 0});
    Body->update();
    EXPECT_EQ(Body->getBar(0)->getTooltip(), "UPs gained in 24 hours. 1 full kill left.");
    EXPECT_EQ(Body->getBar(1)->getTooltip(), "UPs gained in 7 days. 2 full kills left.");
    EXPECT_EQ(Body->getBar(2)->getTooltip(), "UPs gained in 30 days. 5 full kills left.");
    // An index that belongs to no bar still gives a readable tooltip, and a new bar starts with 0
    // kills left.
    EXPECT_EQ(CUnjustPointsBar({0, 0, 99, 11}, 7).getTooltip(), "UPs gained in unknown time frame. 0 full kills left.");
    Requests->Tooltips.clear();
    const TRectangle Bar = Body->getBar(0)->getRect();
    // The first point lies inside the first bar, the second on the label of the open situations,
    // so one request is expected from each.
    Body->handleMouseIdle(Bar.x + 5, Bar.y + 2);
    Body->handleMouseIdle(6, 7);
    EXPECT_EQ(Requests->Tooltips,
              (std::vector<std::string>{"UPs gained in 24 hours. 1 full kill left.", "Open PvP situations"}));
}

TEST_F(UnjustPointsPanel, ARedOrBlackSkullShowsWithItsDays) {
    // Flags 4 and 5 show a skull and change the bar's right icon to 301. The rows without a skull
    // come last on the same body, so they also prove that an earlier skull is taken away, even
    // with 2 days still set.
    const struct {
        int PKFlag, Days;
        int Skull;
        const char* Text;
        int RightIcon;
    } Cases[] = {
        {4, 3, 300, "3 days", 301}, {4, 1, 300, "1 day", 301}, {5, 2, 301, "2 days", 301},
        {3, 2, 0, "", 300},         {0, 0, 0, "", 300},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.PKFlag);
        Self->PKFlag = Case.PKFlag;
        points({0, 5, 0, 5, 0, 5, Case.Days});
        Body->update();
        EXPECT_EQ(Body->getSkullSkin(), Case.Skull);
        EXPECT_EQ(Body->getSkull() != nullptr, Case.Skull != 0);
        EXPECT_EQ(TextOf(Body->getSkullDaysText()), Case.Text);
        EXPECT_EQ(Body->getBar(1)->getRightIcon(), Case.RightIcon);
    }
}

TEST_F(UnjustPointsPanel, WithoutThePlayersRecordARefreshChangesNothing) {
    ClearCreatures();
    points({100, 0, 100, 0, 100, 0, 9});
    OpenPvPSituations = 7;
    // A fresh body is built after the record is gone, so it has not taken in any player's values.
    Body = std::make_unique<CUnjustPointsWindowBody>();
    Body->update();
    // The 3s are what the body starts with; the globals hold 7 situations and 9 days, which would
    // show if the update had read them.
    EXPECT_EQ(TextOf(Body->getOpenSituationsText()), "Open: 3");
    EXPECT_EQ(TextOf(Body->getSkullDaysText()), "3 days");
    EXPECT_EQ(Body->getBar(0)->getValue(), 0);
}

TEST_F(UnjustPointsPanel, TheWindowIsTitledAndSizedToItsBody) {
    std::unique_ptr<CGUIComponent> Window;
    try {
        Window.reset(CreateSidePanel(13));
    } catch (const TMyException& E) {
        // FAIL ends the test here and puts the exception's own message into the report.
        FAIL() << E.getMessage();
    }
    auto* Unjust = dynamic_cast<CUnjustPointsWindow*>(Window.get());
    ASSERT_NE(Unjust, nullptr);
    EXPECT_EQ(Unjust->getIdentifier(), 13);
    EXPECT_EQ(Unjust->getWidth(), 176);
    EXPECT_EQ(Unjust->getHeight(), GetContentWindowTitleHeight() + 52);
    EXPECT_NE(Unjust->getUnjustBody(), nullptr);
}
