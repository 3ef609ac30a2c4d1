/*
 * Builds the world that the map drawing tests run in and records what a frame draws. SetUp writes
 * an object-type file, loads it with the sprites and fonts, places the player and fills the
 * player's floor with ground before it creates the window. Tests then add objects and creatures by
 * window coordinates and call drawFrame, which returns the recorded calls for callsOf to filter.
 * The map, the creatures, the preferences and the loaded types are global, so TearDown has to
 * empty them for the next test.
 */
#include "tests/mapview/map_drawing_scene.h"

#include <fstream>
#include <string>
#include <utility>

#include "appstate/preferences.h"
#include "graphics/font.h"
#include "graphics/sprite_file.h"
#include "tests/gui/fixed_font.h"
#include "world/effects.h"
#include "world/frame_time.h"
#include "world/light.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {

constexpr int EFFECT_TYPES = 13;  // up to the invisibility effect
constexpr int FIRST_SPRITE = 1;

// The object-type file, numbers lowest byte first.
class TTypeFile {
public:
    void byte(int Value) { Bytes.push_back(static_cast<char>(Value)); }
    // Keeps the low 16 bits: 0x1234 is written as 0x34, 0x12.
    void word(int Value) { byte(Value & 0xFF), byte(Value >> 8 & 0xFF); }
    void quad(std::uint32_t Value) { word(static_cast<int>(Value & 0xFFFF)), word(static_cast<int>(Value >> 16)); }
    // Flags with their parameters, as {flag, parameters...}.
    void flags(const std::vector<std::vector<int>>& Flags) {
        // The first number of a flag is one byte and its parameters are words; FLAGS closes the
        // list, so a type without flags is that single byte.
        for (const std::vector<int>& Flag : Flags) {
            byte(Flag.front());
            for (std::size_t i = 1; i < Flag.size(); ++i) word(Flag[i]);
        }
        byte(FLAGS);
    }
    // One 1 x 1 picture per pattern, every sprite a real one of the sprite file.
    void group(int PatternWidth = 1, int PatternHeight = 1, int PatternDepth = 1, int Layers = 1) {
        // Seven size bytes come before the sprite numbers, and their product is the number of
        // sprites. The first outfit's group(4, 4, 2, 2) needs 4 * 4 * 2 * 2 = 64, numbered 1 to
        // 64.
        for (int Size : {1, 1, Layers, PatternWidth, PatternHeight, PatternDepth, 1}) byte(Size);
        for (int i = 0; i < Layers * PatternWidth * PatternHeight * PatternDepth; ++i) quad(FIRST_SPRITE + i);
    }
    // Phases of Duration milliseconds each, every instance running on its own from the first.
    void animatedGroup(int PatternWidth, int Phases, std::uint32_t Duration) {
        // With more than one phase the timing block stands between the sizes and the sprites. Four
        // directions in two phases take 8 sprites.
        for (int Size : {1, 1, 1, PatternWidth, 1, 1, Phases}) byte(Size);
        constexpr int PER_INSTANCE = 0, ENDLESS = 0, FIRST_PHASE = 1;
        byte(PER_INSTANCE);
        quad(ENDLESS);
        byte(FIRST_PHASE);
        for (int Phase = 0; Phase < Phases; ++Phase) quad(Duration), quad(Duration);
        for (int i = 0; i < PatternWidth * Phases; ++i) quad(FIRST_SPRITE + i);
    }
    void write(const std::string& Name) const {
        std::ofstream(Name, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    }

private:
    std::vector<char> Bytes;
};

void WriteSceneTypes(const std::string& Name) {
    TTypeFile File;
    File.quad(0x5CE0E001);
    File.word(SCENE_LAST_ITEM);
    File.word(SCENE_OUTFITS);
    File.word(EFFECT_TYPES);
    File.word(1);
    // The row decides the type number: the first is SCENE_GROUND, 100, and the tenth
    // SCENE_OVERLAPPING, 109. The animated type 110 follows separately because it needs a
    // different group.
    const std::vector<std::vector<std::vector<int>>> Items = {
        {{BANK, 100}},
        {{BANK, 100}, {31}},
        {{BANK, 100}, {23}},
        {{2}},
        {{14}},
        {{HEIGHT, 10}},
        {{LIGHT, 3, 215}},
        {{3}},
        {{25, 8, 8}},
        {{27}},
    };
    for (const auto& Flags : Items) {
        File.flags(Flags);
        File.group();
    }
    constexpr std::uint32_t PHASE_MILLISECONDS = 100;
    File.flags({});
    File.animatedGroup(1, 2, PHASE_MILLISECONDS);
    // Four directions, plain and three add-on rows, unmounted and mounted, with a colour mask.
    File.flags({});
    // An outfit has two more bytes before its pictures than an item, the first being its number of
    // groups.
    File.byte(1);
    File.byte(0);
    File.group(4, 4, 2, 2);
    File.flags({});
    File.byte(1);
    File.byte(0);
    File.group();
    // Four directions, without pictures of its wearer mounted.
    File.flags({});
    File.byte(1);
    File.byte(0);
    File.group(4);
    File.flags({});
    File.byte(1);
    File.byte(0);
    File.animatedGroup(4, 2, PHASE_MILLISECONDS);
    // One round more than there are effects: the last entry is the single missile announced in the
    // header.
    for (int Effect = 1; Effect <= EFFECT_TYPES + 1; ++Effect) {
        File.flags({});
        File.group();
    }
    File.write(Name);
}

}  // namespace

void TMapDrawingScene::SetUp() {
    SkinScene::SetUp();
    LoadSpriteFile(OLVEK_DATA_DIR "/Olvek.spr");
    InitFonts();
    // Has to follow InitFonts, so that the fixed metrics are the ones in force.
    ApplyFixedFontMetrics();
    WriteSceneTypes(Folder.file("scene.dat"));
    LoadObjectTypes(Folder.file("scene.dat").c_str());
    SetDefaultPreferences();
    Preferences.NoStretching = 1;
    SetAmbientLight(255, 215);
    InitMapWindow();
    MapCenterX = 100, MapCenterY = 100, MapCenterZ = 7;  // the player's floor is window floor 0
    CurrentFrameTime = 1000;
    ClearCreatures();
    PlayerID = SCENE_PLAYER_ID;
    // The player's field gets its ground here, before the creature; the loop below then skips it
    // as no longer empty.
    Player = &addCreature(SCENE_PLAYER_ID, MAP_CENTER_RX, MAP_CENTER_RY);
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            if (GetMapPoint(rx, ry, 0).getObjectCount() == 0) InsertMapObject(rx, ry, 0, TObject(SCENE_GROUND));
    Window = std::make_unique<CMapWindow>();
    Window->setSize(MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT);
}

void TMapDrawingScene::TearDown() {
    Window.reset();
    ClearCreatures();
    PlayerID = 0;
    ClearMap();
    SetDefaultPreferences();
    FreeObjectTypes();
    ExitFonts();
    FreeSpriteFile();
    SkinScene::TearDown();
}

TCreature& TMapDrawingScene::addCreature(std::uint32_t ID, int rx, int ry, int rz) {
    TCreature& Creature = *ReplaceCreature(0, ID);
    // WindowToAbsolute changes its arguments in place, and the window coordinates are still needed
    // for the map calls below.
    int x = rx, y = ry, z = rz;
    WindowToAbsolute(x, y, z);
    Creature.setPosition(x, y, z);
    Creature.OutfitType = SCENE_OUTFIT;
    Creature.HealthPercent = 100;
    Creature.OnMap = 1;
    // A creature on an empty field gets a ground to stand on first; on a filled field it goes on
    // top of what is there, so several calls for one field stack creatures.
    if (GetMapPoint(rx, ry, rz).getObjectCount() == 0) AppendMapObject(rx, ry, rz, TObject(SCENE_GROUND));
    AppendMapObject(rx, ry, rz, TObject(CREATURE, static_cast<int>(ID)));
    return Creature;
}

void TMapDrawingScene::put(int rx, int ry, int rz, int Type) { AppendMapObject(rx, ry, rz, TObject(Type)); }

std::vector<TDrawCall> TMapDrawingScene::drawFrame() {
    // Throws away what was recorded since the last call, so that the result holds this frame
    // alone.
    takeCalls();
    Window->draw(SCREEN_SURFACE, SCENE_WINDOW_X, SCENE_WINDOW_Y);
    return takeCalls();
}

std::vector<TDrawCall> TMapDrawingScene::callsOf(const std::vector<TDrawCall>& Calls, EDrawCall Kind, int Surface) {
    std::vector<TDrawCall> Found;
    // Keeps the order of drawing, which lets tests take the first match as the first one drawn.
    for (const TDrawCall& Call : Calls)
        if (Call.Kind == Kind && Call.Surface == Surface) Found.push_back(Call);
    return Found;
}
