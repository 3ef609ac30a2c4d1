/*
 * Checks that a colour index splits into red, green and blue steps of 51, weighted 36, 6 and 1,
 * with red held at 255 above the cube: 255 is 7, 0, 3 and gives 255, 0, 153.
 */
#include "foundation/color.h"

#include <gtest/gtest.h>

TEST(TColor, FromIndexWalksTheCubeAndKeepsBytesAboveItInRange) {
    struct {
        int Index;
        TColor Expected;
    } Cases[] = {
        {0, {0, 0, 0}},     {5, {0, 0, 255}},       {30, {0, 255, 0}},  {180, {255, 0, 0}},   {215, {255, 255, 255}},
        {216, {255, 0, 0}}, {251, {255, 255, 255}}, {252, {255, 0, 0}}, {255, {255, 0, 153}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Index);
        TColor Color = TColor::fromIndex(Case.Index);
        EXPECT_EQ(Color.R, Case.Expected.R);
        EXPECT_EQ(Color.G, Case.Expected.G);
        EXPECT_EQ(Color.B, Case.Expected.B);
    }
}
