/*
 * Works out a light colour for each field of the map window and draws the result as a grid of
 * quads over TEMP_SURFACE. All steps share LightMap, one colour per field at rx * MAPSIZE_Y + ry.
 * Ambient light replaces a field's entry, while light sources can only raise it, so the sources of
 * a floor have to be added after its ambient light. Higher floors overwrite lower ones just where
 * they have ground, which lets light from beneath remain visible elsewhere.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "graphics/surface.h"
#include "mapview/map_window.h"
#include "world/light.h"
#include "world/map_queries.h"
#include "world/object_types.h"

namespace {

constexpr int LIGHT_MAP_FIELD_SIZE = 32;
constexpr int SURFACE_FLOOR = 7;
// Absolute floor 8 lies right under the surface: daylight falls into it through translucent surface fields.
constexpr int FIRST_FLOOR_BELOW = 8;
constexpr int MAXIMUM_BASIC_BRIGHTNESS = 128;
// The light that is left in full darkness takes this colour on and above the surface, and white below.
constexpr TColor NIGHT_BASE(200, 200, 255);
constexpr TColor UNDERGROUND_BASE(255, 255, 255);
// One quad more than fields in each direction, because the quads' corners lie on the field centres
// and the outer ones reach past the window.
constexpr int QUAD_COLUMNS = MAPSIZE_X + 1;
constexpr int QUAD_ROWS = MAPSIZE_Y + 1;
constexpr int QUADS = QUAD_COLUMNS * QUAD_ROWS;

int Clamped(int Value, int Low, int High) {
    Clamp(Value, Low, High);
    return Value;
}

TColor FourFifths(TColor Light) { return {Light.R * 4 / 5, Light.G * 4 / 5, Light.B * 4 / 5}; }

TColor Brighter(TColor A, TColor B) { return {std::max(A.R, B.R), std::max(A.G, B.G), std::max(A.B, B.B)}; }

// Whether the field's bottom object on floor rz is a ground; a failure names the light source and the field.
bool HasGround(int fx, int fy, int rz, int ax, int ay) {
    const TObject Bottom = GetMapObject(fx, fy, rz, 0);
    if (Bottom.Type == EMPTY_ITEM) return false;
    try {
        return GetObjectFlag(Bottom.Type, BANK);
    } catch (const TMyException& Inner) {
        const std::string Text = "failed to get object flag from type " + std::to_string(Bottom.Type) + " (" +
                                 std::to_string(ax) + "," + std::to_string(ay) + "," + std::to_string(rz) + "->" +
                                 std::to_string(fx) + "," + std::to_string(fy) + "," + std::to_string(rz) + ")";
        throw TMyException(__FILE__, __LINE__, Text, "", 0, "", 0, Inner);
    }
}

bool FirstObjectIsGround(int rx, int ry, int rz) {
    const TObject First = GetFirstMapObject(rx, ry, rz);
    return First.Type != EMPTY_ITEM && GetObjectFlag(First.Type, BANK);
}

}  // namespace

// Replaces the field's light by the ambient colour at Level plus a dark part set by the basic
// brightness. At level 0 and basic brightness 128, the surface gets (100, 100, 128); at level 255
// with full red, the dark part is 0.
void CMapWindow::setAmbientFieldLight(int rx, int ry, int Level) {
    const int L = Clamped(Level, 0, 255);
    const int B = Clamped(Preferences.BasicBrightness, 0, MAXIMUM_BASIC_BRIGHTNESS);
    const TColor Ambient = AmbienteActualColor;
    const TColor Base = CenterZ <= SURFACE_FLOOR ? NIGHT_BASE : UNDERGROUND_BASE;
    const int cR = L * Ambient.R / 255, cG = L * Ambient.G / 255, cB = L * Ambient.B / 255;
    // The dark part of every channel shrinks with the red part of the ambient light.
    const int mR = Base.R * B / 255 * (255 - cR) / 255;
    const int mG = Base.G * B / 255 * (255 - cR) / 255;
    const int mB = Base.B * B / 255 * (255 - cR) / 255;
    // The sum can pass 255, as the dark part follows red alone: ambient light without red but with
    // full blue at level 255 and brightness 128 gives 255 + 128 in blue.
    LightMap[rx * MAPSIZE_Y + ry] = {Clamped(cR + mR, 0, 255), Clamped(cG + mG, 0, 255), Clamped(cB + mB, 0, 255)};
}

// px and py are pixels of the map image, Radius counts fields. The square reaches Radius - 1
// fields to each side, so radius 3 covers at most 5 x 5 fields.
void CMapWindow::addLightSource(int px, int py, int rz, int Radius, int R, int G, int B) {
    if (Radius <= 0) return;
    const int ax = px + ScrollX, ay = py + ScrollY;
    const int cx = ax / LIGHT_MAP_FIELD_SIZE, cy = ay / LIGHT_MAP_FIELD_SIZE;
    for (int fx = cx - Radius + 1; fx <= cx + Radius - 1; ++fx) {
        if (!In(fx, 0, MAPSIZE_X - 1)) continue;
        for (int fy = cy - Radius + 1; fy <= cy + Radius - 1; ++fy) {
            if (!In(fy, 0, MAPSIZE_Y - 1)) continue;
            // Measured from the source to the centre of the field, hence the added half field.
            const int DistX = fx * LIGHT_MAP_FIELD_SIZE - ax + LIGHT_MAP_FIELD_SIZE / 2,
                      DistY = fy * LIGHT_MAP_FIELD_SIZE - ay + LIGHT_MAP_FIELD_SIZE / 2;
            const int Dist = static_cast<int>(std::sqrt(static_cast<float>(DistX * DistX + DistY * DistY)));
            const int I = Radius * LIGHT_MAP_FIELD_SIZE - Dist;
            // The light falls off evenly with the distance. A source of radius 3 and R 255 at a
            // field's centre gives 255 * 96 / 160 = 153 there, and 255 * 6 / 160 = 9 two fields
            // off diagonally. With larger radii the corners of the square get a negative I, which
            // the clamping turns into 0.
            TColor Light(R * I / 160, G * I / 160, B * I / 160);
            // Dimmed before the clamping, so a strong light loses less: 306 becomes 244, not 204.
            if (!HasGround(fx, fy, rz, ax, ay)) Light = FourFifths(Light);
            Light = {Clamped(Light.R, 0, 255), Clamped(Light.G, 0, 255), Clamped(Light.B, 0, 255)};
            TColor& Field = LightMap[fx * MAPSIZE_Y + fy];
            // The stronger value wins in each channel. Overlapping sources do not add up, and
            // their order makes no difference.
            Field = Brighter(Field, Light);
        }
    }
}

// Coordinates outside the window take the nearest edge field; drawLightQuads relies on this for
// column -1 and column MAPSIZE_X.
TColor CMapWindow::getFieldLight(int x, int y) {
    return LightMap[Clamped(x, 0, MAPSIZE_X - 1) * MAPSIZE_Y + Clamped(y, 0, MAPSIZE_Y - 1)];
}

// The mean of the three channels, or 255 for full light when light effects are switched off or the
// surface cannot do them.
int CMapWindow::getFieldBrightness(int rx, int ry) {
    if (!Preferences.LightEffects || !GetCurrentSurface()->supportsLightEffects()) return 255;
    const TColor Light = getFieldLight(rx, ry);
    return (Light.R + Light.G + Light.B) / 3;
}

// Rounds down at each call, so repeated dimming takes 255 to 204 and then to 163.
void CMapWindow::dimLightMap() {
    for (TColor& Light : LightMap) Light = FourFifths(Light);
}

void CMapWindow::applyFloorAmbientLight(int n, int K) try {
    // With the centre below the surface no daylight counts, and the fields start from the basic
    // brightness alone.
    const int Level = CenterZ > SURFACE_FLOOR ? 0 : GetAmbientBrightness();
    // The relative floor that is absolute floor 8, floor n being absolute floor CenterZ + K - n.
    // For CenterZ 9 and K 2 it is 3.
    const int DaylightFloor = CenterZ + K - FIRST_FLOOR_BELOW;
    for (int rx = 0; rx < MAPSIZE_X; ++rx) {
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            // Floor 0 sets each field and so clears out the previous frame's light. A higher floor
            // without ground leaves the light beneath as it is.
            if (n == 0 || FirstObjectIsGround(rx, ry, n)) {
                // Kept before the call below overwrites it, for the mix under a translucent
                // ground.
                const TColor Old = LightMap[rx * MAPSIZE_Y + ry];
                setAmbientFieldLight(rx, ry, Level);
                // A translucent ground lets four fifths of the light beneath through.
                if (n > 0 && FieldHasFlag24(rx, ry, n))
                    LightMap[rx * MAPSIZE_Y + ry] = Brighter(LightMap[rx * MAPSIZE_Y + ry], FourFifths(Old));
            }
            // The translucent field is looked for one floor up and one column and row back, so the
            // first column and row and the top floor have nothing to ask. This replaces the level
            // set above; an ambient brightness of 0 gives -1, which is clamped to 0.
            if (n == DaylightFloor && n < MAPSIZE_Z - 1 && rx > 0 && ry > 0 && FieldHasFlag24(rx - 1, ry - 1, n + 1))
                setAmbientFieldLight(rx, ry, GetAmbientBrightness() - 1);
        }
    }
}
PASS_ON(n, K)

void CMapWindow::drawLightQuads() {
    TRect Rects[QUADS];
    TColor Corners[QUADS * 4];
    for (int i = 0; i < QUAD_ROWS; ++i) {
        for (int j = 0; j < QUAD_COLUMNS; ++j) {
            const int Quad = i * QUAD_COLUMNS + j;
            // Shifted by half a field, quad j runs from the centre of field j - 1 to the centre of
            // field j. Its corners go in the order top left, top right, bottom left, bottom right,
            // each with the light of the field whose centre it marks.
            Rects[Quad] = {j * LIGHT_MAP_FIELD_SIZE - ScrollX - LIGHT_MAP_FIELD_SIZE / 2,
                           i * LIGHT_MAP_FIELD_SIZE - ScrollY - LIGHT_MAP_FIELD_SIZE / 2, LIGHT_MAP_FIELD_SIZE,
                           LIGHT_MAP_FIELD_SIZE};
            Corners[Quad * 4] = getFieldLight(j - 1, i - 1);
            Corners[Quad * 4 + 1] = getFieldLight(j, i - 1);
            Corners[Quad * 4 + 2] = getFieldLight(j - 1, i);
            Corners[Quad * 4 + 3] = getFieldLight(j, i);
        }
    }
    GetCurrentSurface()->drawLightQuads(TEMP_SURFACE, QUADS, Rects, Corners);
}
