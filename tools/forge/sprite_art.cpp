/*
 * Paints the sprites of the demo data set in code, with no picture files read. DemoSprites sizes
 * the result by the highest sprite number in use, then hands each frame group to PaintGroup
 * together with a painter for its kind. PaintGroup describes one picture after another in a TArt,
 * and the painter passes it through ItemArt, OutfitArt, EffectArt or MissileArt to the function
 * that draws that number. The finished picture is cut into tiles, stored from FirstSprite onwards,
 * so the order of PaintGroup's loops decides which number a tile gets. Noise is called with fixed
 * seeds, which ties a picture to its number and its TArt.
 */
#include "tools/forge/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "tools/forge/demo_types.h"

namespace {

// Side of one sprite in pixels. Larger pictures such as Oak or LampPost are whole multiples of it,
// because PaintGroup cuts them into squares of this size.
constexpr int TILE = 32;
constexpr double PI = 3.14159265358979;

constexpr TPixel OUTLINE{24, 20, 18};
constexpr TPixel WOOD{140, 92, 50};
constexpr TPixel DARK_WOOD{96, 60, 32};
constexpr TPixel METAL{176, 180, 190};
constexpr TPixel GOLD{232, 188, 48};
constexpr TPixel SKIN{236, 188, 150};
constexpr TPixel FLAME{255, 170, 40};
constexpr TPixel FLAME_CORE{255, 240, 150};

// The mask colours that pick the outfit colour of a part: head, body, legs, feet.
constexpr TPixel MASK_HEAD{255, 255, 0};
constexpr TPixel MASK_BODY{255, 0, 0};
constexpr TPixel MASK_LEGS{0, 255, 0};
constexpr TPixel MASK_FEET{0, 0, 255};

// Look directions in pattern order.
enum : int { NORTH = 0, EAST = 1, SOUTH = 2, WEST = 3 };

// What one picture of a frame group shows; all counts from 0.
struct TArt {
    // PaintGroup fills this struct by position, so the order of the fields must stay in step with
    // the braces there.
    int Layer = 0;
    int PatternX = 0;
    int PatternY = 0;
    int Phase = 0;
    int Phases = 1;
    // Person, Mole and Ogre move just when this is 1. In other groups they stand still whatever
    // Phase says, while Slime and Wisp change with Phase in any group.
    int Group = 0;
};

template <typename T>
bool In(T Value, T Low, T High) {
    // Both ends belong to the range.
    return Low <= Value && Value <= High;
}

// Noise around a base colour: Spread percent up and down.
TPixel Grain(TPixel Base, int X, int Y, int Seed, int Spread) {
    // The percentage runs from 100 - Spread upwards with the noise. With Spread 10, noise 0 gives
    // 90, noise 128 gives 90 + 2560 / 255 = 100, and noise 255 gives 110. The division comes last,
    // since dividing the noise by 255 first would round nearly all values down to 0.
    return Shade(Base, 100 - Spread + Noise(X, Y, Seed) * 2 * Spread / 255);
}

// Sets each pixel of the image, so no transparent spot is left. It has to run before any detail,
// which it would paint over.
void Texture(TImage& Image, TPixel Base, int Seed, int Spread) {
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) Image.set(X, Y, Grain(Base, X, Y, Seed, Spread));
}

TImage Grass(const TArt& Art) {
    TImage Image(TILE, TILE);
    // Gives each tile of a two by two pattern its own seed, 10 to 13, so neighbouring tiles
    // differ. In a wider pattern seeds would repeat: (2, 0) and (0, 1) both give 12.
    const int Seed = 10 + Art.PatternX + 2 * Art.PatternY;
    Texture(Image, {70, 142, 56}, Seed, 10);
    // Twenty-two blades of two pixels each, about a third of them light. The second argument of
    // Noise keeps position and colour independent of each other for the same blade.
    for (int Blade = 0; Blade < 22; ++Blade) {
        const int X = Noise(Blade, 1, Seed) % TILE, Y = Noise(Blade, 2, Seed) % TILE;
        const bool Light = Noise(Blade, 3, Seed) % 3 == 0;
        const TPixel Colour = Light ? TPixel{120, 186, 80} : TPixel{44, 104, 38};
        Image.set(X, Y, Colour);
        // The tip leans right for odd blades and left for even ones. It can land on column -1 or
        // 32 or on row -1, so this relies on set accepting places outside the picture.
        Image.set(X + (Blade % 2 ? 1 : -1), Y - 1, Colour);
    }
    return Image;
}

TImage StoneFloor() {
    TImage Image(TILE, TILE);
    Texture(Image, {150, 144, 132}, 20, 7);
    for (int Y = 0; Y < TILE; ++Y)
        for (int X = 0; X < TILE; ++X) {
            // Slabs are 16 pixels square and the lower row is moved by half a slab: joints stand
            // at columns 0 and 16 above, 8 and 24 below. As 32 is a multiple of 16, the joints
            // carry on across the border to the next tile.
            const int ShiftedX = (Y / 16) % 2 ? (X + 8) % TILE : X;
            // Joints are tested before the light edge beside them, so where a joint crosses such
            // an edge the joint wins.
            if (Y % 16 == 0 || ShiftedX % 16 == 0)
                Image.set(X, Y, {104, 98, 90});
            else if (Y % 16 == 1 || ShiftedX % 16 == 1)
                Image.set(X, Y, Shade(Image.at(X, Y), 112));
        }
    return Image;
}

// Rows of shingles, each row overlapping the one below by a shadow line.
TImage Roof() {
    TImage Image(TILE, TILE);
    Texture(Image, {156, 70, 44}, 40, 8);
    for (int Y = 0; Y < TILE; ++Y)
        for (int X = 0; X < TILE; ++X) {
            // Shingles are 8 pixels wide and alternate rows move by 4, which puts the side edges
            // at columns 0, 8, 16 and 24 or at 4, 12, 20 and 28. The shadow row is tested first
            // and therefore runs unbroken across these edges.
            const int ShiftedX = (Y / 8) % 2 ? (X + 4) % TILE : X;
            if (Y % 8 == 7)
                Image.set(X, Y, {82, 34, 22});
            else if (ShiftedX % 8 == 0)
                Image.set(X, Y, Shade(Image.at(X, Y), 80));
            else if (Y % 8 == 0)
                Image.set(X, Y, Shade(Image.at(X, Y), 118));
        }
    return Image;
}

TImage Water(const TArt& Art) {
    TImage Image(TILE, TILE);
    Texture(Image, {42, 96, 176}, 30, 6);
    for (int Y = 0; Y < TILE; ++Y)
        for (int X = 0; X < TILE; ++X) {
            // Waves are computed in coordinates that run on across the pattern, so they cross tile
            // borders without a step. Moving 64 pixels either way adds whole turns to both sines,
            // so a pattern of two by two tiles repeats seamlessly.
            const int WorldX = X + TILE * Art.PatternX, WorldY = Y + TILE * Art.PatternY;
            // Each phase moves both waves by 8 of 64 parts, so eight phases close the loop. The
            // sum peaks at 1.6 at most, and only crests above 0.9 and 1.2 are lightened; the rest
            // keeps the texture.
            const double Wave = std::sin(2 * PI * (WorldX + 2 * WorldY + 8 * Art.Phase) / 64.0) +
                                0.6 * std::sin(2 * PI * (3 * WorldX - WorldY - 8 * Art.Phase) / 64.0);
            if (Wave > 1.2)
                Image.set(X, Y, {120, 170, 230});
            else if (Wave > 0.9)
                Image.set(X, Y, {74, 132, 206});
        }
    return Image;
}

TImage Sand(const TArt& Art) {
    TImage Image(TILE, TILE);
    const int Seed = 40 + Art.PatternX + 2 * Art.PatternY;
    Texture(Image, {214, 192, 134}, Seed, 6);
    // Inside this loop Grain is the counter and hides the function of the same name, so the dark
    // specks are set in a plain colour.
    for (int Grain = 0; Grain < 30; ++Grain)
        Image.set(Noise(Grain, 1, Seed) % TILE, Noise(Grain, 2, Seed) % TILE, {176, 150, 98});
    return Image;
}

// A ragged strip of sand along the edge the pattern names.
TImage SandBorder(const TArt& Art) {
    TImage Image(TILE, TILE);
    for (int Along = 0; Along < TILE; ++Along) {
        // Dividing Along by 3 keeps the depth the same for three pixels in a row, which makes the
        // edge ragged in small steps instead of pixel by pixel. Depth lies between 5 and 8.
        const int Depth = 5 + Noise(Along / 3, Art.PatternX, 50) % 4;
        for (int In = 0; In < Depth; ++In) {
            // The starting values serve NORTH, the top edge. The lines below turn the strip to the
            // other edges: at EAST, Along 10 and In 0 become column 31, row 10. Pixels deeper than
            // Depth are never set, so the ground below can show through.
            int X = Along, Y = In;
            if (Art.PatternX == EAST) X = TILE - 1 - In, Y = Along;
            if (Art.PatternX == SOUTH) Y = TILE - 1 - In;
            if (Art.PatternX == WEST) X = In, Y = Along;
            Image.set(X, Y, Grain({214, 192, 134}, X, Y, 51, 6));
        }
    }
    return Image;
}

// Fills a rectangle with courses 8 pixels high, whose last row is mortar. Courses count from Top,
// but columns count from the image's left side, so two walls drawn from different Left values
// still have their joints in line.
void Bricks(TImage& Image, int Left, int Top, int Width, int Height) {
    for (int Y = Top; Y < Top + Height; ++Y)
        for (int X = Left; X < Left + Width; ++X) {
            const int Row = (Y - Top) / 8;
            // Odd courses move by half a brick: joints fall on columns 15 and 31 in even courses
            // and on 7 and 23 in odd ones. ShiftedX / 16 then numbers the bricks, and that number
            // gives a whole brick one shade from 92 to 107 percent before the fine grain is added.
            const int ShiftedX = Row % 2 ? X + 8 : X;
            const bool Mortar = (Y - Top) % 8 == 7 || ShiftedX % 16 == 15;
            const TPixel Brick = Grain(Shade({128, 118, 108}, 92 + Noise(ShiftedX / 16, Row, 60) % 16), X, Y, 61, 5);
            Image.set(X, Y, Mortar ? TPixel{78, 72, 66} : Brick);
        }
}

TImage Wall(int Type) {
    TImage Image(TILE, TILE);
    // A type that is neither purely horizontal nor purely vertical sets both flags, which is how
    // the corner gets both arms.
    const bool Horizontal = Type != DEMO_WALL_VERTICAL, Vertical = Type != DEMO_WALL_HORIZONTAL;
    if (Horizontal) Bricks(Image, 0, 8, TILE, 24);
    if (Vertical) Bricks(Image, 8, 0, 24, TILE);
    // The light caps follow both brick areas, because in a corner the vertical bricks reach up to
    // row 0 and would cover the horizontal cap at rows 4 to 7.
    if (Horizontal) FillRect(Image, 0, 4, TILE, 4, {172, 164, 152});
    // In a corner the vertical cap ends at row 8, where the front face of the horizontal arm
    // begins. Alone it runs the full height.
    if (Vertical) FillRect(Image, 4, 0, 4, Horizontal ? 8 : TILE, {172, 164, 152});
    return Image;
}

TImage Boulder() {
    TImage Image(TILE, TILE);
    ShadedEllipse(Image, 16, 18, 13, 11, {128, 124, 118});
    for (int Spot = 0; Spot < 12; ++Spot) {
        const int X = 8 + Noise(Spot, 1, 70) % 16, Y = 12 + Noise(Spot, 2, 70) % 12;
        // Spots are drawn from a rectangle that can reach past the rounded stone. The key test
        // keeps them from colouring transparent pixels, which would then be part of the shape when
        // Outline runs.
        if (!Image.isKey(X, Y)) Image.set(X, Y, Shade(Image.at(X, Y), 80));
    }
    Outline(Image, OUTLINE);
    return Image;
}

void Planks(TImage& Image, int Left, int Top, int Width, int Height, TPixel Base) {
    for (int Y = Top; Y < Top + Height; ++Y)
        for (int X = Left; X < Left + Width; ++X) {
            // Each fifth row is a dark gap, counted from Top, so a new board starts wherever a
            // call begins. Using X / 3 for the grain stretches it into short streaks along the
            // board.
            const bool Gap = (Y - Top) % 5 == 4;
            Image.set(X, Y, Gap ? Shade(Base, 70) : Grain(Base, X / 3, Y, 80, 6));
        }
}

TImage Table() {
    TImage Image(TILE, TILE);
    // The legs come first and start at row 18, two rows under the table top, which ends at row 19.
    // The planks then cover their upper ends and no gap can show.
    for (int Leg : {4, 25}) FillRect(Image, Leg, 18, 3, 12, DARK_WOOD);
    Planks(Image, 2, 6, 28, 14, WOOD);
    FillRect(Image, 2, 20, 28, 2, DARK_WOOD);
    Outline(Image, OUTLINE);
    return Image;
}

TImage Chair(const TArt& Art) {
    TImage Image(TILE, TILE);
    for (int Leg : {9, 21}) FillRect(Image, Leg, 18, 2, 11, DARK_WOOD);
    Planks(Image, 8, 14, 16, 7, WOOD);
    // PatternX is the look direction and decides where the back goes: planks above the seat for
    // NORTH, a strip below it for SOUTH. For EAST and WEST it is a post on the side opposite to
    // the direction, columns 8 to 11 and 20 to 23.
    if (Art.PatternX == NORTH) Planks(Image, 8, 2, 16, 12, WOOD);
    if (Art.PatternX == SOUTH) FillRect(Image, 8, 21, 16, 3, DARK_WOOD);
    if (Art.PatternX == EAST) FillRect(Image, 8, 2, 4, 19, DARK_WOOD);
    if (Art.PatternX == WEST) FillRect(Image, 20, 2, 4, 19, DARK_WOOD);
    Outline(Image, OUTLINE);
    return Image;
}

TImage Stairs() {
    TImage Image(TILE, TILE);
    for (int Step = 0; Step < 5; ++Step) {
        // Each step is 15 points darker than the one above: 100, 85, 70, 55 and 40 percent. The
        // light upper edge is taken from the step's own shade, so it fades along with it.
        const TPixel Stone = Shade({150, 144, 132}, 100 - 15 * Step);
        FillRect(Image, 3, 3 + 5 * Step, 26, 5, Stone);
        FillRect(Image, 3, 3 + 5 * Step, 26, 1, Shade(Stone, 125));
    }
    FillRect(Image, 3, 28, 26, 2, {30, 28, 26});
    Outline(Image, OUTLINE);
    return Image;
}

TImage Ladder() {
    TImage Image(TILE, TILE);
    for (int Rail : {8, 22}) FillRect(Image, Rail, 0, 3, TILE, WOOD);
    // Rungs start at rows 3, 10, 17, 24 and 31, filling columns 11 to 21 between the rails. Just
    // one row of the last rung lies inside the picture.
    for (int Rung = 3; Rung < TILE; Rung += 7) FillRect(Image, 11, Rung, 11, 2, DARK_WOOD);
    Outline(Image, OUTLINE);
    return Image;
}

TImage Oak() {
    // Two tiles each way, so the item's frame group must also be two by two, or PaintGroup throws.
    TImage Image(2 * TILE, 2 * TILE);
    FillRect(Image, 27, 34, 10, 26, DARK_WOOD);
    FillRect(Image, 29, 34, 3, 26, WOOD);
    const TPixel Leaves{58, 128, 46};
    ShadedEllipse(Image, 20, 32, 14, 11, Shade(Leaves, 85));
    ShadedEllipse(Image, 44, 32, 14, 11, Shade(Leaves, 85));
    ShadedEllipse(Image, 32, 22, 22, 17, Leaves);
    ShadedEllipse(Image, 26, 14, 11, 9, Shade(Leaves, 110));
    for (int Spot = 0; Spot < 90; ++Spot) {
        const int X = 10 + Noise(Spot, 1, 90) % 44, Y = 6 + Noise(Spot, 2, 90) % 36;
        // The key test keeps leaf shadows inside the tree. The test on G leaves out the DARK_WOOD
        // of the trunk, whose G is exactly 60, and pixels that are as dark already.
        if (!Image.isKey(X, Y) && Image.at(X, Y).G > 60) Image.set(X, Y, Shade(Image.at(X, Y), 78));
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage Fir() {
    TImage Image(2 * TILE, 2 * TILE);
    FillRect(Image, 29, 48, 7, 13, DARK_WOOD);
    for (int Tier = 0; Tier < 4; ++Tier) {
        // Tiers start at rows 4, 15, 26 and 37 and are 16 rows high, so each overlaps the one
        // before by 5 rows. Painting downwards lays the narrow tip of a lower tier over the wide
        // foot of the upper one.
        const int Top = 4 + 11 * Tier, HalfWidth = 9 + 5 * Tier;
        for (int Row = 0; Row < 16; ++Row) {
            // Half grows from near 0 to the full HalfWidth in the last row. For the lowest tier
            // that is 24, columns 8 to 56, which still fits the 64 pixels.
            const int Half = HalfWidth * (Row + 1) / 16;
            for (int X = -Half; X <= Half; ++X) {
                const TPixel Needles = Shade({34, 96, 52}, X < 0 ? 115 : 90);
                Image.set(32 + X, Top + Row, Grain(Needles, 32 + X, Top + Row, 91, 8));
            }
        }
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage Bush() {
    TImage Image(TILE, TILE);
    const TPixel Leaves{66, 138, 52};
    ShadedEllipse(Image, 10, 20, 8, 8, Shade(Leaves, 90));
    ShadedEllipse(Image, 22, 20, 8, 8, Shade(Leaves, 90));
    ShadedEllipse(Image, 16, 14, 9, 8, Leaves);
    for (int Berry = 0; Berry < 5; ++Berry)
        FillRect(Image, 8 + Noise(Berry, 1, 95) % 16, 12 + Noise(Berry, 2, 95) % 12, 2, 2, {196, 40, 48});
    Outline(Image, OUTLINE);
    return Image;
}

TImage Backpack() {
    TImage Image(TILE, TILE);
    const TPixel Leather{150, 98, 54};
    ShadedEllipse(Image, 16, 19, 10, 10, Leather);
    FillRect(Image, 7, 10, 18, 6, Shade(Leather, 85));
    FillRect(Image, 14, 14, 4, 4, GOLD);
    DrawLine(Image, 10, 9, 13, 4, DARK_WOOD, 2);
    DrawLine(Image, 22, 9, 19, 4, DARK_WOOD, 2);
    Outline(Image, OUTLINE);
    return Image;
}

TImage Chest() {
    TImage Image(TILE, TILE);
    Planks(Image, 3, 12, 26, 16, WOOD);
    Planks(Image, 3, 6, 26, 6, Shade(WOOD, 110));
    // The bands run over rows 6 to 27, lid and body together, so they must follow both sets of
    // planks. The lock comes after them, on the seam at row 12.
    for (int Band : {6, 23}) FillRect(Image, Band, 6, 3, 22, GOLD);
    FillRect(Image, 14, 12, 4, 5, {70, 64, 54});
    Outline(Image, OUTLINE);
    return Image;
}

// One to eight of a thing, spread by the pattern that the count chose.
void Spread(int Count, const std::function<void(int, int)>& Draw) {
    static const int Places[8][2] = {{16, 18}, {11, 14}, {21, 21}, {20, 11}, {10, 23}, {15, 8}, {24, 16}, {8, 9}};
    // Drawing runs backwards so that the first place, near the middle, ends on top. A count of 3
    // draws (21, 21), (11, 14) and then (16, 18). Count may not exceed 8, the size of Places; 0
    // draws nothing.
    for (int Which = Count - 1; Which >= 0; --Which) Draw(Places[Which][0], Places[Which][1]);
}

TImage Coins(int Type, const TArt& Art) {
    TImage Image(TILE, TILE);
    const TPixel Metal = Type == DEMO_COPPER_COIN   ? TPixel{196, 112, 56}
                         : Type == DEMO_SILVER_COIN ? TPixel{196, 200, 212}
                                                    : GOLD;
    // The pattern is read as four columns by two rows: (0, 0) is one coin and (3, 1) is 1 + 3 + 4
    // = 8. The dark ellipse one pixel lower is left showing as the coin's rim.
    Spread(1 + Art.PatternX + 4 * Art.PatternY, [&](int X, int Y) {
        FillEllipse(Image, X, Y + 1, 5, 3, Shade(Metal, 60));
        ShadedEllipse(Image, X, Y, 5, 3, Metal);
        FillRect(Image, X - 1, Y - 1, 2, 1, Shade(Metal, 140));
    });
    Outline(Image, OUTLINE);
    return Image;
}

// The liquid that a liquid pattern shows, by pattern number.
TPixel Liquid(int Pattern) {
    static const TPixel Colours[8] = {{60, 110, 200}, {60, 110, 200}, {170, 20, 30},   {200, 140, 40},
                                      {90, 170, 50},  {230, 220, 80}, {240, 240, 232}, {120, 40, 110}};
    // The remainder keeps the index inside the table for any pattern from 0 up. Patterns 0 and 1
    // share a colour; Flask treats 0 as empty and never asks for it, while Puddle draws it.
    return Colours[Pattern % 8];
}

TImage Flask(const TArt& Art) {
    TImage Image(TILE, TILE);
    const int Pattern = Art.PatternX + 4 * Art.PatternY;
    ShadedEllipse(Image, 16, 21, 9, 8, {200, 220, 230});
    FillRect(Image, 13, 6, 6, 9, {200, 220, 230});
    FillRect(Image, 12, 4, 8, 3, {150, 100, 60});
    // The liquid goes over the glass and before the glint, which overlaps its upper left part and
    // has to stay visible.
    if (Pattern != 0) FillEllipse(Image, 16, 23, 7, 5, Liquid(Pattern));
    FillRect(Image, 10, 16, 2, 4, {250, 250, 255});
    Outline(Image, OUTLINE);
    return Image;
}

// A round flask filled with a potion of one colour.
TImage FilledFlask(TPixel Potion) {
    TImage Image(TILE, TILE);
    // These are the shapes and the order that Flask uses for a filled pattern, so a change to the
    // glass belongs in both functions if they are to keep matching.
    ShadedEllipse(Image, 16, 21, 9, 8, {200, 220, 230});
    FillRect(Image, 13, 6, 6, 9, {200, 220, 230});
    FillRect(Image, 12, 4, 8, 3, {150, 100, 60});
    FillEllipse(Image, 16, 23, 7, 5, Potion);
    FillRect(Image, 10, 16, 2, 4, {250, 250, 255});
    Outline(Image, OUTLINE);
    return Image;
}

TImage Puddle(const TArt& Art) {
    TImage Image(TILE, TILE);
    const TPixel Colour = Liquid(Art.PatternX + 4 * Art.PatternY);
    FillEllipse(Image, 14, 18, 11, 6, Colour);
    FillEllipse(Image, 22, 22, 6, 4, Colour);
    FillEllipse(Image, 11, 16, 4, 1, Shade(Colour, 150));
    return Image;
}

TImage Tool(int Type) {
    TImage Image(TILE, TILE);
    switch (Type) {
        case DEMO_ROPE:
            for (int Ring = 0; Ring < 3; ++Ring) {
                FillEllipse(Image, 16, 18 - 2 * Ring, 11 - Ring, 8 - Ring, {180, 150, 90});
                // Painting with the key colour cuts the hole, leaving a band 3 pixels wide. Each
                // further coil is 2 pixels higher and 1 smaller, and its hole also cuts into the
                // coils drawn before it.
                FillEllipse(Image, 16, 18 - 2 * Ring, 8 - Ring, 5 - Ring, Image.Key);
            }
            break;
        case DEMO_SHOVEL:
            DrawLine(Image, 6, 26, 20, 12, WOOD, 3);
            FillEllipse(Image, 23, 9, 5, 5, METAL);
            break;
        case DEMO_PICK:
            DrawLine(Image, 8, 27, 20, 9, WOOD, 3);
            DrawLine(Image, 10, 6, 20, 9, METAL, 3);
            DrawLine(Image, 20, 9, 28, 16, METAL, 3);
            break;
        case DEMO_FISHING_ROD:
            DrawLine(Image, 4, 28, 26, 4, WOOD, 2);
            DrawLine(Image, 26, 4, 27, 22, {230, 230, 230});
            FillRect(Image, 26, 22, 3, 3, {200, 40, 40});
            break;
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage Weapon(int Type, const TArt& Art) {
    TImage Image(TILE, TILE);
    switch (Type) {
        case DEMO_SWORD:
            DrawLine(Image, 11, 21, 26, 6, METAL, 3);
            DrawLine(Image, 12, 20, 25, 7, Shade(METAL, 130));
            DrawLine(Image, 6, 16, 15, 25, GOLD, 3);
            DrawLine(Image, 5, 27, 10, 22, DARK_WOOD, 3);
            break;
        case DEMO_AXE:
            DrawLine(Image, 8, 28, 22, 6, WOOD, 3);
            FillEllipse(Image, 23, 10, 7, 6, METAL);
            FillEllipse(Image, 26, 10, 3, 6, Shade(METAL, 125));
            break;
        case DEMO_BOW:
            for (int Step = 0; Step <= 40; ++Step) {
                // The angle runs from -PI / 2.6 to +PI / 2.6, about 69 degrees either way, which
                // bends the bow to the right. Its ends come out at column 12, where the string is
                // drawn afterwards.
                const double Angle = -PI / 2.6 + Step * (PI / 1.3) / 40;
                Image.set(int(8 + 14 * std::cos(Angle)), int(16 + 13 * std::sin(Angle)), WOOD);
                Image.set(int(9 + 14 * std::cos(Angle)), int(16 + 13 * std::sin(Angle)), DARK_WOOD);
            }
            DrawLine(Image, 12, 5, 12, 27, {230, 230, 220});
            break;
        case DEMO_ARROW:
            Spread(1 + Art.PatternX + 4 * Art.PatternY, [&](int X, int Y) {
                DrawLine(Image, X - 7, Y + 4, X + 6, Y - 4, WOOD);
                FillRect(Image, X + 5, Y - 5, 2, 2, METAL);
                FillRect(Image, X - 8, Y + 3, 2, 2, {230, 230, 230});
            });
            break;
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage Worn(int Type) {
    TImage Image(TILE, TILE);
    switch (Type) {
        case DEMO_HELMET:
            ShadedEllipse(Image, 16, 18, 11, 11, METAL);
            // Cuts the ellipse off from row 19 down, leaving a dome. The brim follows because it
            // covers rows 17 to 19, and this cut would take its lowest row away.
            FillRect(Image, 0, 19, TILE, 13, Image.Key);
            FillRect(Image, 5, 17, 22, 3, Shade(METAL, 80));
            FillRect(Image, 15, 8, 2, 9, GOLD);
            break;
        case DEMO_AMULET:
            for (int Step = 0; Step <= 30; ++Step) {
                // Half a turn with a positive sine hangs the chain downwards, from (25, 10)
                // through (16, 19) to (7, 10), just above the middle of the stone.
                const double Angle = PI * Step / 30;
                Image.set(int(16 + 9 * std::cos(Angle)), int(10 + 9 * std::sin(Angle)), GOLD);
            }
            ShadedEllipse(Image, 16, 21, 4, 4, {60, 170, 200});
            break;
        case DEMO_ARMOR:
            FillRect(Image, 8, 8, 16, 18, METAL);
            FillRect(Image, 4, 8, 5, 8, Shade(METAL, 85));
            FillRect(Image, 23, 8, 5, 8, Shade(METAL, 85));
            // The neck opening is cut with the key colour after the body is filled. The body
            // starts at row 8, so that row is the one the cut removes from it.
            FillRect(Image, 12, 6, 8, 3, Image.Key);
            for (int Row = 11; Row < 26; Row += 4) FillRect(Image, 9, Row, 14, 1, Shade(METAL, 75));
            break;
        case DEMO_SHIELD:
            ShadedEllipse(Image, 16, 16, 12, 12, {150, 60, 44});
            FillEllipse(Image, 16, 16, 12, 12, Image.Key);
            ShadedEllipse(Image, 16, 16, 12, 12, {150, 60, 44});
            // Forty steps of PI / 20 make one full turn. The radius of 11 is one less than the
            // shield's, which keeps the rim on the wood.
            for (int Ring = 0; Ring < 40; ++Ring)
                Image.set(int(16 + 11 * std::cos(Ring * PI / 20)), int(16 + 11 * std::sin(Ring * PI / 20)), METAL);
            ShadedEllipse(Image, 16, 16, 3, 3, METAL);
            break;
        case DEMO_LEGS:
            FillRect(Image, 9, 5, 14, 5, {80, 90, 140});
            FillRect(Image, 9, 10, 6, 18, {80, 90, 140});
            FillRect(Image, 17, 10, 6, 18, {80, 90, 140});
            FillRect(Image, 9, 5, 14, 2, DARK_WOOD);
            break;
        case DEMO_BOOTS:
            for (int Left : {5, 17}) {
                FillRect(Image, Left + 2, 8, 6, 14, {110, 70, 40});
                FillRect(Image, Left, 20, 10, 6, {110, 70, 40});
                FillRect(Image, Left, 25, 10, 2, {60, 40, 24});
            }
            break;
        case DEMO_RING:
            FillEllipse(Image, 16, 19, 7, 7, GOLD);
            // The hole is cut before the stone is set, as both touch the top of the band and the
            // cut must not reach the stone.
            FillEllipse(Image, 16, 19, 4, 4, Image.Key);
            ShadedEllipse(Image, 16, 11, 3, 3, {210, 40, 60});
            break;
    }
    Outline(Image, OUTLINE);
    return Image;
}

void Flame(TImage& Image, int X, int Y, int Phase, int Size) {
    // Phases 0, 1 and 2 give -1, 1 and 0, then it repeats. Only the outer flame sways; the core
    // stays at X. With Size 3 and Y 13 the outer flame covers rows 4 to 16, so Y is near its foot,
    // not its middle.
    const int Flicker = (Phase * 2) % 3 - 1;
    FillEllipse(Image, X + Flicker, Y - Size, Size, Size * 2, FLAME);
    FillEllipse(Image, X, Y - Size / 2, Size / 2 + 1, Size, FLAME_CORE);
}

TImage Torch(const TArt& Art) {
    TImage Image(TILE, TILE);
    DrawLine(Image, 12, 28, 18, 14, WOOD, 3);
    Flame(Image, 18, 13, Art.Phase, 3);
    Outline(Image, OUTLINE);
    return Image;
}

TImage WallTorch(const TArt& Art) {
    TImage Image(TILE, TILE);
    // In each branch the flame's Y is one pixel above the upper end of the shaft, so moving a
    // shaft means moving its flame as well.
    if (Art.PatternX == 0) {
        DrawLine(Image, 16, 28, 16, 14, WOOD, 3);
        Flame(Image, 16, 13, Art.Phase, 3);
    } else if (Art.PatternX == 1) {  // on a wall to the north, seen from the south
        FillRect(Image, 13, 10, 6, 3, METAL);
        DrawLine(Image, 16, 18, 16, 8, WOOD, 3);
        Flame(Image, 16, 7, Art.Phase, 3);
    } else {  // on a wall to the west
        FillRect(Image, 6, 14, 3, 6, METAL);
        DrawLine(Image, 7, 18, 14, 10, WOOD, 3);
        Flame(Image, 14, 9, Art.Phase, 3);
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage LampPost() {
    TImage Image(TILE, 2 * TILE);
    FillRect(Image, 14, 16, 4, 44, {60, 62, 70});
    FillRect(Image, 10, 58, 12, 4, {60, 62, 70});
    FillRect(Image, 9, 4, 14, 13, {60, 62, 70});
    FillRect(Image, 11, 6, 10, 9, {255, 236, 160});
    FillRect(Image, 12, 7, 3, 4, {255, 255, 230});
    FillRect(Image, 8, 2, 16, 3, {40, 40, 46});
    Outline(Image, OUTLINE);
    return Image;
}

TImage Candle() {
    TImage Image(TILE, TILE);
    FillEllipse(Image, 16, 27, 7, 2, METAL);
    FillRect(Image, 13, 14, 6, 13, {240, 236, 220});
    // The phase is fixed at 0, so the candle does not flicker however many phases its group has.
    Flame(Image, 16, 13, 0, 2);
    Outline(Image, OUTLINE);
    return Image;
}

TImage Paper(int Type) {
    TImage Image(TILE, TILE);
    if (Type == DEMO_LETTER) {
        FillRect(Image, 7, 5, 18, 23, {240, 234, 214});
        // Lines of writing are 10 to 14 pixels long, chosen by their row, and so end at column 22
        // at the latest, inside the sheet.
        for (int Line = 9; Line < 25; Line += 3) FillRect(Image, 9, Line, 10 + Noise(Line, 0, 5) % 5, 1, {90, 90, 110});
    } else {
        FillRect(Image, 6, 6, 20, 21, {150, 40, 40});
        FillRect(Image, 8, 24, 18, 3, {240, 234, 214});
        FillRect(Image, 6, 6, 3, 21, {110, 28, 28});
        FillRect(Image, 12, 11, 10, 2, GOLD);
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage ItemArt(int Type, const TArt& Art) {
    switch (Type) {
        case DEMO_GRASS:
            return Grass(Art);
        case DEMO_STONE_FLOOR:
            return StoneFloor();
        case DEMO_WATER:
            return Water(Art);
        case DEMO_ROOF:
            return Roof();
        case DEMO_SAND:
            return Sand(Art);
        case DEMO_SAND_BORDER:
            return SandBorder(Art);
        case DEMO_WALL_HORIZONTAL:
        case DEMO_WALL_VERTICAL:
        case DEMO_WALL_CORNER:
            return Wall(Type);
        case DEMO_BOULDER:
            return Boulder();
        case DEMO_TABLE:
            return Table();
        case DEMO_CHAIR:
            return Chair(Art);
        case DEMO_STAIRS_DOWN:
            return Stairs();
        case DEMO_LADDER_UP:
            return Ladder();
        case DEMO_OAK:
            return Oak();
        case DEMO_FIR:
            return Fir();
        case DEMO_BUSH:
            return Bush();
        case DEMO_BACKPACK:
            return Backpack();
        case DEMO_CHEST:
            return Chest();
        case DEMO_COPPER_COIN:
        case DEMO_SILVER_COIN:
        case DEMO_GOLD_COIN:
            return Coins(Type, Art);
        case DEMO_FLASK:
            return Flask(Art);
        case DEMO_PUDDLE:
            return Puddle(Art);
        case DEMO_MANA_FLASK:
            return FilledFlask({60, 80, 220});
        case DEMO_HEALING_FLASK:
            return FilledFlask({210, 40, 40});
        case DEMO_ROPE:
        case DEMO_SHOVEL:
        case DEMO_PICK:
        case DEMO_FISHING_ROD:
            return Tool(Type);
        case DEMO_SWORD:
        case DEMO_AXE:
        case DEMO_BOW:
        case DEMO_ARROW:
            return Weapon(Type, Art);
        case DEMO_TORCH:
            return Torch(Art);
        case DEMO_WALL_TORCH:
            return WallTorch(Art);
        case DEMO_LAMP_POST:
            return LampPost();
        case DEMO_CANDLE:
            return Candle();
        case DEMO_LETTER:
        case DEMO_BOOK:
            return Paper(Type);
    }
    // The worn items have no cases above and are recognised by their range, so the numbers from
    // DEMO_HELMET to DEMO_RING must stay together, and each needs a case in Worn, which has no
    // default.
    if (In<int>(Type, DEMO_HELMET, DEMO_RING)) return Worn(Type);
    throw std::runtime_error("no picture for item type " + std::to_string(Type));
}

// A person, 32 x 32. The first layer carries grey where the outfit colours go and natural colours elsewhere; the
// second layer marks the grey parts by the colour they take.
TImage Person(const TArt& Art, int AddOns) {
    const bool Mask = Art.Layer == 1;
    const int Direction = Art.PatternX;
    const bool Moving = Art.Group == 1 && Art.Phase % 2 == 1;
    // Even phases stand, phase 1 steps one way and later odd phases the other. A cycle of four
    // phases therefore gives strides 0, 2, 0 and -2.
    const int Stride = Moving ? (Art.Phase == 1 ? 2 : -2) : 0;
    TImage Image(TILE, TILE);
    // Lets one set of shapes draw both layers, so the mask always lies exactly over the grey
    // parts. Mask colours are returned unshaded; the grey level only matters in the first layer.
    auto Part = [&](TPixel MaskColour, int Grey) { return Mask ? MaskColour : TPixel{Grey, Grey, Grey}; };
    const bool Side = Direction == EAST || Direction == WEST;
    // Feet and legs.
    for (int Leg = 0; Leg < 2; ++Leg) {
        // Seen from the side both legs share column 13 and part by the full stride: a stride of 2
        // puts them at 11 and 15. From the front or back they stand at 11 and 17 and move by half
        // of it, to 10 and 18.
        const int X = Side ? 13 + (Leg ? Stride : -Stride) : (Leg ? 17 : 11) + (Leg ? Stride / 2 : -Stride / 2);
        FillRect(Image, X, 20, 4, 7, Part(MASK_LEGS, Leg ? 190 : 220));
        FillRect(Image, X - (Direction == WEST ? 1 : 0), 27, 5, 3, Part(MASK_FEET, 170));
    }
    // Body and arms.
    FillRect(Image, Side ? 11 : 9, 11, Side ? 10 : 14, 10, Part(MASK_BODY, 225));
    FillRect(Image, Side ? 11 : 9, 11, Side ? 10 : 14, 2, Part(MASK_BODY, 245));
    if (!Side)
        for (int Arm : {6, 23}) {
            FillRect(Image, Arm, 12, 3, 7, Part(MASK_BODY, 200));
            // Skin is left out of the mask because it takes no outfit colour. The same holds for
            // the face and the eyes below.
            if (!Mask) FillRect(Image, Arm, 19, 3, 2, SKIN);
        }
    else if (!Mask)
        FillRect(Image, 14 - Stride, 18, 3, 3, SKIN);
    // Head: the face shows unless the person looks away.
    if (!Mask) ShadedEllipse(Image, 16, 7, 5, 5, SKIN);
    // Looking north the hair covers rows 2 to 11 and hides the face drawn before it. Otherwise it
    // stops after row 5.
    const int HairHeight = Direction == NORTH ? 10 : 4;
    for (int Y = 2; Y < 2 + HairHeight; ++Y)
        for (int X = 11; X <= 21; ++X) {
            const double DX = (X - 16) / 5.5, DY = (Y - 7) / 5.5;
            if (DX * DX + DY * DY > 1) continue;
            // From the side, the front of the head is left free in row 5, so the hairline draws
            // back above the eye.
            if (Side && (Direction == EAST ? X > 18 : X < 14) && Y > 4) continue;
            Image.set(X, Y, Part(MASK_HEAD, 200));
        }
    if (!Mask && Direction != NORTH) {
        if (Direction == SOUTH)
            for (int Eye : {14, 18}) Image.set(Eye, 8, {40, 30, 30});
        else
            Image.set(Direction == EAST ? 19 : 13, 8, {40, 30, 30});
    }
    // Worn add-ons: a feathered hat, a travelling cloak or a staff; they keep their own colours.
    if (Art.PatternY > 0 && Mask) return TImage(TILE, TILE);
    // For these rows of the pattern the body is dropped and the add-on is returned alone, to be
    // laid over the body's own picture. With AddOns 2, row 1 is the hat and row 2 the cloak; with
    // AddOns 1 each row above 0 gives the staff.
    if (Art.PatternY > 0) {
        TImage AddOn(TILE, TILE);
        if (Art.PatternY == 1 && AddOns == 2) {
            FillRect(AddOn, 9, 2, 14, 2, {80, 50, 30});
            FillRect(AddOn, 12, 0, 8, 3, {80, 50, 30});
            DrawLine(AddOn, 20, 1, 26, -3, {220, 60, 60}, 2);
        } else if (Art.PatternY == 2 || AddOns == 1) {
            if (AddOns == 1) {
                DrawLine(AddOn, Direction == WEST ? 8 : 25, 4, Direction == WEST ? 8 : 25, 30, WOOD, 2);
                FillEllipse(AddOn, Direction == WEST ? 8 : 25, 4, 2, 2, {120, 200, 255});
            } else if (Direction != SOUTH) {
                FillRect(AddOn, Side ? (Direction == EAST ? 9 : 19) : 9, 12, Side ? 4 : 14, 14, {60, 70, 120});
            } else {
                FillRect(AddOn, 8, 11, 2, 14, {60, 70, 120});
                FillRect(AddOn, 22, 11, 2, 14, {60, 70, 120});
            }
        }
        Outline(AddOn, OUTLINE);
        return AddOn;
    }
    // The mask gets no outline, as it may hold nothing but the four mask colours.
    if (!Mask) Outline(Image, OUTLINE);
    return Image;
}

TImage Mole(const TArt& Art) {
    TImage Image(TILE, TILE);
    const int Direction = Art.PatternX;
    // The whole mole rises by one pixel in odd phases of group 1. Nose and eyes subtract the same
    // step, so they stay in place on the body.
    const int Step = Art.Group == 1 ? Art.Phase % 2 : 0;
    const TPixel Fur{104, 80, 64};
    const bool Side = Direction == EAST || Direction == WEST;
    ShadedEllipse(Image, 16, 21 - Step, Side ? 11 : 8, Side ? 7 : 9, Fur);
    const int NoseX = Direction == EAST ? 27 : Direction == WEST ? 5 : 16;
    const int NoseY = Direction == NORTH ? 12 : Direction == SOUTH ? 28 : 21;
    if (Direction != NORTH) {
        FillRect(Image, NoseX - 1, NoseY - 1 - Step, 3, 2, {230, 150, 150});
        if (Direction == SOUTH)
            for (int Eye : {13, 19}) Image.set(Eye, 22 - Step, {10, 10, 10});
        else
            Image.set(Direction == EAST ? 22 : 10, 18 - Step, {10, 10, 10});
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage Slime(const TArt& Art) {
    TImage Image(TILE, TILE);
    const int Squash = Art.Phase * 2;
    // With each phase the slime gets one pixel wider and one flatter: radii 10 and 8 at phase 0,
    // 11 and 7 at phase 1. The height would reach 0 at phase 8.
    ShadedEllipse(Image, 16, 22 - Squash / 2 + 1, 10 + Squash / 2, 7 - Squash / 2 + 1, {90, 190, 80});
    FillEllipse(Image, 12, 18, 2, 1, {200, 250, 190});
    const int Direction = Art.PatternX;
    if (Direction != NORTH) {
        const int Shift = Direction == EAST ? 3 : Direction == WEST ? -3 : 0;
        for (int Eye : {13, 19}) FillRect(Image, Eye + Shift, 20, 2, 2, {20, 40, 20});
    }
    Outline(Image, OUTLINE);
    return Image;
}

TImage Ogre(const TArt& Art) {
    TImage Image(2 * TILE, 2 * TILE);
    const int Direction = Art.PatternX;
    const int Stride = Art.Group == 1 && Art.Phase % 2 == 1 ? (Art.Phase == 1 ? 3 : -3) : 0;
    const TPixel Hide{134, 150, 84}, Cloth{110, 84, 60};
    // The two legs move in opposite directions, told apart by their column. Cloth and belly are
    // painted later and hide the upper ends of the legs.
    for (int Leg : {22, 36}) FillRect(Image, Leg + (Leg == 22 ? -Stride : Stride), 44, 8, 16, Hide);
    FillRect(Image, 18, 40, 30, 10, Cloth);
    ShadedEllipse(Image, 32, 32, 18, 14, Hide);
    for (int Arm : {10, 50}) ShadedEllipse(Image, Arm, 36, 5, 12, Shade(Hide, 90));
    ShadedEllipse(Image, 32, 14, 10, 10, Hide);
    if (Direction != NORTH) {
        const int Shift = Direction == EAST ? 4 : Direction == WEST ? -4 : 0;
        for (int Eye : {28, 36}) FillRect(Image, Eye + Shift, 12, 2, 2, {250, 220, 60});
        FillRect(Image, 29 + Shift, 18, 6, 2, {60, 40, 30});
    }
    DrawLine(Image, Direction == WEST ? 6 : 56, 22, Direction == WEST ? 10 : 52, 52, DARK_WOOD, 4);
    Outline(Image, OUTLINE);
    return Image;
}

TImage Wisp(const TArt& Art) {
    TImage Image(TILE, TILE);
    const int Glow = 6 + Art.Phase;
    FillEllipse(Image, 16, 15, Glow + 3, Glow + 3, {120, 160, 230});
    FillEllipse(Image, 16, 15, Glow, Glow, {170, 210, 250});
    FillEllipse(Image, 16, 15, Glow / 2, Glow / 2, {240, 250, 255});
    return Image;
}

TImage OutfitArt(int Number, const TArt& Art) {
    switch (Number) {
        case DEMO_OUTFIT_CITIZEN:
            // The last argument is how many add-ons the outfit has, and it also selects which ones
            // Person draws.
            return Person(Art, 2);
        case DEMO_OUTFIT_WANDERER:
            return Person(Art, 1);
        case DEMO_OUTFIT_MOLE:
            return Mole(Art);
        case DEMO_OUTFIT_SLIME:
            return Slime(Art);
        case DEMO_OUTFIT_OGRE:
            return Ogre(Art);
        case DEMO_OUTFIT_WISP:
            return Wisp(Art);
    }
    throw std::runtime_error("no picture for outfit " + std::to_string(Number));
}

TImage EffectArt(int Number, const TArt& Art) {
    TImage Image(TILE, TILE);
    const int Phase = Art.Phase;
    switch (Number) {
        case DEMO_EFFECT_SPARKLE:
            for (int Ray = 0; Ray < 4; ++Ray) {
                // A ray is a line through the centre, so four of them make eight points 45 degrees
                // apart. The star turns by 0.3 radians and its rays grow by 4 pixels with each
                // phase.
                const double Angle = Ray * PI / 4 + Phase * 0.3;
                const int Length = 5 + 4 * Phase;
                DrawLine(Image, int(16 - Length * std::cos(Angle)), int(16 - Length * std::sin(Angle)),
                         int(16 + Length * std::cos(Angle)), int(16 + Length * std::sin(Angle)),
                         Ray % 2 ? TPixel{255, 255, 200} : TPixel{255, 220, 90});
            }
            FillEllipse(Image, 16, 16, 2, 2, {255, 255, 255});
            break;
        case DEMO_EFFECT_SMOKE:
            for (int Puff = 0; Puff < 3; ++Puff)
                ShadedEllipse(Image, 10 + 6 * Puff, 20 - 3 * Phase - 2 * (Puff % 2), 4 + Phase, 4 + Phase,
                              Shade({150, 150, 150}, 100 + 10 * Phase));
            break;
        case DEMO_EFFECT_FIRE:
            for (int Tongue = 0; Tongue < 3; ++Tongue)
                Flame(Image, 9 + 7 * Tongue, 28, Phase + Tongue, 4 + (Tongue == 1) * 2);
            break;
        case DEMO_EFFECT_BLOOD:
            for (int Drop = 0; Drop < 4 + 2 * Phase; ++Drop)
                FillEllipse(Image, 16 + (Noise(Drop, 1, 7) % 9 - 4) * (Phase + 1),
                            18 + (Noise(Drop, 2, 7) % 7 - 3) * (Phase + 1), 2, 2, {170, 16, 24});
            break;
        case DEMO_EFFECT_TELEPORT:
            // Earlier rings stay and a wider one is added each phase; only the newest has the
            // light colour. Forty-eight steps of PI / 24 close the circle, flattened to 0.6 of its
            // height.
            for (int Ring = 0; Ring <= Phase; ++Ring) {
                const int Radius = 4 + 4 * Ring;
                for (int Step = 0; Step < 48; ++Step)
                    Image.set(int(16 + Radius * std::cos(Step * PI / 24)),
                              int(16 + Radius * 0.6 * std::sin(Step * PI / 24)),
                              Ring == Phase ? TPixel{160, 220, 255} : TPixel{80, 140, 255});
            }
            break;
        default:
            throw std::runtime_error("no picture for effect " + std::to_string(Number));
    }
    return Image;
}

TImage MissileArt(int Number, const TArt& Art) {
    TImage Image(TILE, TILE);
    // Turns the three by three pattern into a direction from -1 to 1 each way. Pattern (2, 0) is
    // DX 1, DY -1, up to the right, and (1, 1) is no direction at all.
    const int DX = Art.PatternX - 1, DY = Art.PatternY - 1;
    switch (Number) {
        case DEMO_MISSILE_ARROW:
            if (DX == 0 && DY == 0) {
                FillRect(Image, 15, 15, 2, 2, METAL);
                break;
            }
            // For DX 1 and DY -1 the shaft runs from (7, 25) to (25, 7). The head is set beyond
            // its front end and the feather beyond its rear end.
            DrawLine(Image, 16 - 9 * DX, 16 - 9 * DY, 16 + 9 * DX, 16 + 9 * DY, WOOD, 2);
            FillRect(Image, 15 + 10 * DX, 15 + 10 * DY, 3, 3, METAL);
            FillRect(Image, 15 - 10 * DX, 15 - 10 * DY, 3, 3, {240, 240, 240});
            break;
        case DEMO_MISSILE_FIREBALL:
            // The trail is drawn from the far end inwards, so nearer and larger puffs cover the
            // ones behind. Without a direction all of them lie in the middle and vanish under the
            // ball.
            for (int Trail = 3; Trail >= 1; --Trail)
                FillEllipse(Image, 16 - 4 * Trail * DX, 16 - 4 * Trail * DY, 4 - Trail / 2, 4 - Trail / 2,
                            Mix(FLAME, {120, 40, 10}, 25 * Trail));
            ShadedEllipse(Image, 16, 16, 6, 6, FLAME);
            FillEllipse(Image, 15, 15, 2, 2, FLAME_CORE);
            break;
        case DEMO_MISSILE_STONE:
            ShadedEllipse(Image, 16, 16, 5, 4, {130, 124, 116});
            Outline(Image, OUTLINE);
            break;
        default:
            throw std::runtime_error("no picture for missile " + std::to_string(Number));
    }
    return Image;
}

using TPainter = std::function<TImage(const TArt&)>;

// Paints each picture of the group once, at its full size, and cuts it into the group's 32 x 32 sprites;
// cell (1, 1) is the bottom right one.
void PaintGroup(std::vector<TImage>& Sprites, int GroupID, const TForgeFrameGroup& Group, const TPainter& Paint) {
    // Sprite numbers count from 1, hence the - 1 when storing. The loops below must nest in the
    // order in which the data set numbers its sprites, with the phase changing slowest and the
    // tile column fastest.
    std::uint32_t Sprite = Group.FirstSprite;
    for (int Phase = 0; Phase < Group.Phases; ++Phase)
        for (int PatternZ = 0; PatternZ < Group.PatternDepth; ++PatternZ)
            for (int PatternY = 0; PatternY < Group.PatternHeight; ++PatternY)
                for (int PatternX = 0; PatternX < Group.PatternWidth; ++PatternX)
                    for (int Layer = 0; Layer < Group.Layers; ++Layer) {
                        // PatternZ is not handed on, so each depth gets its own sprites with the
                        // same pictures.
                        const TImage Picture = Paint({Layer, PatternX, PatternY, Phase, Group.Phases, GroupID});
                        // Checked before cutting, as a picture of another size would give tiles
                        // that miss or exceed it.
                        if (Picture.Width != TILE * Group.Width || Picture.Height != TILE * Group.Height)
                            throw std::runtime_error("picture size does not match its frame group");
                        for (int Y = 1; Y <= Group.Height; ++Y)
                            for (int X = 1; X <= Group.Width; ++X)
                                Sprites.at(Sprite++ - 1) =
                                    Picture.cut(Picture.Width - X * TILE, Picture.Height - Y * TILE, TILE, TILE);
                    }
}

}  // namespace

std::vector<TImage> DemoSprites(const TForgeDataSet& DataSet) {
    std::uint32_t Count = 0;
    auto CountOf = [&](const TForgeType& Type) {
        for (const auto& [ID, Group] : Type.FrameGroups)
            Count = std::max<std::uint32_t>(Count, Group.FirstSprite + Group.spriteCount() - 1);
    };
    for (const auto& [ID, Type] : DataSet.Items) CountOf(Type);
    for (const auto* Kind : {&DataSet.Outfits, &DataSet.Effects, &DataSet.Missiles})
        for (const TForgeType& Type : *Kind) CountOf(Type);
    // Starts with a blank tile for each number, so a number that no group uses still has a
    // picture.
    std::vector<TImage> Sprites(Count, TImage(TILE, TILE));

    for (const auto& [ID, Type] : DataSet.Items)
        for (const auto& [GroupID, Group] : Type.FrameGroups)
            PaintGroup(Sprites, GroupID, Group, [ID = ID](const TArt& Art) { return ItemArt(ID, Art); });
    auto PaintKind = [&](const std::vector<TForgeType>& Kind, TImage (*Art)(int, const TArt&)) {
        for (std::size_t Index = 0; Index < Kind.size(); ++Index)
            for (const auto& [GroupID, Group] : Kind[Index].FrameGroups)
                PaintGroup(Sprites, GroupID, Group,
                           [&, Number = int(Index) + 1](const TArt& Picture) { return Art(Number, Picture); });
    };
    PaintKind(DataSet.Outfits, OutfitArt);
    PaintKind(DataSet.Effects, EffectArt);
    PaintKind(DataSet.Missiles, MissileArt);
    return Sprites;
}
