// The container, skills and unjustified-points panels in the demo world: the chest pages through the server, a coin
// dragged with Shift from the backpack lands in the chest on both sides, the skills panel shows what the server
// sent, and screenshots on each engine are for a person to look at.
#include <string>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "gui/button.h"
#include "gui/dialog_window.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "panels/container_window.h"
#include "panels/skills_window.h"
#include "panels/unjust_points_body.h"
#include "platform/key_codes.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/free_column.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/containers_trade.h"
#include "tools/testserver/demo_map.h"
#include "tools/testserver/player_data.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr int BACKPACK = 0, CHEST = 1;
constexpr int CHEST_X = DEMO_ORIGIN_X + 31, CHEST_Y = DEMO_ORIGIN_Y + 8;
constexpr int SKILLS_EVENT = 14, UNJUST_EVENT = 603;  // the button window's openers
constexpr int SLOT_PITCH = 37, FIRST_SLOT_X = 7 + 17, FIRST_SLOT_Y = 4 + 17;

TContainerWindow* Container(int ID) { return FreeColumnBody<TContainerWindow>(CONTAINER_WINDOW + ID); }

const TContainerView* View(int ID) { return TContainerViewManager::getInstance()->getContainerView(ID); }

// The middle of slot s of a container window's grid, in the main window.
void SlotPoint(int ID, int Slot, int& x, int& y) {
    x = FIRST_SLOT_X + SLOT_PITCH * (Slot % 4);
    y = FIRST_SLOT_Y + SLOT_PITCH * (Slot / 4);
    ToWindow(Container(ID)->getContent(), x, y);
}

std::string TextOf(CGUITextRectangle* Text) {
    return Text != nullptr && Text->getNumberOfLines() > 0 ? Text->getLine(0) : "";
}

class TContainerSkillsScreens : public TDemoSession {
protected:
    // The backpack and the chest open in the free column, the other panels closed to make room.
    void openContainers() {
        MainWindow->minimizeInventory(false);
        SendUseObject(0xFFFF, DEMO_BACK_SLOT, 0, DEMO_BACKPACK, 0, BACKPACK);
        SendUseObject(CHEST_X, CHEST_Y, DEMO_GROUND_FLOOR, DEMO_CHEST, 1, CHEST);
        ASSERT_TRUE(Driver->waitUntil([] { return Container(BACKPACK) != nullptr && Container(CHEST) != nullptr; },
                                      PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
    }
    void openSkillsAndUnjust() {
        // The events toggle; a window kept open from the last run in the same user folder is open already.
        if (FreeColumnWindow(SKILLS_WINDOW) == nullptr) MainWindow->handleEvent(SKILLS_EVENT);
        if (FreeColumnWindow(UNJUST_POINTS_WINDOW) == nullptr) MainWindow->handleEvent(UNJUST_EVENT);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                return FreeColumnBody<CSkillsWindow>(SKILLS_WINDOW) != nullptr &&
                       FreeColumnWindow(UNJUST_POINTS_WINDOW) != nullptr;
            },
            PASS_LIMIT))
            << (FreeColumnBody<CSkillsWindow>(SKILLS_WINDOW) != nullptr)
            << (FreeColumnWindow(UNJUST_POINTS_WINDOW) != nullptr);
    }
};
}  // namespace

TEST_F(TContainerSkillsScreens, ChestPagesAndACoinMovesIntoItOnBothSides) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    openContainers();
    ASSERT_FALSE(HasFatalFailure());

    TContainerWindow::TWindowFooter* Footer = Container(CHEST)->getFooter();
    ASSERT_TRUE(Container(CHEST)->hasFooter());
    EXPECT_STREQ(Footer->getPageText(), "Page 1 of 3");
    ASSERT_TRUE(Footer->hasNextButton());
    EXPECT_FALSE(Footer->hasPreviousButton());

    // The next-page button, clicked through the control layer, brings page 2 from the server.
    CGUIButton* Next = Find<CGUIButton>(Footer, [](CGUIButton& Button) { return Button.getRect().x > 100; });
    ASSERT_NE(Next, nullptr);
    int x = 0, y = 0;
    Middle(Next, x, y);
    HandleLeftButtonDown(x, y, 0);
    HandleLeftButtonUp(x, y, 0);
    ASSERT_TRUE(Server->waitForLog("CSEEKINCONTAINER container=1 index=20\n"));
    ASSERT_TRUE(Driver->waitUntil([] { return View(CHEST) != nullptr && View(CHEST)->getIndexOfFirstObject() == 20; },
                                  PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(2));
    EXPECT_STREQ(Container(CHEST)->getFooter()->getPageText(), "Page 2 of 3");
    EXPECT_TRUE(Container(CHEST)->getFooter()->hasPreviousButton());
    const TBelongings Sent;
    EXPECT_EQ(View(CHEST)->getObject(20).Type, Sent.chest()[20].Type);

    // The stack of copper coins, dragged with Shift from the backpack's third slot into the chest's first: one coin
    // moves.
    ASSERT_EQ(View(BACKPACK)->getObject(2).Type, DEMO_COPPER_COIN);
    const int Coins = View(BACKPACK)->getObject(2).Data;
    int FromX = 0, FromY = 0, ToX = 0, ToY = 0;
    SlotPoint(BACKPACK, 2, FromX, FromY);
    SlotPoint(CHEST, 0, ToX, ToY);
    HandleLeftButtonDown(FromX, FromY, 0);
    HandleMouseMove(FromX, FromY + 10);
    HandleMouseMove(ToX, ToY);
    HandleLeftButtonUp(ToX, ToY, KEY_SHIFT);
    EXPECT_TRUE(Server->waitForLog("CMOVEOBJECT from=65535,64,2 type=" + std::to_string(DEMO_COPPER_COIN) +
                                   " stack=2 to=65535,65,0 count=1\n"));
    ASSERT_TRUE(Driver->waitUntil(
        [&] { return View(BACKPACK)->getObject(2).Data == Coins - 1 && View(CHEST)->getNumberOfTotalObjects() == 46; },
        PASS_LIMIT));
    // The chest still shows page 2, now one object further on.
    EXPECT_EQ(View(CHEST)->getIndexOfFirstObject(), 20);
    EXPECT_EQ(View(CHEST)->getObject(20).Type, Sent.chest()[19].Type);
    ASSERT_TRUE(Driver->runPasses(2));
    EXPECT_STREQ(Container(CHEST)->getFooter()->getPageText(), "Page 2 of 3");
}

TEST_F(TContainerSkillsScreens, SkillsAndUnjustPointsShowWhatTheServerSent) {
    startServerAndClient({"--vip-login", "3600", "--unjust", "2"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    MainWindow->minimizeInventory(false);
    openSkillsAndUnjust();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->runPasses(2));
    for (int Number = 0; Number < DEMO_SKILLS; ++Number) {
        SCOPED_TRACE(Number);
        const int Line = Number < 7 ? 14 + Number : 15 + Number;
        const TSkillLineInfo Info = GetSkillLineInfo(Line, true, true);
        EXPECT_EQ(Info.Value, DemoSkill(Number, false).Value);
        EXPECT_EQ(Info.BaseValue, DemoSkill(Number, false).Base);
    }
    EXPECT_EQ(GetSkillLineInfo(0, true, false).Value, DEMO_POINTS.Level);
    EXPECT_EQ(GetSkillLineInfo(8, true, false).BaseValue, DEMO_POINTS.BaseSpeed);

    // A while after world entry the unjustified points and the red skull arrive.
    auto* Unjust = dynamic_cast<CUnjustPointsWindowBody*>(FreeColumnWindow(UNJUST_POINTS_WINDOW)->getBody());
    ASSERT_NE(Unjust, nullptr);
    ASSERT_TRUE(Driver->waitUntil([&] { return Unjust->getSkullSkin() == 300; }, 20 * PASS_LIMIT));
    EXPECT_EQ(TextOf(Unjust->getSkullDaysText()), "3 days");
    EXPECT_EQ(TextOf(Unjust->getOpenSituationsText()), "Open: 2");
    EXPECT_EQ(UnjustifiedPoints[4], 100);
}

TEST_F(TContainerSkillsScreens, ShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--vip-login", "3600", "--unjust", "0"});
        ASSERT_FALSE(HasFatalFailure());
        // Room in the side column for the two containers, the skills and the unjustified points.
        Driver->resizeWindow(1200, 1000);
        ASSERT_TRUE(Driver->runPasses(3));
        openContainers();
        ASSERT_FALSE(HasFatalFailure());
        openSkillsAndUnjust();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil(
            [] { return GetCreature(DEMO_PLAYER_ID) != nullptr && GetCreature(DEMO_PLAYER_ID)->PKFlag == 4; },
            20 * PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(3));
        EXPECT_TRUE(Driver->screenshot("container_skills_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
