/*
 * Checks how a map window computes and draws its light, by calling the light methods of CMapWindow
 * directly and reading its LightMap afterwards. The fixture writes a small object-type file, loads
 * it, installs a recording surface and puts the player on a floor; a test then places grounds and
 * items, runs one light step and compares colours. Ambient level and colour, the player's position
 * and the preferences are globals that the light code shares, so SetUp and TearDown both set them.
 * Expected colours are whole numbers rounded down, which makes the order of multiplying and
 * dividing matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appstate/preferences.h"
#include "mapview/map_window.h"
#include "tests/mapview/lit_recording_surface.h"
#include "tests/world/map_fixture.h"
#include "world/light.h"

namespace {

// The numbers must stay consecutive from LIT_GROUND, because WriteLightTypes takes a type's flags
// from its distance to LIT_GROUND.
enum : int {
    LIT_GROUND = 100,
    SEE_THROUGH_GROUND = 101,  // flag 24
    SEE_THROUGH_ITEM = 102,    // flag 24
    PLAIN_ITEM = 103,
    LAST_LIT_TYPE = 103,
};
constexpr int TRANSLUCENT = 24;
constexpr int WHITE_INDEX = 215;

// Writes the types from LIT_GROUND to LastType, so a LastType of 102 leaves PLAIN_ITEM out of the
// file. LastType may not pass 103, as Items has four rows. The entries after the items must match
// the counts in the header: one outfit, one effect, one missile.
void WriteLightTypes(const std::string& FileName, int LastType) {
    const std::vector<TTestType> Items = {{{BANK}}, {{BANK, TRANSLUCENT}}, {{TRANSLUCENT}}, {{}}};
    TObjectTypeFileWriter File;
    File.quad(0x12345678);
    File.word(LastType);
    File.word(1);  // outfits
    File.word(1);  // effects
    File.word(1);  // missiles
    for (int Type = LIT_GROUND; Type <= LastType; ++Type) File.entry(Items[std::size_t(Type - LIT_GROUND)]);
    File.byte(FLAGS);
    File.byte(0);  // an outfit without frame groups
    File.entry({});
    File.entry({});
    std::ofstream(FileName, std::ios::binary).write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
}

// The centre of window field (rx, ry) in map-image pixels while the player stands still.
constexpr int CentreX(int rx) { return rx * 32 - 32 + 16; }
// Field 0 lies in the margin outside the image, with its centre at -16; field 6 has its centre at
// 6 * 32 - 32 + 16 = 176.
constexpr int CentreY(int ry) { return ry * 32 - 32 + 16; }

}  // namespace

class LightMap : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultPreferences();
        WriteLightTypes(Folder.file("types.dat"), LAST_LIT_TYPE);
        LoadObjectTypes(Folder.file("types.dat").c_str());
        InitMapWindow();
        auto Surface = std::make_unique<CLitRecordingSurface>();
        // A plain pointer for the tests to read the recorded quads through; it has to be taken
        // before the move empties Surface.
        Engine = Surface.get();
        SetSurfaceForTests(std::move(Surface));
        Window = std::make_unique<CMapWindow>();
        Window->ScrollX = Window->ScrollY = 32;
        standOn(7);
        setAmbient(0, WHITE_INDEX);
    }

    void TearDown() override {
        Window.reset();
        ClearMap();
        FreeObjectTypes();
        SurfaceExitInstance();
        SetDefaultPreferences();
        setAmbient(0, 0);
    }

    // The map's centre and the window's own copy of it must agree, and Window has to exist before
    // the call.
    void standOn(int z) {
        MapCenterX = 100, MapCenterY = 100, MapCenterZ = z;
        Window->CenterX = 100, Window->CenterY = 100, Window->CenterZ = z;
    }
    static void setAmbient(int Brightness, int ColourIndex) {
        AmbienteActualBrightness = Brightness;
        AmbienteActualColor = TColor::fromIndex(ColourIndex);
    }
    // Appends without looking at what a field holds, so a test that wants a field without ground
    // has to delete the object again.
    static void groundEverywhere(int rz) {
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) AppendMapObject(rx, ry, rz, TObject(LIT_GROUND));
    }
    // The map is stored column by column: (17, 13) is entry 17 * 14 + 13 = 251, the last one. The
    // reference lets tests set a field's light as well as read it.
    TColor& light(int rx, int ry) { return Window->LightMap[rx * MAPSIZE_Y + ry]; }

    TTemporaryFolder Folder;
    CLitRecordingSurface* Engine = nullptr;
    std::unique_ptr<CMapWindow> Window;
};

TEST_F(LightMap, AmbientLightOfAField) {
    struct TCase {
        const char* Name;
        int Level, ColourIndex, BasicBrightness, z;
        TColor Expected;
    };
    // A channel is its share of the level plus the dark part that remains. At dusk red is 100 + 25
    // * 155 / 255 = 115, green 60 + 15 = 75 and blue 20 + 32 * 155 / 255 = 39.
    const TCase Cases[] = {
        {"night on the surface", 0, WHITE_INDEX, 32, 7, {25, 25, 32}},
        {"a level below 0 is night", -10, WHITE_INDEX, 32, 7, {25, 25, 32}},
        {"basic brightness above 128 acts as 128", 0, WHITE_INDEX, 200, 7, {100, 100, 128}},
        {"basic brightness below 0 acts as 0", 0, WHITE_INDEX, -5, 7, {0, 0, 0}},
        {"full day", 300, WHITE_INDEX, 32, 7, {255, 255, 255}},
        // Firelight (255, 153, 51): the dark part of every channel shrinks by the red part alone.
        {"dusk in the colour of fire", 100, 199, 32, 7, {115, 75, 39}},
        {"below the surface the dark is white", 0, WHITE_INDEX, 32, 8, {32, 32, 32}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        standOn(Case.z);
        // The global level stays 0 because the level under test is passed as an argument; just the
        // colour comes from the globals.
        setAmbient(0, Case.ColourIndex);
        Preferences.BasicBrightness = Case.BasicBrightness;
        Window->setAmbientFieldLight(3, 4, Case.Level);
        EXPECT_EQ(light(3, 4), Case.Expected);
    }
}

TEST_F(LightMap, FloorsAboveThePlayerRelightTheirGroundsAndLetLightThroughTranslucentOnes) {
    groundEverywhere(0);
    Window->applyFloorAmbientLight(0, 0);
    EXPECT_EQ(light(0, 0), TColor(25, 25, 32));
    EXPECT_EQ(light(17, 13), TColor(25, 25, 32));

    AppendMapObject(2, 2, 1, TObject(LIT_GROUND));
    AppendMapObject(3, 3, 1, TObject(SEE_THROUGH_GROUND));
    AppendMapObject(4, 4, 1, TObject(PLAIN_ITEM));
    AppendMapObject(6, 6, 1, TObject(LIT_GROUND));
    AppendMapObject(6, 6, 1, TObject(SEE_THROUGH_ITEM));
    for (int Field : {2, 3, 4, 6}) light(Field, Field) = {250, 125, 60};
    // Dimming keeps four fifths of a channel, rounded down: 250 becomes 200, and 32 becomes 25.
    Window->dimLightMap();
    EXPECT_EQ(light(2, 2), TColor(200, 100, 48));
    EXPECT_EQ(light(0, 0), TColor(20, 20, 25));
    Window->applyFloorAmbientLight(1, 0);
    // The light from beneath, 200, 100, 48, was the brighter one, so a ground replaces it and does
    // not merely add to it.
    EXPECT_EQ(light(2, 2), TColor(25, 25, 32));    // a ground shuts out what lies beneath
    // The second loss comes on top of the dimming: 200 * 4 / 5 = 160 and 48 * 4 / 5 = 38.
    EXPECT_EQ(light(3, 3), TColor(160, 80, 38));   // four fifths of it pass a translucent ground
    EXPECT_EQ(light(6, 6), TColor(160, 80, 38));   // and a ground with something translucent on it
    EXPECT_EQ(light(4, 4), TColor(200, 100, 48));  // no ground, no new light
    EXPECT_EQ(light(0, 0), TColor(20, 20, 25));
}

TEST_F(LightMap, BelowTheSurfaceDaylightFallsOnlyThroughTranslucentSurfaceFields) {
    standOn(8);  // floor index 2; the surface is index 3
    const int K = GetMapFloorOffset();
    ASSERT_EQ(K, 2);
    setAmbient(200, WHITE_INDEX);
    groundEverywhere(2);
    AppendMapObject(4, 4, 3, TObject(SEE_THROUGH_ITEM));
    // Floor 0 holds no ground here, yet its pass gives the field the dark light, so the lowest
    // floor does not depend on grounds.
    Window->applyFloorAmbientLight(0, K);
    EXPECT_EQ(light(5, 5), TColor(32, 32, 32));
    // Daylight of level 200 leaves 32 * 55 / 255 = 6 of the dark part, which makes 206.
    Window->applyFloorAmbientLight(2, K);
    // The surface field (4, 4) lies right above window field (5, 5) of the floor beneath.
    EXPECT_EQ(light(5, 5), TColor(206, 206, 206));
    EXPECT_EQ(light(4, 4), TColor(32, 32, 32));
    EXPECT_EQ(light(6, 6), TColor(32, 32, 32));
}

TEST_F(LightMap, ALampLightsTheFieldsWithinItsRadius) {
    groundEverywhere(0);
    // Takes the ground away from one lit field, which then holds just an item that is no ground.
    DeleteMapObject(6, 6, 0, 0);
    AppendMapObject(6, 6, 0, TObject(PLAIN_ITEM));
    light(8, 4) = {60, 0, 0};
    // Radius 3 gives I = 3 * 32 = 96 at the source, less the distance in pixels. A channel gets
    // colour * I / 160: 255 * 96 / 160 = 153 on the source's own field and 255 * 51 / 160 = 81 on
    // the diagonal one.
    Window->addLightSource(CentreX(8), CentreY(6), 0, 3, 255, 204, 153);
    struct TCase {
        int rx, ry;
        TColor Expected;
    };
    const TCase Cases[] = {
        {8, 6, {153, 122, 91}},  // I = 96
        {10, 6, {51, 40, 30}},   // two fields to the side: I = 96 - 64 = 32, a fifth of the colour
        {6, 6, {40, 32, 24}},    // the same without a ground: four fifths of it
        {8, 4, {60, 40, 30}},    // brighter channels stay
        {9, 7, {81, 65, 48}},    // diagonal: I = 96 - 45
        {10, 8, {9, 7, 5}},      // I = 96 - 90
        {11, 6, {0, 0, 0}},      // outside the radius
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.rx << "," << Case.ry);
        EXPECT_EQ(light(Case.rx, Case.ry), Case.Expected);
    }
    // A lamp of radius 0 has no reach and leaves even its own field as it was.
    const TColor Before = light(9, 6);
    Window->addLightSource(CentreX(9), CentreY(6), 0, 0, 255, 255, 255);
    EXPECT_EQ(light(9, 6), Before);
}

TEST_F(LightMap, FieldLightAndBrightness) {
    light(3, 3) = {30, 60, 91};
    light(0, 13) = {1, 2, 3};
    EXPECT_EQ(Window->getFieldBrightness(3, 3), 60);
    // Coordinates outside the map are moved to the nearest field, here from (-5, 100) to (0, 13).
    EXPECT_EQ(Window->getFieldLight(-5, 100), TColor(1, 2, 3));
    Engine->LightEffects = false;
    EXPECT_EQ(Window->getFieldBrightness(3, 3), 255);
    // The engine's switch goes back on first, so that the preference alone accounts for the full
    // brightness below.
    Engine->LightEffects = true;
    Preferences.LightEffects = false;
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) ASSERT_EQ(Window->getFieldBrightness(rx, ry), 255);
}

TEST_F(LightMap, TheQuadsRunFromFieldCentreToFieldCentre) {
    // A colour made of the field's own coordinates shows which field a quad's corner was read
    // from.
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) light(rx, ry) = {rx, ry, 7};
    Window->drawLightQuads();
    EXPECT_EQ(Engine->LightSurface, TEMP_SURFACE);
    // 19 by 15 quads, one more each way than the 18 by 14 fields, since the outer quads reach past
    // the outermost centres. Quad (j, i) spans the centres of fields (j - 1, i - 1) and (j, i);
    // corners beyond the map take the nearest field's light.
    ASSERT_EQ(Engine->Quads.size(), 285u);
    struct TCase {
        int j, i;
        TRect Rect;
        TColor Corners[4];
    };
    const TCase Cases[] = {
        {0, 0, {-48, -48, 32, 32}, {{0, 0, 7}, {0, 0, 7}, {0, 0, 7}, {0, 0, 7}}},
        {5, 3, {112, 48, 32, 32}, {{4, 2, 7}, {5, 2, 7}, {4, 3, 7}, {5, 3, 7}}},
        {18, 14, {528, 400, 32, 32}, {{17, 13, 7}, {17, 13, 7}, {17, 13, 7}, {17, 13, 7}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.j << "," << Case.i);
        const TLightQuad& Quad = Engine->Quads[std::size_t(Case.i * 19 + Case.j)];
        EXPECT_EQ(Quad.Rect, Case.Rect);
        for (int Corner = 0; Corner < 4; ++Corner) EXPECT_EQ(Quad.Corners[Corner], Case.Corners[Corner]) << Corner;
    }
}

TEST_F(LightMap, AFieldWhoseGroundCannotBeReadNamesTheSourceAndTheField) {
    groundEverywhere(0);
    DeleteMapObject(9, 6, 0, 0);
    AppendMapObject(9, 6, 0, TObject(PLAIN_ITEM));
    // Types read anew without the last one: the field still holds it.
    WriteLightTypes(Folder.file("fewer.dat"), LAST_LIT_TYPE - 1);
    LoadObjectTypes(Folder.file("fewer.dat").c_str());
    // Field (9, 6) is next to the lamp, so its ground is looked up and type 103 is no longer
    // known. The source appears in the message 32 pixels further on than it was passed: 240 + 32 =
    // 272 and 176 + 32 = 208.
    EXPECT_FAILS_WITH(Window->addLightSource(CentreX(8), CentreY(6), 0, 3, 255, 255, 255),
                      "failed to get object flag from type 103 (272,208,0->9,6,0)");
}
