/*
 * Checks that the ambient light moves one unit a step towards its target, in brightness and in
 * each colour channel. The first light after a reset, SetAmbientLight(-1, 0), skips the fade and
 * shows at once. The light lives in globals that outlast a test, so the fading tests begin with
 * that reset.
 */
#include "world/light.h"

#include "tests/support/support.h"

namespace {

void ExpectColor(const TColor& Color, int R, int G, int B) {
    EXPECT_EQ(Color.R, R);
    EXPECT_EQ(Color.G, G);
    EXPECT_EQ(Color.B, B);
}

void Step(int Times) {
    for (int Step = 0; Step < Times; ++Step) StepAmbientLight();
}

}  // namespace

TEST(AmbientLight, FirstLightAfterTheResetShowsAtOnceAndLaterOnesFade) {
    SetAmbientLight(-1, 0);
    SetAmbientLight(200, 215);
    EXPECT_EQ(GetAmbientBrightness(), 200);
    ExpectColor(AmbienteActualColor, 255, 255, 255);

    // A new target changes nothing until a step is taken. Brightness needs 100 steps from 200 to
    // 100, but white needs 255 to reach black, so the channels still stand at 155 by then.
    SetAmbientLight(100, 0);
    EXPECT_EQ(GetAmbientBrightness(), 200);
    Step(1);
    EXPECT_EQ(GetAmbientBrightness(), 199);
    ExpectColor(AmbienteActualColor, 254, 254, 254);
    Step(99);
    EXPECT_EQ(GetAmbientBrightness(), 100);
    ExpectColor(AmbienteActualColor, 155, 155, 155);
    Step(200);
    EXPECT_EQ(GetAmbientBrightness(), 100);
    ExpectColor(AmbienteActualColor, 0, 0, 0);
}

TEST(AmbientLight, BrightensTowardsTheTargetOneUnitAStep) {
    SetAmbientLight(-1, 0);
    SetAmbientLight(40, 0);
    SetAmbientLight(100, 180);
    Step(1);
    EXPECT_EQ(GetAmbientBrightness(), 41);
    ExpectColor(AmbienteActualColor, 1, 0, 0);
    Step(59);
    EXPECT_EQ(GetAmbientBrightness(), 100);
    ExpectColor(AmbienteActualColor, 60, 0, 0);
}

// The expected colours follow index = 36 * red + 6 * green + blue with red capped at 5: 216 gives
// red 6, cut to 5, and 255 leaves 255 - 252 = 3 for blue, 3 * 51 = 153.
TEST(AmbientLight, ColourIndexesAboveTheCubeStayInRange) {
    struct {
        int Index;
        TColor Expected;
    } Cases[] = {{180, {255, 0, 0}}, {5, {0, 0, 255}}, {216, {255, 0, 0}}, {255, {255, 0, 153}}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Index);
        SetAmbientLight(-1, 0);
        SetAmbientLight(10, Case.Index);
        ExpectColor(AmbienteActualColor, Case.Expected.R, Case.Expected.G, Case.Expected.B);
    }
}

TEST(AmbientLight, StepsAfterTheResetStopAtDarkness) {
    // A reset after a reset (a world left before its light came, and entered again) shows darkness before any step.
    SetAmbientLight(-1, 0);
    SetAmbientLight(-1, 0);
    EXPECT_EQ(GetAmbientBrightness(), 0);
    SetAmbientLight(3, 0);
    SetAmbientLight(-1, 0);
    SetAmbientLight(-1, 0);
    Step(10);
    EXPECT_EQ(GetAmbientBrightness(), 0);

    // The reset is still pending after ten steps, so 120 shows without a fade.
    SetAmbientLight(120, 0);
    EXPECT_EQ(GetAmbientBrightness(), 120);
}

TEST(AmbientLight, NegativeBrightnessFailsItsCheck) {
    AmbienteActualBrightness = -1;
    EXPECT_FAILS_WITH(GetAmbientBrightness(), "AmbienteActualBrightness>=0");
}
