#include "gui/skin.h"

#include "graphics/sprite_file.h"
#include "tests/gui/skin_scene.h"

namespace {

constexpr int GRIP = 47;  // 13 x 13 at (258, 101), inside one picture tile
constexpr int GRIP_X = 258;
constexpr int GRIP_Y = 101;
constexpr int NO_RECTANGLE = 194;

}  // namespace

class Skin : public SkinScene {};

TEST_F(Skin, EverySkinButOneLiesOnTheSheet) {
    ASSERT_EQ(NumberOfSkins, LASTSKIN);
    const TPicture& Sheet = GetPicture(INTERFACE_PICTURE);
    ASSERT_GE(Sheet.TilesX * 32, SKIN_SHEET_WIDTH);
    ASSERT_GE(Sheet.TilesY * 32, SKIN_SHEET_HEIGHT);
    for (int Number = 1; Number < NumberOfSkins; ++Number) {
        SCOPED_TRACE(Number);
        const TSkin& Skin = Skins[Number];
        if (Number == NO_RECTANGLE) {
            EXPECT_EQ(Skin.width, 0);
            EXPECT_EQ(Skin.height, 0);
            continue;
        }
        EXPECT_GT(Skin.width, 0);
        EXPECT_GT(Skin.height, 0);
        EXPECT_GE(Skin.x, 0);
        EXPECT_GE(Skin.y, 0);
        EXPECT_LE(Skin.x + Skin.width, SKIN_SHEET_WIDTH);
        EXPECT_LE(Skin.y + Skin.height, SKIN_SHEET_HEIGHT);
    }
}

TEST_F(Skin, TheToolkitsOwnSkinsHaveTheirPlacesAndSizes) {
    const struct {
        int Number;
        TSkin Expected;
    } Cases[] = {
        {1, {290, 12, 11, 19}},    {6, {271, 96, 17, 17}},    {7, {0, 0, 96, 96}},     {9, {2, 197, 96, 1}},
        {12, {0, 98, 1, 96}},      {34, {100, 199, 2, 2}},    {38, {0, 96, 96, 2}},    {GRIP, {258, 101, 13, 13}},
        {65, {11, 214, 32, 32}},   {169, {2, 178, 96, 15}},   {170, {2, 193, 96, 4}},  {172, {260, 0, 4, 96}},
        {197, {278, 0, 12, 32}},   {198, {220, 70, 12, 6}},   {205, {290, 0, 32, 12}}, {206, {226, 64, 6, 12}},
        {408, {241, 272, 15, 15}}, {410, {241, 302, 15, 15}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Number);
        const TSkin& Skin = Skins[Case.Number];
        EXPECT_EQ(Skin.x, Case.Expected.x);
        EXPECT_EQ(Skin.y, Case.Expected.y);
        EXPECT_EQ(Skin.width, Case.Expected.width);
        EXPECT_EQ(Skin.height, Case.Expected.height);
    }
    const struct {
        int Number, Width, Height;
    } Sizes[] = {{13, 43, 20}, {14, 43, 20}, {21, 86, 20},  {22, 86, 20}, {324, 6, 11},  {325, 78, 11},
                 {326, 6, 11}, {327, 6, 11}, {328, 78, 11}, {329, 6, 11}, {409, 15, 15}, {169, 96, 15}};
    for (const auto& Size : Sizes) {
        SCOPED_TRACE(Size.Number);
        EXPECT_EQ(Skins[Size.Number].width, Size.Width);
        EXPECT_EQ(Skins[Size.Number].height, Size.Height);
    }
}

TEST_F(Skin, DrawSkinTilesRowByRowAndShiftsOnlyTheFirstColumnAndRow) {
    DrawSkin(SCREEN_SURFACE, 100, 50, 30, 20, GRIP, 0, 0);
    EXPECT_EQ(takeCalls(),
              (std::vector{SheetCopy(100, 50, 13, 13, GRIP_X, GRIP_Y), SheetCopy(113, 50, 13, 13, GRIP_X, GRIP_Y),
                           SheetCopy(126, 50, 4, 13, GRIP_X, GRIP_Y), SheetCopy(100, 63, 13, 7, GRIP_X, GRIP_Y),
                           SheetCopy(113, 63, 13, 7, GRIP_X, GRIP_Y), SheetCopy(126, 63, 4, 7, GRIP_X, GRIP_Y)}));

    DrawSkin(SCREEN_SURFACE, 100, 50, 30, 20, GRIP, 5, 3);
    EXPECT_EQ(
        takeCalls(),
        (std::vector{SheetCopy(100, 50, 8, 10, GRIP_X + 5, GRIP_Y + 3), SheetCopy(108, 50, 13, 10, GRIP_X, GRIP_Y + 3),
                     SheetCopy(121, 50, 9, 10, GRIP_X, GRIP_Y + 3), SheetCopy(100, 60, 8, 10, GRIP_X + 5, GRIP_Y),
                     SheetCopy(108, 60, 13, 10, GRIP_X, GRIP_Y), SheetCopy(121, 60, 9, 10, GRIP_X, GRIP_Y)}));

    // An offset beyond the skin wraps around it.
    DrawSkin(SCREEN_SURFACE, 100, 50, 30, 20, GRIP, 18, 16);
    const std::vector<TDrawCall> Wrapped = takeCalls();
    ASSERT_FALSE(Wrapped.empty());
    EXPECT_EQ(Wrapped[0], SheetCopy(100, 50, 8, 10, GRIP_X + 5, GRIP_Y + 3));

    // The skin's own size is one copy, unshifted.
    DrawSkin(SCREEN_SURFACE, 7, 8, 13, 13, GRIP, 5, 3);
    EXPECT_EQ(takeCalls(), (std::vector{SheetCopy(7, 8, 13, 13, GRIP_X, GRIP_Y)}));
}

TEST_F(Skin, DrawSkinDrawsNothingForNoSkinOrNoAreaAndChecksTheRest) {
    DrawSkin(SCREEN_SURFACE, -5, -5, 30, 20, 0, 0, 0);
    DrawSkin(SCREEN_SURFACE, -5, -5, 0, 20, GRIP, 0, 0);
    DrawSkin(SCREEN_SURFACE, -5, -5, 30, 0, GRIP, 0, 0);
    EXPECT_TRUE(takeCalls().empty());

    const struct {
        int x, y, width, height, skin;
        const char* Failure;
    } Cases[] = {
        {-1, 0, 10, 10, GRIP, "(x = -1), reason:\nx>=0"},
        {0, -1, 10, 10, GRIP, "(y = -1), reason:\ny>=0"},
        {0, 0, 10, 10, LASTSKIN, "(skin = 463), reason:\nIn(skin,0,LASTSKIN-1)"},
        {0, 0, 10, 10, -1, "(skin = -1), reason:\nIn(skin,0,LASTSKIN-1)"},
        {0, 0, 10, 10, NO_RECTANGLE, "(Skins[skin].width = 0), reason:\nSkins[skin].width>0"},
        {0, 0, -1, 10, GRIP, "(width = -1), reason:\nwidth>0"},
        {0, 0, 10, -1, GRIP, "(height = -1), reason:\nheight>0"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Failure);
        EXPECT_FAILS_WITH(DrawSkin(SCREEN_SURFACE, Case.x, Case.y, Case.width, Case.height, Case.skin, 0, 0),
                          Case.Failure);
        EXPECT_TRUE(takeCalls().empty());
    }
    DrawSkin(SCREEN_SURFACE, 0, 0, 10, 10, LASTSKIN - 1, 0, 0);
    EXPECT_FALSE(takeCalls().empty());
}

TEST_F(Skin, DrawSkinBoxClipsEveryPieceAndMayStartOutside) {
    const TRectangle Clip{0, 0, 20, 20};
    DrawSkinBox(SCREEN_SURFACE, -1, 2, 20, 13, GRIP, Clip);
    EXPECT_EQ(takeCalls(), (std::vector{SheetCopy(-1, 2, 13, 13, GRIP_X, GRIP_Y, Clip),
                                        SheetCopy(12, 2, 7, 13, GRIP_X, GRIP_Y, Clip)}));

    EXPECT_FAILS_WITH(DrawSkinBox(SCREEN_SURFACE, 3, 4, 10, 11, NO_RECTANGLE, {1, 2, 3, 4}),
                      "some assertions failed (surface: 1 x: 3 y: 4 width: 10 height: 11 skin: 194 skinwidth: 0 "
                      "skinheight: 0 skinoffsetx: 0 skinoffsety: 0 cliprect: 1/2/3/4)");
    EXPECT_FAILS_WITH(DrawSkinBox(SCREEN_SURFACE, 0, 0, 10, 10, LASTSKIN, Clip), "In(skin,0,LASTSKIN-1)");
    EXPECT_FAILS_WITH(DrawSkinBox(SCREEN_SURFACE, 0, 0, -2, 10, GRIP, Clip), "(width = -2), reason:\nwidth>0");
    EXPECT_TRUE(takeCalls().empty());
}
