/*
 * Checks the strip with the hit point and mana bars, and the time limit of its tutorial highlight.
 * Bar widths are computed by GetStatusBarWidth and then confirmed by adding up the recorded copies
 * of a drawn strip. The highlight is ended by drawing, so the test moves the clock and draws
 * again.
 */
#include "panels/status_window.h"

#include "app/tutorial_hints.h"
#include "foundation/clock.h"
#include "gui/skin.h"
#include "tests/panels/console_scene.h"
#include "world/player.h"

class StatusStrip : public ConsoleScene {
protected:
    void TearDown() override {
        // Points and highlight time are globals that a later strip would pick up.
        SetPlayerPoints(0, 0, 0, 0);
        StatusHighlightUntil = 0;
        ConsoleScene::TearDown();
    }
    static void SetPlayerPoints(int HitPoints, int MaxHitPoints, int Mana, int MaxMana) {
        SetPlayerHitPoints(HitPoints);
        SetPlayerMaxHitPoints(MaxHitPoints);
        SetPlayerMana(Mana);
        SetPlayerMaxMana(MaxMana);
    }
    // The width of the bar drawn with Skin in one drawing of the strip at (0, 0).
    int barWidth(CStatusWindow& Strip, int Skin) {
        takeCalls();
        Strip.draw(0, 0, 0);
        // A bar may be copied in several pieces, so the widths of all copies whose source starts
        // inside the skin are added up.
        int Width = 0;
        for (const TDrawCall& Call : takeCalls())
            if (Call.SourceY == Skins[Skin].y && Call.SourceX >= Skins[Skin].x &&
                Call.SourceX < Skins[Skin].x + Skins[Skin].width)
                Width += Call.Target.width;
        return Width;
    }
};

TEST_F(StatusStrip, BarsShowTheShareOfTheMaximum) {
    // A full bar is 90 wide: 50 of 100 gives 45 and 1 of 3 gives 30. A maximum of 0 counts as
    // full, which also avoids a division by zero, while 120 of 100 stops at 90 and -5 at 0.
    struct TCase {
        int Value, Maximum, Width;
    };
    for (const TCase Case : {TCase{50, 100, 45}, TCase{0, 0, 90}, TCase{100, 100, 90}, TCase{120, 100, 90},
                             TCase{0, 100, 0}, TCase{1, 3, 30}, TCase{-5, 100, 0}, TCase{65535, 65535, 90}}) {
        SCOPED_TRACE(testing::Message() << Case.Value << " of " << Case.Maximum);
        EXPECT_EQ(GetStatusBarWidth(Case.Value, Case.Maximum), Case.Width);
    }
    CStatusWindow Strip;
    SetPlayerPoints(50, 100, 0, 0);
    EXPECT_EQ(barWidth(Strip, 156), 45);
    EXPECT_EQ(barWidth(Strip, 159), 90);
}

TEST_F(StatusStrip, TutorialFrameBlinksUntilItsTimeIsOver) {
    CStatusWindow Strip;
    StatusHighlightUntil = GetMilliseconds() + 10000;
    Strip.draw(0, 0, 0);
    EXPECT_NE(StatusHighlightUntil, 0);
    // One millisecond past the end; the time is set to 0 by the next drawing and not by the clock.
    Clock->advanceMilliseconds(10001);
    Strip.draw(0, 0, 0);
    EXPECT_EQ(StatusHighlightUntil, 0);
}
