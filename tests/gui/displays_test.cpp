/*
 * Tests the widgets that show an object, an outfit and a tutorial picture by the draw calls they
 * leave in a recording engine. The fixture writes a small object type file, loads it along with
 * the sprite file and then starts the skin scene. A test draws a widget and reads back the
 * bounding box, the source positions or the whole calls; reading also empties the record, so a
 * check covers what was drawn since the previous one.
 */
#include <algorithm>
#include <memory>

#include "graphics/sprite_file.h"
#include "gui/creature_display.h"
#include "gui/layout.h"
#include "gui/object_display.h"
#include "gui/tutorial_hint_image_display.h"
#include "gui/tutorial_hint_images.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"
#include "tests/world/dat_bytes.h"
#include "world/object_types.h"

namespace {

constexpr int ITEM = 100;
constexpr int ONE_FIELD_OUTFIT = 1;   // base row and three add-on rows
constexpr int FOUR_FIELD_OUTFIT = 2;  // 2 x 2 fields: 64 pixels
// Empty braces set all four to 0, one colour for each mask from 1 to 4 that setColourMask()
// accepts.
constexpr int NO_COLOURS[4] = {};

// The forge's sprites and pictures behind a recording engine, with object types written for these tests.
class Displays : public SkinScene {
protected:
    void SetUp() override {
        // The type file must exist before LoadObjectTypes() reads it. The 2 in the header matches
        // the two outfit records below.
        TDatBytes Dat;
        Dat.header(ITEM, 2).plain(3);
        // The seven numbers of group() multiply to the sprite count: 4 x 4 = 16 here, 2 x 2 x 4 =
        // 16 in the next record. The second 4 is the pattern rows, where the next record has 1.
        Dat.byte(255).byte(1).byte(0).group(1, 1, 1, 4, 4, 1, 1).sprites(16, 1);
        Dat.byte(255).byte(1).byte(0).group(2, 2, 1, 4, 1, 1, 1).sprites(16, 20);
        Dat.plain().plain();
        Dat.save(Folder.file("displays.dat"));
        LoadObjectTypes(Folder.file("displays.dat").c_str());
        LoadSpriteFile(OLVEK_DATA_DIR "/Olvek.spr");
        SkinScene::SetUp();
        InitGUILayout();
    }
    // Undoes SetUp in reverse: the skin scene goes before the sprites and types that were loaded
    // ahead of it.
    void TearDown() override {
        SkinScene::TearDown();
        FreeSpriteFile();
        FreeObjectTypes();
    }

    // The bounding box of what was drawn since the last call; all 0 when nothing was.
    TRectangle drawnBox() {
        const std::vector<TDrawCall> Calls = takeCalls();
        if (Calls.empty()) return {};
        // Starts as a point at the first target's corner and grows over the calls; starting from 0
        // would stretch the box to the screen's origin.
        int Left = Calls[0].Target.x, Top = Calls[0].Target.y, Right = Left, Bottom = Top;
        for (const TDrawCall& Call : Calls) {
            Left = std::min(Left, Call.Target.x);
            Top = std::min(Top, Call.Target.y);
            Right = std::max(Right, Call.Target.x + Call.Target.width);
            Bottom = std::max(Bottom, Call.Target.y + Call.Target.height);
        }
        return {Left, Top, Right - Left, Bottom - Top};
    }

    TTemporaryFolder Folder;
};

}  // namespace

TEST_F(Displays, AnObjectFillsTheTopLeftBoxOfItsSquareOnly) {
    CGUIObjectDisplay Display(TObject(ITEM, 1), {0, 0, 0});
    Display.setSize(64, 64);
    Display.draw(SCREEN_SURFACE, 40, 50);
    EXPECT_EQ(drawnBox(), (TRectangle{40, 50, 32, 32}));

    Display.setObject(TObject());
    Display.draw(SCREEN_SURFACE, 40, 50);
    EXPECT_EQ(drawnBox(), TRectangle());
    EXPECT_TRUE(Display.handleLeftButtonDown(5, 5, 0));  // an empty display still swallows clicks

    // The object is still empty, so the square check runs even with nothing to draw.
    Display.setSize(64, 63);
    EXPECT_FAILS_WITH(Display.draw(SCREEN_SURFACE, 40, 50),
                      "(getWidth()-getHeight() = 1), reason:\ngetWidth()==getHeight()");
}

// The 2 x 2 outfit doubles from 64 to 128 pixels. A box of 160 leaves (160 - 128) / 2 = 16 on each
// side, added to the drawing position.
TEST_F(Displays, AnOutfitIsDrawnTwiceItsSizeInTheMiddleSquare) {
    CGUICreatureDisplay Display(FOUR_FIELD_OUTFIT, NO_COLOURS, 0, {0, 0, 0});
    Display.setSize(160, 160);
    Display.draw(SCREEN_SURFACE, 10, 20);
    EXPECT_EQ(drawnBox(), (TRectangle{10 + 16, 20 + 16, 128, 128}));

    // One field doubles to 64 pixels and stands at the lower right of the 128 pixel square, at 128
    // - 64 = 64; centred, it would be at 32.
    Display.Outfit = ONE_FIELD_OUTFIT;
    Display.setSize(128, 128);
    Display.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(drawnBox(), (TRectangle{64, 64, 64, 64}));

    Display.setSize(160, 100);
    EXPECT_FAILS_WITH(Display.draw(SCREEN_SURFACE, 0, 0), "(Width = 160) (Height = 100), reason:\nWidth == Height");
    Display.Outfit = 0;  // no outfit: nothing drawn, whatever the shape
    Display.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(drawnBox(), TRectangle());
}

TEST_F(Displays, TheAddOnMaskChoosesThePatternRowsShown) {
    CGUICreatureDisplay Display(ONE_FIELD_OUTFIT, NO_COLOURS, 7, {0, 0, 0});
    Display.setSize(64, 64);
    Display.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> All = takeCalls();
    ASSERT_EQ(All.size(), 4u);  // the base and add-ons 1, 2 and 3

    // 5 is 1 + 4: the first bit shows add-on 1, the third add-on 3. The base row needs no bit.
    Display.setAddOns(5);
    Display.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> FirstAndThird = takeCalls();
    EXPECT_EQ(FirstAndThird, (std::vector<TDrawCall>{All[0], All[1], All[3]}));
}

TEST_F(Displays, ColourAndAddOnSettersCheckTheirArguments) {
    CGUICreatureDisplay Display(ONE_FIELD_OUTFIT, NO_COLOURS, 0, {0, 0, 0});
    EXPECT_FAILS_WITH(Display.setColourMask(0, 1), "(Mask = 0), reason:\nIn(Mask,1,4)");
    EXPECT_FAILS_WITH(Display.setColourMask(5, 1), "(Mask = 5), reason:\nIn(Mask,1,4)");
    EXPECT_FAILS_WITH(Display.setAddOns(8), "(_AddOns = 8), reason:\nIn(_AddOns,0,7)");
    EXPECT_FAILS_WITH(Display.setAddOns(-1), "(_AddOns = -1), reason:\nIn(_AddOns,0,7)");
    EXPECT_FAILS_WITH(Display.setColorData(nullptr), "ColorData!=NULL");
    EXPECT_FAILS_WITH(CGUICreatureDisplay(ONE_FIELD_OUTFIT, NO_COLOURS, 9, {}), "(_Outfit = 1)");
}

TEST_F(Displays, ColourMasksRecolourTheirOwnPart) {
    // Recoloured sprites are cached per colour set: a changed colour is drawn from another place of the cache.
    TDatBytes Dat;
    Dat.header(ITEM, 1).plain(3);
    Dat.byte(255).byte(1).byte(0).group(1, 1, 2, 4, 1, 1, 1).sprites(8, 1);
    Dat.plain().plain();
    Dat.save(Folder.file("masked.dat"));
    // SetUp has loaded its own types, so they are freed before the new file takes their place;
    // TearDown frees these.
    FreeObjectTypes();
    LoadObjectTypes(Folder.file("masked.dat").c_str());
    CGUICreatureDisplay Display(1, NO_COLOURS, 0, {0, 0, 0});
    Display.setSize(64, 64);
    // Where the first call takes its sprite from. Were nothing drawn, Plain and Head would both be
    // -1, -1 and the first comparison would fail.
    const auto Source = [&] {
        Display.draw(SCREEN_SURFACE, 0, 0);
        const std::vector<TDrawCall> Calls = takeCalls();
        return Calls.empty() ? std::pair{-1, -1} : std::pair{Calls[0].SourceX, Calls[0].SourceY};
    };
    const auto Plain = Source();
    Display.setColourMask(1, 94);
    const auto Head = Source();
    EXPECT_NE(Head, Plain);
    // Back at 0 the colour set is the first one again, so its cached sprite is found in the old
    // place. Mask 4 is then the one difference in the last step.
    Display.setColourMask(1, 0);
    EXPECT_EQ(Source(), Plain);
    Display.setColourMask(4, 94);
    EXPECT_NE(Source(), Plain);
}

TEST_F(Displays, TutorialPicturesComeFromTheirRectanglesOfTheSheet) {
    const TPicture& Sheet = GetPicture(TUTORIAL_PICTURE);
    for (int Number = 0; Number < TUTORIALHINTIMAGE_BEYONDLAST; ++Number) {
        SCOPED_TRACE(Number);
        const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[Number];
        EXPECT_LE(Image.x + Image.width, Sheet.TilesX * 32);
        EXPECT_LE(Image.y + Image.height, Sheet.TilesY * 32);
    }

    CGUITutorialHintImageDisplay Last(28);
    EXPECT_EQ(Last.getRect(), (TRectangle{0, 0, 317, 224}));
    Last.draw(SCREEN_SURFACE, 5, 6);
    const std::vector<TDrawCall> Calls = takeCalls();
    ASSERT_FALSE(Calls.empty());
    // The picture may be drawn in several pieces, so the upper left one is picked: the pairs
    // compare y first, then x. Its source is the corner of the picture's rectangle on the sheet.
    const auto First = std::min_element(Calls.begin(), Calls.end(), [](const TDrawCall& A, const TDrawCall& B) {
        return std::pair{A.Target.y, A.Target.x} < std::pair{B.Target.y, B.Target.x};
    });
    EXPECT_EQ(First->Picture, TUTORIAL_PICTURE);
    EXPECT_EQ(std::pair(First->SourceX, First->SourceY), std::pair(727, 224));
    EXPECT_EQ(std::pair(First->Target.x, First->Target.y), std::pair(5, 6));

    EXPECT_FAILS_WITH(CGUITutorialHintImageDisplay(29), "(_TutorialHintImage = 29)");
    EXPECT_FAILS_WITH(CGUITutorialHintImageDisplay(-1), "(_TutorialHintImage = -1)");
    EXPECT_FAILS_WITH(Last.draw(SCREEN_SURFACE, -1, 0), "(x = -1), reason:\nx>=0");
    EXPECT_FAILS_WITH(Last.draw(SCREEN_SURFACE, 0, -2), "(y = -2), reason:\ny>=0");
}

TEST_F(Displays, PointerEventsPassThroughCreaturesAndPictures) {
    // Declared before Root and so destroyed after it, because the probe inside Root writes to this
    // log.
    TProbeLog Log;
    CGUIComposite Root;
    Root.setSize(400, 400);
    Root.appendChild(new CProbe(Log, "Below", {0, 0, 400, 400}));
    auto* Creature = new CGUICreatureDisplay(FOUR_FIELD_OUTFIT, NO_COLOURS, 0, {});
    Creature->setSize(128, 128);
    Root.addChild(Creature);
    auto* Picture = new CGUITutorialHintImageDisplay(11);
    Picture->setOffset(200, 200);
    Root.addChild(Picture);
    // The first point lies over the creature, the second over the picture. The five events must
    // reach the probe below, with one log entry each.
    for (auto [x, y] : {std::pair{10, 10}, std::pair{210, 210}}) {
        SCOPED_TRACE(x);
        Log.clear();
        EXPECT_TRUE(Root.handleLeftButtonDown(x, y, 0));
        EXPECT_TRUE(Root.handleLeftButtonDoubleClick(x, y, 0));
        EXPECT_TRUE(Root.handleLeftButtonUp(x, y, 0));
        EXPECT_TRUE(Root.handleRightButtonUp(x, y, 0));
        EXPECT_TRUE(Root.handleMouseMove(x, y));
        EXPECT_EQ(Log.size(), 5u);
    }
    Log.clear();
    EXPECT_TRUE(Root.handleMouseWheel(10, 10, 1));  // the creature takes the wheel
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(Root.handleMouseWheel(210, 210, 1));
    EXPECT_EQ(Log.size(), 1u);
}
