/*
 * Checks a checkbox with a label, placed at (100, 100) in a root: its size, its mark, its clicks
 * and its label and tooltip. Clicks go through the root's mouse handlers, the resulting events are
 * counted in a probe's log, and the mark is recognised from the recorded drawing calls. Reading
 * events or calls empties them, so each check covers what came after the last one.
 */
#include "gui/checkbox.h"

#include <string>

#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/text_rectangle.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"

class Checkbox : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
        InitGUILayout();
        Root.setSize(800, 600);
        Box = new CGUICheckbox("Show names", &Receiver, 7);
        Root.appendChild(Box);
        Box->setOffset(100, 100);
        Box->update();
    }
    // The check mark drawn at its place: 192 set, 193 clear.
    int drawnMark() {
        takeCalls();
        Box->draw(SCREEN_SURFACE, 100, 100);
        for (const TDrawCall& Call : takeCalls())
            for (int Skin : {192, 193})
                if (Call.Target.x == 106 && Call.Target.y == 105 && Call.SourceX == Skins[Skin].x &&
                    Call.SourceY == Skins[Skin].y)
                    return Skin;
        return 0;
    }
    int events() {
        // Counts each log entry. The receiver is not under Root, so mouse input cannot reach it
        // directly and add to the count.
        const int Count = int(Log.size());
        Log.clear();
        return Count;
    }

    TProbeLog Log;
    CProbe Receiver{Log, "R", {0, 0, 1, 1}};
    CGUIComposite Root;
    CGUICheckbox* Box = nullptr;
};

TEST_F(Checkbox, SizedToItsLabelAndTheBorderWithTheMarkOnTheLeft) {
    const int LabelWidth = GetTextWidth(4, "Show names", WHOLE_TEXT, false);
    const int LabelHeight = GetFontLineHeight(4);
    // The mark takes 24 pixels on the left, and borders add 10 on the right, 4 above and 6 below:
    // a label of 80 by 15 would give 114 by 25.
    EXPECT_EQ(Box->getRect(), (TRectangle{100, 100, 24 + LabelWidth + 10, 4 + LabelHeight + 6}));
    EXPECT_EQ(Box->getLabel()->getRect(), (TRectangle{24, 4, LabelWidth, LabelHeight}));
    EXPECT_EQ(drawnMark(), 193);
}

TEST_F(Checkbox, AReleaseOverTheBoxTogglesItWhereverThePressBegan) {
    Root.handleLeftButtonDown(10, 10, 0);
    Root.handleLeftButtonUp(105, 105, 0);
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(events(), 1);
    EXPECT_EQ(drawnMark(), 192);
    // The reverse case: a press on the box captures nothing, so a release elsewhere is lost to it.
    Root.handleLeftButtonDown(105, 105, 0);
    Root.handleLeftButtonUp(10, 10, 0);
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(events(), 0);
    // Setting the state from code is silent; events come from clicks.
    Box->setChecked(false);
    EXPECT_EQ(events(), 0);
    EXPECT_EQ(drawnMark(), 193);
}

TEST_F(Checkbox, AnInactiveBoxGreysItsLabelShowsTheClearMarkAndIgnoresClicks) {
    Box->setChecked(true);
    const TRectangle LabelPlace = Box->getLabel()->getRect();
    Box->setActive(false);
    EXPECT_EQ(Box->getLabel()->getRect(), LabelPlace);
    EXPECT_EQ(std::string(Box->getLabel()->getLine(0)), "Show names");
    takeCalls();
    Box->draw(SCREEN_SURFACE, 100, 100);
    bool GreyText = false;
    for (const TDrawCall& Call : takeCalls())
        GreyText |= Call.Picture != INTERFACE_PICTURE && Call.Kind == EDrawCall::COPY;
    EXPECT_TRUE(GreyText);
    // Just the drawing changes: the state stays checked, and the mark returns with
    // setActive(true).
    EXPECT_EQ(drawnMark(), 193);
    // A release alone would toggle an active box, so no press is needed here.
    Root.handleLeftButtonUp(105, 105, 0);
    EXPECT_TRUE(Box->isChecked());
    EXPECT_EQ(events(), 0);
    Box->setActive(true);
    EXPECT_EQ(drawnMark(), 192);
}

TEST_F(Checkbox, LabelsBelowFiftyCharactersAndTheTooltipOnlyWhenSet) {
    const std::string Longest(49, 'x');
    const std::string TooLong(50, 'x');
    // No receiver is needed to make one.
    CGUICheckbox Accepted(Longest.c_str(), nullptr, 0);
    EXPECT_EQ(std::string(Accepted.getLabel()->getLine(0)), Longest);
    EXPECT_FAILS_WITH(CGUICheckbox(TooLong.c_str(), nullptr, 0), "(strlen(_Text) = 50), reason:\nstrlen(_Text)<50");
    EXPECT_FAILS_WITH(CGUICheckbox(nullptr, nullptr, 0), "_Text!=NULL");
    Box->handleMouseIdle(1, 1);
    EXPECT_TRUE(Requests->Tooltips.empty());
    Box->Tooltip = "Shows the names";
    Box->handleMouseIdle(1, 1);
    EXPECT_EQ(Requests->Tooltips, std::vector<std::string>{"Shows the names"});
}
