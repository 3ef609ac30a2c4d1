// The play screen: the component of the main window that shows the world around the character, lights it,
// labels its creatures, shows what happens on it and turns mouse actions on it into game actions.
//
// The class is one; its operations live in the modules of their concern:
//   map_window.cpp        construction, size, events
//   map_window_input.cpp  mouse handling, the field and the creature under a pixel, help lookup
//   map_drawing.cpp       the frame: floors, fields, objects, the copy into the window
//   creature_drawing.cpp  creature marks, bodies, lights and labels
//   map_effects.cpp       graphical effects, missiles, animated texts, talkboxes, status message
//   field_cache.cpp       the cached field images on the cache surface
//   light_map.cpp         the light per field and the light quads
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/color.h"
#include "gui/composite.h"
#include "world/map.h"

class TCreature;
class TObject;

// The creature whose battle-list row is under the pointer, 0 for none; the battle list sets it while drawing.
extern std::uint32_t BattleListHoverCreature;

// The visible part of the map, in fields of 32 pixels: an image of 480 x 352 pixels.
constexpr int MAP_WIDTH = 15;
constexpr int MAP_HEIGHT = 11;
constexpr int MAP_IMAGE_WIDTH = MAP_WIDTH * 32;
constexpr int MAP_IMAGE_HEIGHT = MAP_HEIGHT * 32;

constexpr int MAX_CREATURE_LABELS = 1300;
constexpr int MAX_TEXT_LABELS = 200;
constexpr int FIELD_CACHE_COLUMNS = 16;
constexpr int FIELD_CACHE_ROWS = 12;
constexpr int FIELD_CACHE_PIECES = 10;

// Key events of the map window's shortcuts.
constexpr int MAP_EVENT_CYCLE_CREATURE_INFO = 600;    // Ctrl+N
constexpr int MAP_EVENT_DELETE_OLDEST_TALKBOX = 601;  // Ctrl+W

// The objects the last map frame drew; a sample of the performance report.
extern int ObjectsDrawnInFrame;

struct TCreatureLabel {
    std::uint32_t CreatureID = 0;
    int X = 0;  // horizontal centre of the creature's cell, map-image pixels
    int Y = 0;  // top of the cell
};

struct TTextLabel {
    int EffectNumber = 0;
    int X = 0, Y = 0;  // centre and top of the text, map-image pixels
    int FieldX = 0, FieldY = 0, FieldZ = 0;
};

// The composed image of one field on the cache surface and the pieces it was composed from.
struct TFieldCacheRecord {
    int CacheX = 0, CacheY = 0;
    int CachedCount = 0;
    int Sprites[FIELD_CACHE_PIECES] = {};  // 0 is the blank tile
    int OffsetsX[FIELD_CACHE_PIECES] = {};
    int OffsetsY[FIELD_CACHE_PIECES] = {};
    int FrameCount = 0;
    std::uint8_t Flushed = 0;
};

// The objects of a field in draw order, taken before anything is drawn: drawing may run object queries of its own.
struct TFieldObjects {
    TObject Objects[OBJECTS_PER_POINT];
    int Count = 0;
};

class CMapWindow : public CGUIComposite {
public:
    // Registers Ctrl+N and Ctrl+W.
    CMapWindow();
    // Removes the two shortcuts.
    ~CMapWindow() override;

    // Marks the talkbox layout for renewal.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override { return 240; }
    int getMinimumHeight() override { return 176; }
    void draw(int Surface, int X, int Y) override;
    void update() override {}
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleHelp(int x, int y) override;
    void handleEvent(int Event) override;

    // Input (map_window_input.cpp).
    void getFieldAtPoint(int x, int y, int& rx, int& ry, int& rz);
    std::uint32_t getCreatureAtPoint(int x, int y);
    // Whether the map is shown at its natural 480 x 352, centred: NoStretching 1 only, an undecided 2 stretches.
    static bool drawsUnstretched();
    // Outside the nine fields around the player, a field without light shows nothing to click on.
    bool isFieldDark(int rx, int ry);

    // Drawing of the map image (map_drawing.cpp).
    void drawField(int x, int y, int rx, int ry, int rz, bool SecondPass);
    void drawObject(int x, int y, int rz, TObject& Object, int AbsX, int AbsY, int AbsZ);
    // Where a map-image pixel shows in the window of the last frame (relative to the window's corner).
    void mapImageToWindow(int px, int py, int& wx, int& wy) const;
    // The frame's steps: HighestFloor by what covers the player (K the player's floor index), FirstVisibleFloor,
    // the creatures a field draws (E its elevation), the map image into the window.
    void cutAwayUpperFloors(int K);
    void findFirstVisibleFloors();
    // The objects and the creatures of every field of floor rz in draw order, before its fields are drawn: the map
    // holds still while a frame is drawn, so each field's objects are looked up once a floor.
    void gatherFloorObjects(int rz);
    void drawFieldCreatures(int x, int y, int rx, int ry, int rz, int E, bool SecondPass);
    void copyMapImage(int Surface, int X, int Y);
    // The part of the map image the window shows: all of it stretched, the middle when cut to a smaller window.
    TRect shownImagePart() const;

    // Creatures (creature_drawing.cpp).
    // Answers whether any of the outfit may show (drawSpriteAt).
    bool drawCreatureOutfit(int x, int y, int rz, TCreature* Creature);
    // Marks, body and, in the normal pass, label entry and lights of a creature whose cell lies at (CX, CY) of the
    // map image; (DX, DY) its displacement.
    void drawCreature(int CX, int CY, int DX, int DY, int rz, TCreature* Creature, bool SecondPass);
    // Over the copied map image, in window coordinates: health bars, names and icons of CreatureLabels.
    void drawCreatureLabels(int Surface, int X, int Y);
    void drawCreatureMarks(int CX, int CY, const TCreature& Creature);
    void flushFieldsUnder(int CX, int CY);
    // (px, py): the centre of the creature's cell.
    void addCreatureLights(int px, int py, int rz, const TCreature& Creature, bool IsPlayer);
    TColor labelColour(const TCreature& Creature);
    // (LX, LY): the label's place in the window, from the window's corner at (X, Y) of Surface.
    void drawCreatureInfo(int Surface, int X, int Y, int LX, int LY, const TCreature& Creature);
    void drawCreatureFlags(int Surface, int X, int Y, int LX, int LY, const TCreature& Creature);

    // Effects and talk (map_effects.cpp).
    void layoutTalkboxes();
    // A field's graphical effects, missiles and animated texts; E is the field's elevation.
    void drawFieldEffects(int x, int y, int rx, int ry, int rz, int E, bool SecondPass);
    // Over the copied map image, in window coordinates: the talkboxes (laid out anew first when TalkboxLayoutDirty is
    // set), the status message and, with TextualEffects, the animated texts placed in this frame.
    void drawTalkAndTexts(int Surface, int X, int Y);

    // Field image cache (field_cache.cpp).
    TFieldCacheRecord& getFieldCache(int FieldX, int FieldY);
    bool isFloorVisible(int rx, int ry, int rz);
    // Colours: head, body, legs, feet; used only with a mask. Answers whether the sprite may show: whether it reaches
    // a field whose floor is seen there, inside the part of the map image the window shows.
    bool drawSpriteAt(int x, int y, int rz, bool Changing, int Sprite, int Mask = 0, const TColor* Colours = nullptr);
    void addSpriteToField(int FieldX, int FieldY, int Sprite, int DX, int DY);
    void flushField(int FieldX, int FieldY);
    // Before the first floor of a frame: forgets every cell when the cache surface lost its contents, and starts
    // every record's frame.
    void resetFieldCacheForFrame();

    // Light map (light_map.cpp).
    void setAmbientFieldLight(int rx, int ry, int Level);
    void addLightSource(int px, int py, int rz, int Radius, int R, int G, int B);
    TColor getFieldLight(int x, int y);
    int getFieldBrightness(int rx, int ry);
    // The floor loop's light steps: light from below the player's floor dimmed once, then the ambient light of
    // floor n's grounds (K the player's floor index).
    void dimLightMap();
    void applyFloorAmbientLight(int n, int K);
    // Multiplies the finished map image by the light map.
    void drawLightQuads();

    int NumberOfCreatureLabels = 0;
    TCreatureLabel CreatureLabels[MAX_CREATURE_LABELS];
    int NumberOfTextLabels = 0;
    TTextLabel TextLabels[MAX_TEXT_LABELS];
    TColor LightMap[MAPSIZE_X * MAPSIZE_Y];  // index rx * 14 + ry
    int CenterX = 0, CenterY = 0, CenterZ = 0;
    int HighestFloor = 0;
    int FirstVisibleFloor[MAPSIZE_X * MAPSIZE_Y] = {};  // index rx * 14 + ry
    int ScrollX = 0, ScrollY = 0;
    // The floor being drawn: the IDs of the creatures on field i at FloorCreatures[FloorCreatureStart[i]] up to
    // FloorCreatures[FloorCreatureStart[i + 1]] (index rx * 14 + ry).
    std::vector<std::uint32_t> FloorCreatures;
    int FloorCreatureStart[MAPSIZE_X * MAPSIZE_Y + 1] = {};
    int GatheredFloor = -1;                             // the floor whose fields' objects FloorObjects holds
    TFieldObjects FloorObjects[MAPSIZE_X * MAPSIZE_Y];  // index rx * 14 + ry
    TRect ShownImage;          // the part of the map image this frame's window shows
    bool OneToOne = false;     // the last frame copied the map image unstretched (NoStretching 1)
    int CropX = 0, CropY = 0;  // and cut this much off its left and top
    TFieldCacheRecord FieldCache[FIELD_CACHE_COLUMNS * FIELD_CACHE_ROWS];  // index col * 12 + row
};
