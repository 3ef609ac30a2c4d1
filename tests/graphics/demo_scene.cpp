/*
 * Draws a fixed demo scene through whichever engine is current, and sets up and tears down that
 * engine with its demo data. StartEngineOnDemoData picks the engine, opens the window and loads
 * the data; DrawDemoScene can then be called once per frame, and StopEngineOnDemoData undoes the
 * setup. The scene comes from constant tables, so its frame number alone moves the animation. The
 * drawing helpers reach the engine through GetCurrentSurface or the drawing functions, so
 * curEngine must stay unchanged between start and stop.
 */
#include "tests/graphics/demo_scene.h"

#include <algorithm>
#include <cstdlib>

#include "appstate/display_mode.h"
#include "appstate/preferences.h"
#include "foundation/outfit_color.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tools/forge/demo_types.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {

constexpr int FIELDS_X = 18;
constexpr int FIELDS_Y = 14;
constexpr int FIELD = 32;
constexpr int LEFT = 16;
constexpr int TOP = 16;
// Pixels 16 to 591 across and 16 to 463 down. Tall things and creatures reach beyond their own
// field, and this clip keeps them out of the margin, the panel and the texts.
constexpr TRect FIELD_CLIP{LEFT, TOP, FIELDS_X* FIELD, FIELDS_Y* FIELD};
constexpr TColor BACK_COLOR{1, 2, 3};

// PatternX and PatternY count from 0; DrawThing wraps them to the type's pattern counts and adds
// the 1 that the sprite lookup expects.
struct TPlaced {
    int X, Y, Type, PatternX = 0, PatternY = 0;
};

// Everything but the ground, in drawing order within a field.
const TPlaced THINGS[] = {
    {13, 6, DEMO_SAND_BORDER, 2},
    {14, 6, DEMO_SAND_BORDER, 2},
    {15, 6, DEMO_SAND_BORDER, 2},
    {12, 3, DEMO_SAND_BORDER, 3},
    {12, 4, DEMO_SAND_BORDER, 3},
    {12, 5, DEMO_SAND_BORDER, 3},
    {2, 7, DEMO_WALL_CORNER},
    {3, 7, DEMO_WALL_HORIZONTAL},
    {4, 7, DEMO_WALL_HORIZONTAL},
    {5, 7, DEMO_WALL_HORIZONTAL},
    {6, 7, DEMO_WALL_HORIZONTAL},
    {7, 7, DEMO_WALL_HORIZONTAL},
    {2, 8, DEMO_WALL_VERTICAL},
    {2, 9, DEMO_WALL_VERTICAL},
    {2, 10, DEMO_WALL_VERTICAL},
    {2, 11, DEMO_WALL_VERTICAL},
    {4, 7, DEMO_WALL_TORCH, 1},
    {4, 9, DEMO_TABLE},
    {5, 9, DEMO_CHAIR, 3},
    {3, 9, DEMO_CHAIR, 1},
    {4, 9, DEMO_CANDLE},
    {6, 11, DEMO_CHEST},
    {3, 11, DEMO_STAIRS_DOWN},
    {6, 9, DEMO_BOOK},
    {1, 2, DEMO_OAK},
    {4, 3, DEMO_FIR},
    {8, 2, DEMO_OAK},
    {17, 10, DEMO_FIR},
    {16, 13, DEMO_OAK},
    {7, 4, DEMO_BUSH},
    {10, 12, DEMO_BUSH},
    {11, 8, DEMO_BOULDER},
    {9, 5, DEMO_LAMP_POST},
    {12, 10, DEMO_PUDDLE, 1},
    {8, 10, DEMO_GOLD_COIN, 2},
    {9, 11, DEMO_SWORD},
    {13, 11, DEMO_FLASK, 2, 0},
    {14, 9, DEMO_TORCH},
    {15, 12, DEMO_BACKPACK},
};

// Head to Feet are colour numbers for GetOutfitColor. AddOns is a bit set: 1 is the first add-on,
// 2 the second, 3 both.
struct TSceneCreature {
    int X, Y, Outfit, Direction, Head, Body, Legs, Feet, AddOns;
};
const TSceneCreature CREATURES[] = {
    {9, 8, DEMO_OUTFIT_CITIZEN, 2, 78, 88, 105, 114, 3}, {6, 5, DEMO_OUTFIT_WANDERER, 1, 2, 115, 57, 76, 1},
    {14, 8, DEMO_OUTFIT_OGRE, 3, 0, 0, 0, 0, 0},         {11, 13, DEMO_OUTFIT_MOLE, 0, 0, 0, 0, 0, 0},
    {16, 7, DEMO_OUTFIT_SLIME, 2, 0, 0, 0, 0, 0},        {5, 13, DEMO_OUTFIT_WISP, 2, 0, 0, 0, 0, 0},
};

// The bounds are inclusive, giving 4 x 4 fields. The DEMO_SAND_BORDER entries in THINGS lie along
// the left and lower edges, so they have to move with the pond.
bool InPond(int X, int Y) { return X >= 13 && X <= 16 && Y >= 2 && Y <= 5; }
bool OnBeach(int X, int Y) { return X >= 12 && X <= 17 && Y >= 1 && Y <= 6 && !InPond(X, Y); }
// The walls in THINGS run along column 2 and row 7, just outside these bounds.
bool InRoom(int X, int Y) { return X >= 3 && X <= 7 && Y >= 8 && Y <= 12; }

int Ground(int X, int Y) {
    if (InPond(X, Y)) return DEMO_WATER;
    if (OnBeach(X, Y)) return DEMO_SAND;
    if (InRoom(X, Y)) return DEMO_STONE_FLOOR;
    return DEMO_GRASS;
}

// A thing of several fields stands on its bottom right field and reaches up and to the left.
void DrawThing(int FieldX, int FieldY, int Type, int PatternX, int PatternY, int Phase) {
    const int Width = GetObjectWidth(Type), Height = GetObjectHeight(Type);
    const int Left = LEFT + FieldX * FIELD, Top = TOP + FieldY * FIELD;
    // X and Y count from 1 at the bottom right sprite. For a 2 x 2 thing on field (4, 3) that
    // sprite goes to (144, 112), and X = 2, Y = 2 goes to (112, 80).
    for (int Y = 1; Y <= Height; ++Y)
        for (int X = 1; X <= Width; ++X) {
            // The remainders let callers pass field positions or a growing phase: with 4 patterns
            // across, column 6 gives 6 % 4 + 1 = 3. Phase must not be negative, because the
            // remainder would keep the sign and the index would fall below 1.
            const auto Sprite =
                GetObjectSpriteID(Type, X, Y, 1, PatternX % GetObjectPatternWidth(Type) + 1,
                                  PatternY % GetObjectPatternHeight(Type) + 1, 1, Phase % GetObjectPhases(Type) + 1);
            DrawSprite(SCREEN_SURFACE, Left - (X - 1) * FIELD, Top - (Y - 1) * FIELD, int(Sprite), FIELD_CLIP);
        }
}

void DrawCreature(const TSceneCreature& Creature) {
    constexpr int STANDING = 0;
    const int Data[4] = {Creature.Head, Creature.Body, Creature.Legs, Creature.Feet};
    TColor Colors[4];
    for (int Part = 0; Part < 4; ++Part) Colors[Part] = GetOutfitColor(Data[Part]);
    const int Size = GetOutfitExactSize(Creature.Outfit);
    // The outfit's bottom right corner is put on that of its field, so a larger Size reaches
    // further up and left.
    const int Left = LEFT + Creature.X * FIELD + FIELD - Size, Top = TOP + Creature.Y * FIELD + FIELD - Size;
    // Add-ons the outfit doesn't have are masked out here, so the table may ask for more than
    // there are.
    const int Worn = Creature.AddOns & GetOutfitAddonMask(Creature.Outfit);
    // With exactly two layers, the second is passed as the mask for the four colours; otherwise
    // the mask sprite is 0.
    const bool Masked = GetOutfitLayers(Creature.Outfit, STANDING) == 2;
    for (int Row = 1; Row <= GetOutfitPatternHeight(Creature.Outfit, STANDING); ++Row) {
        // Row 1 is the body and is drawn regardless of add-ons. Row 2 needs bit 0 and row 3 needs
        // bit 1, so AddOns 1 draws rows 1 and 2 and skips row 3.
        if (Row >= 2 && (Worn & (1 << (Row - 2))) == 0) continue;
        for (int Y = 1; Y <= GetOutfitHeight(Creature.Outfit, STANDING); ++Y)
            for (int X = 1; X <= GetOutfitWidth(Creature.Outfit, STANDING); ++X) {
                const auto Sprite =
                    GetOutfitSpriteID(Creature.Outfit, STANDING, X, Y, 1, Creature.Direction, Row, 1, 1);
                const auto Mask =
                    Masked ? GetOutfitSpriteID(Creature.Outfit, STANDING, X, Y, 2, Creature.Direction, Row, 1, 1) : 0;
                // Size cancels out here: on field column 9, Left + Size is 336, so X = 1 starts at
                // 304 and X = 2 at 272.
                const TRect Cell{Left + Size - X * FIELD, Top + Size - Y * FIELD, FIELD, FIELD};
                DrawSpriteStretchedColorized(SCREEN_SURFACE, int(Sprite), Cell, int(Mask), Colors, BACK_COLOR,
                                             FIELD_CLIP);
            }
    }
}

void DrawField(int Frame) {
    // The ground goes down completely before anything else, or a later field would paint over a
    // tree reaching into it. Passing X and Y as patterns varies the ground from field to field.
    // Its phase advances every 8 frames, that of things every 4: frame 20 gives 2 and 5.
    for (int Y = 0; Y < FIELDS_Y; ++Y)
        for (int X = 0; X < FIELDS_X; ++X) DrawThing(X, Y, Ground(X, Y), X, Y, Frame / 8);
    for (const TPlaced& Thing : THINGS)
        DrawThing(Thing.X, Thing.Y, Thing.Type, Thing.PatternX, Thing.PatternY, Frame / 4);
    // Creatures come after all things, so they cover even things that stand on lower fields.
    for (const TSceneCreature& Creature : CREATURES) DrawCreature(Creature);
}

// Belongings as the inventory shows them, with their counts, and the player's outfit at twice the size.
void DrawPanel() {
    // This comes to 604, which leaves SCENE_WIDTH - 616 pixels for the panel. The height of 448
    // below equals FIELDS_Y * FIELD and must follow it by hand.
    constexpr int PANEL_LEFT = LEFT + FIELDS_X * FIELD + 12;
    constexpr int PANEL_WIDTH = SCENE_WIDTH - PANEL_LEFT - 12;
    GetCurrentSurface()->fillRectangle(SCREEN_SURFACE, {PANEL_LEFT, TOP, PANEL_WIDTH, 448}, {44, 42, 40}, 255);
    GetCurrentSurface()->drawFrame(SCREEN_SURFACE, {PANEL_LEFT, TOP, PANEL_WIDTH, 448}, 2, {110, 104, 96});
    const TTextStyle CountStyle{1, {230, 230, 230}, RIGHT_ALIGN};
    const struct {
        int Type, Data;
    } Items[] = {{DEMO_HELMET, 0}, {DEMO_AMULET, 0},      {DEMO_ARMOR, 0},       {DEMO_SHIELD, 0},
                 {DEMO_SWORD, 0},  {DEMO_LEGS, 0},        {DEMO_BOOTS, 0},       {DEMO_RING, 0},
                 {DEMO_ARROW, 37}, {DEMO_GOLD_COIN, 100}, {DEMO_SILVER_COIN, 5}, {DEMO_COPPER_COIN, 1234},
                 {DEMO_FLASK, 3},  {DEMO_ROPE, 0},        {DEMO_BACKPACK, 0},    {DEMO_LETTER, 0}};
    int Index = 0;
    for (const auto& Item : Items) {
        // Four slots to a row, 46 pixels apart: Index 5 is column 1, row 1, at (664, 76). The
        // 36-pixel background leaves a 2-pixel rim around the 32-pixel object.
        const int X = PANEL_LEFT + 14 + (Index % 4) * 46, Y = TOP + 14 + (Index / 4) * 46;
        GetCurrentSurface()->fillRectangle(SCREEN_SURFACE, {X - 2, Y - 2, 36, 36}, {24, 24, 26}, 255);
        TObject Object(Item.Type, Item.Data);
        DrawObject(SCREEN_SURFACE, X, Y, 32, Object, BACK_COLOR, UNLIMITED_CLIP, CountStyle, false);
        ++Index;
    }
    const int Colours[4] = {78, 88, 105, 114};
    DrawOutfit(SCREEN_SURFACE, PANEL_LEFT + 30, TOP + 210, 64, DEMO_OUTFIT_CITIZEN, Colours, 3, BACK_COLOR,
               UNLIMITED_CLIP, CountStyle);
    DrawOutfit(SCREEN_SURFACE, PANEL_LEFT + 104, TOP + 210, 64, DEMO_OUTFIT_OGRE, Colours, 0, BACK_COLOR,
               UNLIMITED_CLIP, CountStyle);
    PrintText(SCREEN_SURFACE, PANEL_LEFT + PANEL_WIDTH / 2, TOP + 290, 2, {240, 200, 90}, "Citizen", CENTER_ALIGN);
    DrawPicture(SCREEN_SURFACE, PANEL_LEFT, TOP + 330, 2, 20, 0, PANEL_WIDTH, 64);
}

void DrawTexts() {
    constexpr int TEXT_TOP = TOP + FIELDS_Y * FIELD + 8;
    PrintText(SCREEN_SURFACE, LEFT, TEXT_TOP, 1, {240, 240, 240}, true,
              "Font 1: The {wanderer} greets you at the old stone house.", WHOLE_TEXT, LEFT_ALIGN, UNLIMITED_CLIP);
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the b
    // and e of "ber" would become part of \xFC.
    PrintText(SCREEN_SURFACE, LEFT, TEXT_TOP + 16, 2, {255, 220, 80},
              "Font 2: Olvek - Gold 1234 - \xC4"
              "rger \xFC"
              "ber \xDF",
              LEFT_ALIGN);
    PrintText(SCREEN_SURFACE, LEFT, TEXT_TOP + 36, 3, {150, 220, 150}, "Font 3: small print for the status bar, 100%",
              LEFT_ALIGN);
    PrintText(SCREEN_SURFACE, LEFT, TEXT_TOP + 48, 4, {120, 190, 255}, "Font 4: Hitpoints 185 / 185  Mana 90 / 90",
              LEFT_ALIGN);
    // Placed by hand above the first entry of CREATURES on field (9, 8): centred on x = 320, in
    // the row above it. Moving that creature means changing this too.
    PrintText(SCREEN_SURFACE, LEFT + 9 * FIELD + FIELD / 2, TOP + 7 * FIELD + 4, 2, {0, 220, 0}, "Citizen",
              CENTER_ALIGN);
}

}  // namespace

// The fill covers the whole scene first, since the margins and gaps between field, panel and texts
// are not painted otherwise and would keep older pixels. Presenting the frame is left to the
// caller.
void DrawDemoScene(int Frame) {
    GetCurrentSurface()->fillRectangle(SCREEN_SURFACE, {0, 0, SCENE_WIDTH, SCENE_HEIGHT}, {18, 18, 22}, 255);
    DrawField(Frame);
    DrawPanel();
    DrawTexts();
}

// Folder is given without a trailing slash. The caches and fonts are set up after the three files
// are loaded.
void LoadDemoData(const std::string& Folder) {
    LoadObjectTypes((Folder + "/Olvek.dat").c_str());
    LoadSpriteFile((Folder + "/Olvek.spr").c_str());
    LoadPictureFile((Folder + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitFonts();
}

// Runs against the order of LoadDemoData: graphics go first, then the sprite file and the object
// types.
void FreeDemoData() {
    ExitGraphics();
    FreeSpriteFile();
    FreeObjectTypes();
}

CSurface* StartEngineOnDemoData(int EngineNumber, int Width, int Height, const std::string& Folder,
                                TWindowHandle& Window) {
    // Without a display, SDL gets its offscreen driver. The final 0 keeps an SDL_VIDEODRIVER that
    // is already set, and this has to precede opening the window because SDL reads the variable
    // when its video starts.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window = OpenMainWindow("bench", Width, Height, false);
    Preferences.ConfineFramerate = NO_FRAME_RATE_LIMIT;
    // Must be set before GetCurrentSurface is asked for the engine, and the surfaces and view mode
    // must be ready before the data and video caches are loaded.
    curEngine = EngineNumber;
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
    LoadDemoData(Folder);
    InitVideoCaches();
    return Engine;
}

// Takes the engine that StartEngineOnDemoData returned. The data goes while the engine still
// exists, and the window closes last. The caller's window handle is not reset and must not be used
// afterwards; curEngine ends at ENGINE_DIRECTX5 whichever engine ran.
void StopEngineOnDemoData(CSurface* Engine) {
    FreeDemoData();
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    CloseMainWindow();
    curEngine = ENGINE_DIRECTX5;
}
