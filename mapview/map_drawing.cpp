#include <algorithm>
#include <sstream>

#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "graphics/draw_statistics.h"
#include "graphics/surface.h"
#include "mapview/map_window.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/frame_time.h"
#include "world/map_queries.h"
#include "world/object_types.h"

namespace {

// Object-type flags by what the map drawing makes of them.
enum : int {
    FLAG_BOTTOM = 2,                    // lies at the bottom like a wall: hides the player from the floor above
    FLAG_TOP = 3,                       // drawn last on its field, above the creatures
    MAP_DRAWING_FLAG_SEE_THROUGH = 23,  // a ground or wall above that hides nothing
    MAP_DRAWING_FLAG_DISPLACED = 25,    // drawn shifted by its displacement
    FLAG_OVERLAPS_NEIGHBOURS = 27,      // reaches into the fields to its left and above
    FLAG_OPAQUE = 31,                   // a ground that covers everything below it
};

constexpr int MAP_DRAWING_FIELD = 32;
constexpr int MAX_ELEVATION = 24;
constexpr int CREATURES_PER_FIELD = 10;
constexpr int BLANK_TILE = 0;
constexpr int MAP_DRAWING_OPAQUE = 255;
constexpr TColor UNSEEN_GROUND{0, 0, 0};
// What a map-image pixel that nothing covers shows: a colour no picture uses, so a gap is plain to see.
constexpr TColor MAP_IMAGE_BACKGROUND{255, 255, 0};
constexpr TRect MAP_DRAWING_MAP_IMAGE{0, 0, MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT};

int FieldIndex(int rx, int ry) { return rx * MAPSIZE_Y + ry; }

bool HasFlag(const TObject& Object, int Flag) { return Object.Type != EMPTY_ITEM && GetObjectFlag(Object.Type, Flag); }

// A pattern size of 0 (which the data file allows) shows the first pattern rather than dividing by zero.
int PatternOf(int Coordinate, int Size) { return Size > 0 ? Coordinate % Size + 1 : 1; }

TFieldObjects FieldObjects(int rx, int ry, int rz) {
    TFieldObjects Field;
    for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM && Field.Count < OBJECTS_PER_POINT;
         Object = GetNextMapObject())
        Field.Objects[Field.Count++] = Object;
    return Field;
}

void ObjectDisplacement(int Type, int& DX, int& DY) {
    const bool Displaced = GetObjectFlag(Type, MAP_DRAWING_FLAG_DISPLACED);
    DX = Displaced ? GetObjectDisplacementX(Type) : 0;
    DY = Displaced ? GetObjectDisplacementY(Type) : 0;
}

void OutfitDisplacement(int Outfit, int& DX, int& DY) {
    const bool Displaced = GetOutfitFlag(Outfit, MAP_DRAWING_FLAG_DISPLACED);
    DX = Displaced ? GetOutfitDisplacementX(Outfit) : 0;
    DY = Displaced ? GetOutfitDisplacementY(Outfit) : 0;
}

// A creature a field draws, with its offset from the field and its displacement.
struct TCollectedCreature {
    TCreature* Creature = nullptr;
    int PX = 0, PY = 0;
    int DX = 0, DY = 0;
};

// False for a creature that is not drawn at all: an invisible monster.
bool CreatureDisplacement(const TCreature& Creature, int& DX, int& DY) {
    DX = DY = 0;
    if (Creature.OutfitType != 0) {
        OutfitDisplacement(Creature.MountType != 0 ? Creature.MountType : Creature.OutfitType, DX, DY);
        return true;
    }
    if (Creature.OutfitData[0] != 0) {
        ObjectDisplacement(Creature.OutfitData[0], DX, DY);
        return true;
    }
    if (Creature.CreatureID >= FIRST_MONSTER_ID) return false;
    constexpr int INVISIBLE_DISPLACEMENT = 8;
    DX = DY = INVISIBLE_DISPLACEMENT;
    return true;
}

// Ascending by true vertical position, then from the west; an earlier entry stays first on a tie.
void SortCreatures(TCollectedCreature* Creatures, int Count) {
    for (int i = 0; i < Count - 1; ++i) {
        int Lowest = i;
        for (int j = i + 1; j < Count; ++j) {
            const TCollectedCreature& A = Creatures[j];
            const TCollectedCreature& B = Creatures[Lowest];
            if (A.PY + A.DY < B.PY + B.DY || (A.PY + A.DY == B.PY + B.DY && A.PX + A.DX < B.PX + B.DX)) Lowest = j;
        }
        if (Lowest != i) std::swap(Creatures[i], Creatures[Lowest]);
    }
}

// How far the drawing of an object got, for the report of a failure inside it.
struct TObjectDrawingState {
    int Step = 0;
    int Type = 0;
    int AbsX = 0, AbsY = 0, AbsZ = 0;
    int PatternX = 0, PatternY = 0, PatternZ = 0;
    int Phase = 0;
    int DX = 0, DY = 0;
    int Width = 0, Height = 0, Layers = 0;
    int X = 0, Y = 0, Layer = 0;
    std::uint32_t Sprite = 0;

    std::string text() const {
        std::ostringstream Text;
        Text << "exception occurred (Debug: " << Step << " Type: " << Type << " Coord: " << AbsX << "/" << AbsY << "/"
             << AbsZ << " PX: " << PatternX << " PY: " << PatternY << " PZ: " << PatternZ << " Ph: " << Phase
             << " DX: " << DX << " DY: " << DY << " W: " << Width << " H: " << Height << " L: " << Layers << " X: " << X
             << " Y: " << Y << " L: " << Layer << " S: " << Sprite << ")";
        return Text.str();
    }
};

}  // namespace

int ObjectsDrawnInFrame = 0;

void CMapWindow::draw(int Surface, int X, int Y) try {
    CSurface* Engine = GetCurrentSurface();
    TCreature* Player = GetCreature(GetPlayerID());
    // Between the game screen's start and the player's record, nothing of the world can be placed yet.
    if (Player == nullptr) {
        Engine->fillRectangle(Surface, X, Y, Width, Height, UNSEEN_GROUND.R, UNSEEN_GROUND.G, UNSEEN_GROUND.B,
                              MAP_DRAWING_OPAQUE);
        CGUIComposite::draw(Surface, X, Y);
        return;
    }
    // What the map view shows by the clock is watched apart from the panels around it: while only the view is due,
    // a frame draws only the view. Its children and whatever stands over it are drawn by the rest.
    if (Surface == SCREEN_SURFACE) BeginAreaClockWatch(X, Y, Width, Height);
    // The animations drawn name their next phase change themselves.
    CurrentFrameTime = GetPictureMilliseconds();
    ObjectsDrawnInFrame = 0;
    UpdateEffects(true, false, false);
    const bool LightOn = Preferences.LightEffects && Engine->supportsLightEffects();
    MoveMissiles();
    ScrollX = Player->getWalkOffsetX() + MAP_DRAWING_FIELD;
    ScrollY = Player->getWalkOffsetY() + MAP_DRAWING_FIELD;
    Engine->clear(TEMP_SURFACE, MAP_IMAGE_BACKGROUND, MAP_DRAWING_OPAQUE);
    const int K = GetMapFloorOffset();
    HighestFloor = MAPSIZE_Z - 1;
    cutAwayUpperFloors(K);
    findFirstVisibleFloors();
    NumberOfCreatureLabels = 0;
    NumberOfTextLabels = 0;
    GetMapCenter(CenterX, CenterY, CenterZ);
    ShownImage = shownImagePart();
    resetFieldCacheForFrame();
    GatheredFloor = -1;
    for (int n = 0; n <= HighestFloor; ++n) {
        if (n != 0 && n == K) dimLightMap();
        applyFloorAmbientLight(n, K);
        gatherFloorObjects(n);
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                drawField(rx * MAP_DRAWING_FIELD - ScrollX, ry * MAP_DRAWING_FIELD - ScrollY, rx, ry, n, false);
    }
    // Past the frame the map may change.
    GatheredFloor = -1;
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) flushField(rx, ry);
    if (LightOn) drawLightQuads();
    copyMapImage(Surface, X, Y);
    drawCreatureLabels(Surface, X, Y);
    drawTalkAndTexts(Surface, X, Y);
    AddMapFrameStatistics(ObjectsDrawnInFrame);
    if (Surface == SCREEN_SURFACE) EndAreaClockWatch();
    CGUIComposite::draw(Surface, X, Y);
}
PASS_ON(Surface)

// The floors above the player go as soon as something on them would cover the player or a field beside it.
void CMapWindow::cutAwayUpperFloors(int K) {
    for (int j = MAP_CENTER_RX - 1; j <= MAP_CENTER_RX + 1; ++j)
        for (int k = MAP_CENTER_RY - 1; k <= MAP_CENTER_RY + 1; ++k) {
            if (j != MAP_CENTER_RX && k != MAP_CENTER_RY) continue;
            if (!FieldLacksFlag14(j, k, K)) continue;
            for (int l = K + 1; l < MAPSIZE_Z; ++l) {
                const int d = l - K;
                if (j - d < 0 || k - d < 0) break;
                if (l - 1 >= HighestFloor) continue;
                const TObject Above = GetFirstMapObject(j - d, k - d, l);
                if (HasFlag(Above, BANK) && !HasFlag(Above, MAP_DRAWING_FLAG_SEE_THROUGH)) HighestFloor = l - 1;
                const TObject Over = GetFirstMapObject(j, k, l);
                if (HighestFloor > l - 1 && (HasFlag(Over, BANK) || HasFlag(Over, FLAG_BOTTOM)) &&
                    !HasFlag(Over, MAP_DRAWING_FLAG_SEE_THROUGH))
                    HighestFloor = l - 1;
            }
        }
}

void CMapWindow::findFirstVisibleFloors() {
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            int& First = FirstVisibleFloor[FieldIndex(rx, ry)];
            First = 0;
            for (int n = HighestFloor; n >= 1; --n)
                if (HasFlag(GetFirstMapObject(rx, ry, n), FLAG_OPAQUE)) {
                    First = n;
                    break;
                }
        }
}

void CMapWindow::copyMapImage(int Surface, int X, int Y) {
    CSurface* Engine = GetCurrentSurface();
    OneToOne = Preferences.NoStretching == 1;
    CropX = CropY = 0;
    if (!OneToOne) {
        Engine->stretchRectangle(Surface, {X, Y, Width, Height}, TEMP_SURFACE, MAP_DRAWING_MAP_IMAGE);
        return;
    }
    CHECK_AS(Width <= MAP_IMAGE_WIDTH, "getWidth()<=MAP_WIDTH*32", Width);
    CHECK_AS(Height <= MAP_IMAGE_HEIGHT, "getHeight()<=MAP_HEIGHT*32", Height);
    const TRect Shown = shownImagePart();
    CropX = Shown.x;
    CropY = Shown.y;
    Engine->copyRectangle(Surface, X, Y, TEMP_SURFACE, Shown);
}

TRect CMapWindow::shownImagePart() const {
    if (Preferences.NoStretching != 1 || Width > MAP_IMAGE_WIDTH || Height > MAP_IMAGE_HEIGHT)
        return MAP_DRAWING_MAP_IMAGE;
    return {(MAP_IMAGE_WIDTH - Width) / 2, (MAP_IMAGE_HEIGHT - Height) / 2, Width, Height};
}

void CMapWindow::mapImageToWindow(int px, int py, int& wx, int& wy) const {
    wx = OneToOne ? px - CropX : px * Width / MAP_IMAGE_WIDTH;
    wy = OneToOne ? py - CropY : py * Height / MAP_IMAGE_HEIGHT;
}

void CMapWindow::drawField(int x, int y, int rx, int ry, int rz, bool SecondPass) try {
    int AbsX = rx, AbsY = ry, AbsZ = rz;
    WindowToAbsolute(AbsX, AbsY, AbsZ);
    TFieldObjects Field;
    if (rz == GatheredFloor) {
        // A copy: drawing an object animates it.
        const TFieldObjects& Gathered = FloorObjects[FieldIndex(rx, ry)];
        for (; Field.Count < Gathered.Count; ++Field.Count) Field.Objects[Field.Count] = Gathered.Objects[Field.Count];
    } else {
        Field = FieldObjects(rx, ry, rz);
    }
    if (!SecondPass && rz == 0 && (Field.Count == 0 || !HasFlag(Field.Objects[0], FLAG_OPAQUE)) &&
        FirstVisibleFloor[FieldIndex(rx, ry)] == 0)
        drawSpriteAt(x, y, 0, false, BLANK_TILE);

    int E = 0;
    TObject* Top = nullptr;
    bool RedrawNeighbours = false;
    for (int i = 0; i < Field.Count; ++i) {
        TObject& Object = Field.Objects[i];
        const bool IsCreature = Object.Type == CREATURE;
        if (!SecondPass && !IsCreature && GetObjectFlag(Object.Type, LIGHT)) {
            int DX = 0, DY = 0;
            ObjectDisplacement(Object.Type, DX, DY);
            const TColor Colour = TColor::fromIndex(GetObjectLightColour(Object.Type));
            addLightSource(x - E - DX + 16, y - E - DY + 16, rz, GetObjectLightBrightness(Object.Type), Colour.R,
                           Colour.G, Colour.B);
        }
        if (!IsCreature && GetObjectFlag(Object.Type, FLAG_TOP)) {
            Top = &Object;
        } else if (!IsCreature && !SecondPass) {
            drawObject(x - E, y - E, rz, Object, AbsX, AbsY, AbsZ);
            if (GetObjectFlag(Object.Type, FLAG_OVERLAPS_NEIGHBOURS)) RedrawNeighbours = true;
        }
        if (GetObjectFlag(Object.Type, HEIGHT)) E = std::min(E + GetObjectElevation(Object.Type), MAX_ELEVATION);
    }

    // Their creatures and effects must lie above this field's object that reaches into them.
    if (RedrawNeighbours) {
        if (rx >= 1 && ry >= 1) drawField(x - MAP_DRAWING_FIELD, y - MAP_DRAWING_FIELD, rx - 1, ry - 1, rz, true);
        if (rx >= 1) drawField(x - MAP_DRAWING_FIELD, y, rx - 1, ry, rz, true);
        if (ry >= 1) drawField(x, y - MAP_DRAWING_FIELD, rx, ry - 1, rz, true);
    }
    drawFieldCreatures(x, y, rx, ry, rz, E, SecondPass);
    drawFieldEffects(x, y, rx, ry, rz, E, SecondPass);
    if (Top != nullptr) drawObject(x, y, rz, *Top, AbsX, AbsY, AbsZ);
}
PASS_ON(rx, ry)

void CMapWindow::gatherFloorObjects(int rz) {
    FloorCreatures.clear();
    GatheredFloor = rz;
    for (int Field = 0; Field < MAPSIZE_X * MAPSIZE_Y; ++Field) {
        FloorCreatureStart[Field] = static_cast<int>(FloorCreatures.size());
        TFieldObjects& Objects = FloorObjects[Field];
        const int Before = Objects.Count;
        Objects.Count = 0;
        for (TObject Object = GetFirstMapObject(Field / MAPSIZE_Y, Field % MAPSIZE_Y, rz);
             Object.Type != EMPTY_ITEM && Objects.Count < OBJECTS_PER_POINT; Object = GetNextMapObject())
            Objects.Objects[Objects.Count++] = Object;
        // Objects gone from the field hold no animation.
        for (int i = Objects.Count; i < Before; ++i) Objects.Objects[i] = TObject();
        // A field never offers more creatures than one field draws.
        int Held = 0;
        for (int i = 0; i < Objects.Count && Held < CREATURES_PER_FIELD; ++i)
            if (Objects.Objects[i].Type == CREATURE) {
                FloorCreatures.push_back(static_cast<std::uint32_t>(Objects.Objects[i].Data));
                ++Held;
            }
    }
    FloorCreatureStart[MAPSIZE_X * MAPSIZE_Y] = static_cast<int>(FloorCreatures.size());
}

// Each creature is drawn by the field that holds the bottom-right corner of its cell, so that it lies above
// everything to its left and above it.
void CMapWindow::drawFieldCreatures(int x, int y, int rx, int ry, int rz, int E, bool SecondPass) {
    // Most floors hold no creature at all.
    if (FloorCreatures.empty()) return;
    TCollectedCreature Creatures[CREATURES_PER_FIELD];
    int Count = 0;
    // Only the creatures this field draws count against its limit: a crowd beside it must not hide its own.
    for (int cx = std::max(rx - 1, 0); cx <= std::min(rx + 1, MAPSIZE_X - 1); ++cx)
        for (int cy = std::max(ry - 1, 0); cy <= std::min(ry + 1, MAPSIZE_Y - 1); ++cy) {
            const int Field = FieldIndex(cx, cy);
            for (int i = FloorCreatureStart[Field]; i < FloorCreatureStart[Field + 1] && Count < CREATURES_PER_FIELD;
                 ++i) {
                TCollectedCreature Entry;
                Entry.Creature = GetCreature(FloorCreatures[i]);
                if (Entry.Creature == nullptr) continue;
                if (!CreatureDisplacement(*Entry.Creature, Entry.DX, Entry.DY)) continue;
                Entry.PX = Entry.Creature->getWalkOffsetX() + (cx - rx) * MAP_DRAWING_FIELD - Entry.DX;
                Entry.PY = Entry.Creature->getWalkOffsetY() + (cy - ry) * MAP_DRAWING_FIELD - Entry.DY;
                if (In(Entry.PX, -(MAP_DRAWING_FIELD - 1), 0) && In(Entry.PY, -(MAP_DRAWING_FIELD - 1), 0))
                    Creatures[Count++] = Entry;
            }
        }
    SortCreatures(Creatures, Count);
    for (int i = 0; i < Count; ++i) {
        const TCollectedCreature& Entry = Creatures[i];
        drawCreature(x - E + Entry.PX, y - E + Entry.PY, Entry.DX, Entry.DY, rz, Entry.Creature, SecondPass);
    }
}

void CMapWindow::drawObject(int x, int y, int rz, TObject& Object, int AbsX, int AbsY, int AbsZ) {
    TObjectDrawingState State;
    try {
        const int Type = Object.Type;
        State.Type = Type;
        State.AbsX = AbsX, State.AbsY = AbsY, State.AbsZ = AbsZ;
        CHECK_AS(Type != EMPTY_ITEM, "Obj.Type!=0");
        ++ObjectsDrawnInFrame;
        State.Step = 1;
        State.PatternX = PatternOf(AbsX, GetObjectPatternWidth(Type));
        State.PatternY = PatternOf(AbsY, GetObjectPatternHeight(Type));
        State.PatternZ = PatternOf(AbsZ, GetObjectPatternDepth(Type));
        State.Step = 2;
        // The next phase of an object none of whose pieces shows would change nothing on the screen: the time it
        // names counts only once a piece turns out to show.
        const std::int64_t Held = HoldPictureChanges();
        bool Shown = false;
        Object.animate(CurrentFrameTime);
        State.Phase = Object.Animation ? Object.Animation->getPhase() : 1;
        State.Step = 3;
        if (GetObjectFlag(Type, CUMULATIVE)) GetCumulativePattern(Object, State.PatternX, State.PatternY);
        if (GetObjectFlag(Type, LIQUIDPOOL) || GetObjectFlag(Type, LIQUIDCONTAINER))
            GetLiquidPattern(Object, State.PatternX, State.PatternY);
        if (GetObjectFlag(Type, HANG)) GetHangPattern(Object, State.PatternX, State.PatternY);
        State.Step = 4;
        ObjectDisplacement(Type, State.DX, State.DY);
        // An animated object changes from frame to frame: caching its field would only cost.
        const bool Changing = GetObjectPhases(Type) > 1;
        State.Width = GetObjectWidth(Type);
        State.Height = GetObjectHeight(Type);
        State.Layers = GetObjectLayers(Type);
        State.Step = 5;
        for (State.X = 1; State.X <= State.Width; ++State.X)
            for (State.Y = 1; State.Y <= State.Height; ++State.Y)
                for (State.Layer = 1; State.Layer <= State.Layers; ++State.Layer) {
                    State.Sprite = GetObjectSpriteID(Type, State.X, State.Y, State.Layer, State.PatternX,
                                                     State.PatternY, State.PatternZ, State.Phase);
                    if (State.Sprite == 0) continue;
                    Shown = drawSpriteAt(x - (State.X - 1) * MAP_DRAWING_FIELD - State.DX,
                                         y - (State.Y - 1) * MAP_DRAWING_FIELD - State.DY, rz, Changing,
                                         static_cast<int>(State.Sprite)) ||
                            Shown;
                }
        ReleasePictureChanges(Held, Shown);
        State.Step = 6;
        if (Object.HasMark) {
            flushField(x / MAP_DRAWING_FIELD + 1, y / MAP_DRAWING_FIELD + 1);
            GetCurrentSurface()->drawFrameClipped(TEMP_SURFACE,
                                                  {x - State.DX, y - State.DY, MAP_DRAWING_FIELD, MAP_DRAWING_FIELD}, 1,
                                                  Object.MarkColor, MAP_DRAWING_MAP_IMAGE);
        }
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Error) {
        throw TMyException(__FILE__, __LINE__, State.text(), "", 0, "", 0, Error);
    } catch (const std::exception& Error) {
        throw TMyException(__FILE__, __LINE__, State.text(), "", 0, "", 0, std::string(Error.what()));
    }
}
