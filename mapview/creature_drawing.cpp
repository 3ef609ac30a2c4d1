/*
 * Draws creatures on the map in two stages. While the map image is built, drawCreature paints
 * marks and then the outfit, item or invisibility effect, and in the first pass also records a
 * label position and adds light sources. Later drawCreatureLabels walks the recorded positions,
 * converts them to window coordinates and draws names, health bars and icons over the finished
 * map. Whatever changes with time, such as walking, timed marks and the alternating icon, also
 * notes when the picture will next differ.
 */
#include <algorithm>

#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "foundation/outfit_color.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/frame_time.h"
#include "world/object.h"
#include "world/object_types.h"
#include "world/player.h"

// The creature whose target mark is shown in its brighter variant; 0 means none.
std::uint32_t BattleListHoverCreature = 0;

namespace {

constexpr int CREATURE_DRAWING_FIELD = 32;
constexpr int MARK_THICKNESS = 2;
constexpr int CREATURE_DRAWING_FLAG_DISPLACED = 25;
constexpr TRect CREATURE_DRAWING_MAP_IMAGE{0, 0, MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT};
constexpr int INVISIBILITY_EFFECT = 13;
constexpr int MOUNTED_PATTERN = 2;
constexpr int MASK_LAYERS = 2;
constexpr int OUTFIT_DIRECTIONS = 4;

// Black doubles as the sign for no mark, so no real target colour may be black.
constexpr TColor NO_TARGET{0, 0, 0};
constexpr TColor HOVER_MARK{248, 248, 248};
constexpr TColor ATTACK_MARK{224, 64, 64};
constexpr TColor ATTACK_HOVER_MARK{248, 164, 164};
constexpr TColor FOLLOW_MARK{64, 224, 64};
constexpr TColor FOLLOW_HOVER_MARK{180, 248, 180};

constexpr TColor HIDDEN_LABEL{192, 192, 192};
constexpr int LABEL_FONT = 2;
constexpr int BAR_WIDTH = 27;
constexpr int BAR_HEIGHT = 4;
constexpr int CREATURE_DRAWING_OPAQUE = 255;
constexpr int NPC_TYPE = 2;
constexpr int ICON_ROW = 13;

// Skins of the label icons, by flag value from 1.
constexpr int PK_SKINS[] = {297, 298, 299, 300, 301, 302};
// Flags 7 and 9 share skin 309, and 8 and 10 share 310. The highest flag passed to FlagSkin must
// not exceed the length of its table.
constexpr int PARTY_SKINS[] = {303, 304, 305, 306, 307, 308, 309, 310, 309, 310, 311};
constexpr int GUILD_SKINS[] = {312, 313, 314, 315, 316};
// The 0 for flag 4 is only a placeholder, which drawCreatureLabels replaces before it draws.
constexpr int SPEECH_SKINS[] = {320, 321, 322, 0, 323};  // flag 4 alternates between 321 and 322
constexpr int RISKY_SKIN = 317;
constexpr int TYPE_3_SKIN = 318;
constexpr int TYPE_4_SKIN = 319;
constexpr int SPEECH_ALTERNATING = 4;

// The alternating speech icon: 321 for 17 ticks of 32, then 322; the frame is drawn again when it switches.
int AlternatingSpeechSkin() {
    constexpr int CYCLE_TICKS = 32;
    constexpr int FIRST_ICON_TICKS = 17;
    const int Ticks = GetPictureTicks();
    const int InCycle = Ticks % CYCLE_TICKS;
    const bool First = InCycle < FIRST_ICON_TICKS;
    // Names the tick of the next switch. At tick 70 the cycle stands at 6, so the first icon shows
    // until 70 - 6 + 17 = 81; at tick 85 it stands at 21, and the second shows until 85 - 21 + 32
    // = 96.
    NotePictureChangeAtTick(Ticks - InCycle + (First ? FIRST_ICON_TICKS : CYCLE_TICKS));
    return First ? 321 : 322;
}

int ClampedTo(int Value, int Bound1, int Bound2) {
    Clamp(Value, Bound1, Bound2);
    return Value;
}

// The factor f counts in steps of 1/51, and 51 leaves the colour unchanged. Multiplying first
// keeps the precision: 192 at f = 25 gives 4800 / 51 = 94.
TColor Scaled(TColor Colour, int f) { return {Colour.R * f / 51, Colour.G * f / 51, Colour.B * f / 51}; }

// The later test wins: a creature that is both attacked and followed gets the follow colour.
// Hovering alone gives the plain hover mark, and on a target it selects the paler variant.
TColor TargetColour(std::uint32_t CreatureID) {
    const bool Hovered = CreatureID == BattleListHoverCreature;
    TColor Colour = Hovered ? HOVER_MARK : NO_TARGET;
    if (CreatureID == AttackTargetID) Colour = Hovered ? ATTACK_HOVER_MARK : ATTACK_MARK;
    if (CreatureID == FollowTargetID) Colour = Hovered ? FOLLOW_HOVER_MARK : FOLLOW_MARK;
    return Colour;
}

// The skin of a flag by the table, 0 for none; Limit is the highest known value.
int FlagSkin(const int* Skins, int Limit, int Value, const char* Unknown, const char* Name, const char* Reason) {
    if (Value <= 0) return 0;
    // Thrown before the table is read, since a value above the limit would index past its end.
    if (Value > Limit) throw TMyException(__FILE__, __LINE__, Unknown, Name, Value, "", 0, std::string(Reason));
    return Skins[Value - 1];
}

// Where an icon of a label stands: beside the creature's cell, inside the window.
void IconPosition(int LX, int LY, int W, int H, int Skin, int& IX, int& IY) {
    const TSkin& Icon = Skins[Skin];
    // Puts the icon's right edge 20 pixels right of the label point: with LX = 100 and an icon 11
    // wide it starts at 109. Clamping keeps one pixel free at the window's edges.
    IX = ClampedTo(LX - Icon.width + 20, 1, W - Icon.width - 1);
    IY = ClampedTo(LY + 1, 1, H - Icon.height - 1);
}

void DrawIcon(int Surface, int X, int Y, int Skin) {
    const TSkin& Icon = Skins[Skin];
    DrawSkin(Surface, X, Y, Icon.width, Icon.height, Skin, 0, 0);
}

// An outfit without pictures for walking is shown standing while it walks.
int DrawnFrameGroup(int Outfit, int Group) {
    return GetOutfitPatternWidth(Outfit, Group) == 0 ? FRAMEGROUP_STANDING : Group;
}

// The phase of the invisibility effect follows the clock, so every invisible creature shimmers in one beat.
int InvisibilityPhase() {
    const TAnimationReference Type = GetEffectAnimation(INVISIBILITY_EFFECT);
    if (!Type) return 1;
    // A copy is synchronised, so the animation kept with the effect type is not changed by
    // drawing.
    const TAnimationReference Clock(new TAnimation(*Type));
    Clock->synchronize(CurrentFrameTime);
    return Clock->getPhase();
}

}  // namespace

void CMapWindow::drawCreature(int CX, int CY, int DX, int DY, int rz, TCreature* Creature, bool SecondPass) try {
    // A walking creature moves with its next pixel.
    if (Creature->Walking != 0) NotePictureChangeAt(GetNextWalkChange(*Creature, CurrentFrameTime));
    // Marks use the field position without DX and DY, and are painted before the creature so that
    // it stands over them.
    drawCreatureMarks(CX, CY, *Creature);
    if (Creature->OutfitType != 0) {
        // The next phase of an outfit none of whose pieces shows would change nothing on the screen; a creature
        // that walks into sight names its next pixel above.
        const std::int64_t Held = HoldPictureChanges();
        // The outfit is drawn while the argument is evaluated, between holding and releasing, so
        // its requests for a new picture are the ones held. The result, whether any piece showed,
        // decides what becomes of them.
        ReleasePictureChanges(Held, drawCreatureOutfit(CX + DX, CY + DY, rz, Creature));
    } else if (Creature->OutfitData[0] != 0) {
        // Outfit type 0 with a value in the first data field means that the creature looks like an
        // object of that type.
        TObject Item(Creature->OutfitData[0], 0);
        Item.setAnimation(GetObjectAnimation(Item.Type), true);
        drawObject(CX + DX, CY + DY, rz, Item, 0, 0, 0);
    } else {
        const int Phase = InvisibilityPhase();
        const std::uint32_t Sprite = GetEffectSpriteID(INVISIBILITY_EFFECT, 1, 1, 1, 1, 1, 1, Phase);
        // With neither outfit nor object the creature is invisible and only the effect is shown.
        // The effect is copied straight onto the map image, hence the flush before it.
        flushFieldsUnder(CX, CY);
        DrawTempSprite(CX, CY, static_cast<int>(Sprite));
    }
    // The second pass repeats the picture only; going on would record the label and add the lights
    // twice.
    if (SecondPass) return;
    const bool IsPlayer = Creature->CreatureID == GetPlayerID();
    // Labels are kept for the player's floor only. When the list is full, further creatures go
    // without a label but still give light.
    if ((IsCreatureInView(Creature) || IsPlayer) && rz == GetMapFloorOffset() &&
        NumberOfCreatureLabels < MAX_CREATURE_LABELS)
        CreatureLabels[NumberOfCreatureLabels++] = {Creature->CreatureID, CX + 16, CY};
    addCreatureLights(CX + 16, CY + 16, rz, *Creature, IsPlayer);
}
PASS_ON(Creature->CreatureID, Creature->OutfitType)

void CMapWindow::drawCreatureMarks(int CX, int CY, const TCreature& Creature) {
    CSurface* Engine = GetCurrentSurface();
    TRect M{CX, CY, CREATURE_DRAWING_FIELD, CREATURE_DRAWING_FIELD};
    // Draws one frame and then shrinks the rectangle by its thickness, so the marks nest instead
    // of covering each other: the first is 32 pixels wide, the next 28, the third 24.
    auto Frame = [&](TColor Colour) {
        flushFieldsUnder(M.x, M.y);
        Engine->drawFrameClipped(TEMP_SURFACE, M, MARK_THICKNESS, Colour, CREATURE_DRAWING_MAP_IMAGE);
        M = {M.x + MARK_THICKNESS, M.y + MARK_THICKNESS, M.width - 2 * MARK_THICKNESS, M.height - 2 * MARK_THICKNESS};
    };
    // ID 0 is excluded because BattleListHoverCreature is 0 when nothing is hovered, and the
    // comparison would then match.
    const TColor Target = Creature.CreatureID != 0 ? TargetColour(Creature.CreatureID) : NO_TARGET;
    if (Target != NO_TARGET) Frame(Target);
    if (Preferences.CreaturePvPFrames != 0 && Creature.HasMark != 0) Frame(Creature.MarkColor);
    // The end time is inclusive: a mark ending at 5000 is still drawn at 5000 and gone at 5001,
    // which is the moment noted for the next picture.
    if (Creature.TimedMarkEnd >= GetPictureMilliseconds()) {
        Frame(TColor::fromIndex(Creature.TimedMarkColor));
        NotePictureChangeAt(Creature.TimedMarkEnd + 1);
    }
}

// Marks and unmasked copies go straight onto the map image: the cached images under them must be there first,
// or a later flush would paint over them.
void CMapWindow::flushFieldsUnder(int CX, int CY) {
    // A creature between fields can touch two columns and two rows, so four fields are flushed.
    // With CX = 40 and ScrollX = 10 it covers pixels 50 to 81, which lie in columns 50 / 32 = 1
    // and 2.
    const int gx = (CX + ScrollX) / CREATURE_DRAWING_FIELD;
    const int gy = (CY + ScrollY) / CREATURE_DRAWING_FIELD;
    flushField(gx, gy);
    flushField(gx + 1, gy);
    flushField(gx, gy + 1);
    flushField(gx + 1, gy + 1);
}

void CMapWindow::addCreatureLights(int px, int py, int rz, const TCreature& Creature, bool IsPlayer) {
    // All sources of one creature share the same point: its own light, that of the outfit, that of
    // the mount and the player's minimum.
    auto Light = [&](int Radius, TColor Colour) { addLightSource(px, py, rz, Radius, Colour.R, Colour.G, Colour.B); };
    Light(Creature.LightIntensity, TColor::fromIndex(Creature.LightColor));
    if (Creature.OutfitType != 0 && GetOutfitFlag(Creature.OutfitType, LIGHT))
        Light(GetOutfitLightBrightness(Creature.OutfitType),
              TColor::fromIndex(GetOutfitLightColour(Creature.OutfitType)));
    if (Creature.MountType != 0 && GetOutfitFlag(Creature.MountType, LIGHT))
        Light(GetOutfitLightBrightness(Creature.MountType),
              TColor::fromIndex(GetOutfitLightColour(Creature.MountType)));
    // The player always sees a little around itself.
    constexpr int PLAYER_LIGHT_RADIUS = 2;
    // Added beside the creature's own light, not in its place, and only if that has a radius of 0
    // or 1.
    if (IsPlayer && Creature.LightIntensity < PLAYER_LIGHT_RADIUS) Light(PLAYER_LIGHT_RADIUS, {255, 255, 255});
}

// Draws the mount first and the rider over it, each piece by piece, and returns whether any piece
// showed. The caller uses that result to decide if the outfit's animation matters for the picture.
bool CMapWindow::drawCreatureOutfit(int x, int y, int rz, TCreature* Creature) {
    CHECK_AS(Creature != nullptr, "Creature!=NULL");
    CHECK_AS(Creature->OutfitType != 0, "Creature->OutfitType!=0");
    const int Type = Creature->OutfitType;
    // The phase first: it chooses the frame group for the creature's walk.
    const int Phase = Creature->getOutfitPhase();
    const int Group = DrawnFrameGroup(Type, Creature->getOutfitFrameGroup());
    const int Directions = GetOutfitPatternWidth(Type, Group);
    // The direction picks the column of the sprite pattern, so an outfit with another number of
    // columns cannot be drawn.
    if (Directions != OUTFIT_DIRECTIONS) THROW_ERROR("outfit has not all four directions", "", Type, Directions);
    const int Direction = Creature->getDirection();
    const int Mount = Creature->MountType;
    int DX = 0, DY = 0;
    // A mounted creature takes its displacement from the mount, and the same offset moves mount
    // and rider, so they stay together.
    const int Carrier = Mount != 0 ? Mount : Type;
    if (GetOutfitFlag(Carrier, CREATURE_DRAWING_FLAG_DISPLACED)) {
        DX = GetOutfitDisplacementX(Carrier);
        DY = GetOutfitDisplacementY(Carrier);
    }
    bool Shown = false;
    if (Mount != 0) {
        // The same order as for the outfit: the phase is fetched before the frame group is read.
        const int MountPhase = Creature->getMountPhase();
        const int MountGroup = DrawnFrameGroup(Mount, Creature->MountAnimations.getFrameGroup());
        const int Width = GetOutfitWidth(Mount, MountGroup), Height = GetOutfitHeight(Mount, MountGroup);
        // All pattern rows of a mount are drawn; add-on bits choose rows for the rider only.
        for (int p = 1; p <= GetOutfitPatternHeight(Mount, MountGroup); ++p)
            for (int X = 1; X <= Width; ++X)
                for (int Y = 1; Y <= Height; ++Y) {
                    const std::uint32_t Sprite =
                        GetOutfitSpriteID(Mount, MountGroup, X, Y, 1, Direction, p, 1, MountPhase);
                    // The drawing call stands left of the || so that it runs for every piece. With
                    // Shown first, the first visible piece would stop all later ones from being
                    // drawn.
                    if (Sprite != 0)
                        Shown = drawSpriteAt(x - (X - 1) * CREATURE_DRAWING_FIELD - DX,
                                             y - (Y - 1) * CREATURE_DRAWING_FIELD - DY, rz, true,
                                             static_cast<int>(Sprite)) ||
                                Shown;
                }
    }
    TColor Colours[4];
    for (int i = 0; i < 4; ++i) Colours[i] = GetOutfitColor(Creature->OutfitData[i]);
    // Bits for add-ons that this outfit does not have are dropped.
    const int Addons = Creature->Addons & GetOutfitAddonMask(Type);
    // A server may put a rider on a mount whose outfit has no mounted pictures: it is drawn standing on it.
    const int PatternZ = Mount != 0 && GetOutfitPatternDepth(Type, Group) >= MOUNTED_PATTERN ? MOUNTED_PATTERN : 1;
    const int Width = GetOutfitWidth(Type, Group), Height = GetOutfitHeight(Type, Group);
    // Only an outfit with exactly two layers has a mask; otherwise the mask is 0 and the sprite is
    // drawn without one.
    const bool Masked = GetOutfitLayers(Type, Group) == MASK_LAYERS;
    // With Addons = 2 rows 1 and 3 are drawn, as row 3 tests bit 1, and row 2 is skipped. The
    // limit of 31 in the test keeps the shift within the width of an int.
    for (int p = 1; p <= GetOutfitPatternHeight(Type, Group); ++p) {
        // Row 1 is the plain outfit; row p from 2 is the add-on of bit p - 2.
        if (p >= 2 && (p - 2 >= 31 || (Addons >> (p - 2) & 1) == 0)) continue;
        // Pieces count from the lower right: X = 2 lies one field to the left and Y = 2 one field
        // up, so a large creature extends up and left from its field.
        for (int X = 1; X <= Width; ++X)
            for (int Y = 1; Y <= Height; ++Y) {
                const std::uint32_t Sprite = GetOutfitSpriteID(Type, Group, X, Y, 1, Direction, p, PatternZ, Phase);
                if (Sprite == 0) continue;
                // The mask comes from the second layer at the same place, direction and phase, so
                // that it fits the sprite it colours.
                const std::uint32_t Mask =
                    Masked ? GetOutfitSpriteID(Type, Group, X, Y, MASK_LAYERS, Direction, p, PatternZ, Phase) : 0;
                Shown = drawSpriteAt(x - (X - 1) * CREATURE_DRAWING_FIELD - DX,
                                     y - (Y - 1) * CREATURE_DRAWING_FIELD - DY, rz, true, static_cast<int>(Sprite),
                                     static_cast<int>(Mask), Colours) ||
                        Shown;
            }
    }
    return Shown;
}

void CMapWindow::drawCreatureLabels(int Surface, int X, int Y) {
    for (int i = 0; i < NumberOfCreatureLabels; ++i) {
        // The list holds IDs and not pointers, so a creature that has gone since the map was drawn
        // is simply left out.
        TCreature* Creature = GetCreature(CreatureLabels[i].CreatureID);
        if (Creature == nullptr) continue;
        int LX = 0, LY = 0;
        mapImageToWindow(CreatureLabels[i].X, CreatureLabels[i].Y, LX, LY);
        if (Preferences.CreatureInfo > 0) drawCreatureInfo(Surface, X, Y, LX, LY, *Creature);
        // The range test also guards the table index below; flag 0 or an unknown value shows no
        // icon.
        if (Preferences.CreatureIcons != 0 && In(Creature->SpeechFlag, 1, MAX_SPEECH_FLAG)) {
            int Skin = SPEECH_SKINS[Creature->SpeechFlag - 1];
            if (Creature->SpeechFlag == SPEECH_ALTERNATING) Skin = AlternatingSpeechSkin();
            int IX = 0, IY = 0;
            IconPosition(LX, LY, Width, Height, Skin, IX, IY);
            DrawIcon(Surface, X + IX, Y + IY, Skin);
        }
        if (Preferences.CreatureMarks != 0) drawCreatureFlags(Surface, X, Y, LX, LY, *Creature);
    }
}

// Grey when the creature cannot be seen from the player's floor; darker where its field lies in the dark.
TColor CMapWindow::labelColour(const TCreature& Creature) {
    int fx = Creature.PosX, fy = Creature.PosY, fz = Creature.PosZ;
    // Converts the three coordinates in place, so from here on they count within the map window
    // and may lie outside it.
    AbsoluteToWindow(fx, fy, fz);
    const bool Inside = In(fx, 0, MAPSIZE_X - 1) && In(fy, 0, MAPSIZE_Y - 1);
    bool Hidden = !Inside;
    // Looks up the column above the creature's field, floor by floor, and stops at the first one
    // whose lowest object has the BANK flag. Outside the window there is nothing to look up, and
    // the creature counts as hidden at once.
    for (int n = fz + 1; Inside && n <= HighestFloor && !Hidden; ++n) {
        const TObject First = GetFirstMapObject(fx, fy, n);
        Hidden = First.Type != EMPTY_ITEM && GetObjectFlag(First.Type, BANK);
    }
    const TColor Colour = Hidden ? HIDDEN_LABEL : Creature.getHealthColor();
    // Outside the window the nearest field's light stands in.
    int L = getFieldBrightness(ClampedTo(fx, 0, MAPSIZE_X - 1), ClampedTo(fy, 0, MAPSIZE_Y - 1));
    // The player's label never gets darker than its own light allows: the intensity is limited to
    // 2 to 5, giving 102 to 255. An intensity of 3 gives at least 153, and so a factor of 30 out
    // of 51.
    if (Creature.CreatureID == GetPlayerID()) L = std::max(L, 51 * ClampedTo(Creature.LightIntensity, 2, 5));
    return Scaled(Colour, L / 5);
}

void CMapWindow::drawCreatureInfo(int Surface, int X, int Y, int LX, int LY, const TCreature& Creature) {
    const TColor Colour = labelColour(Creature);
    const int W = Width, H = Height;
    const bool WithName = Preferences.CreatureInfo == 2;
    int BX = 0, BY = 0, NX = 0, NY = 0;
    if (WithName) {
        const int FontHeight = GetFontHeight(LABEL_FONT);
        const int TW = GetTextWidth(LABEL_FONT, Creature.Name, WHOLE_TEXT, false);
        BX = ClampedTo(LX - 14, 1, W - 28);
        // Leaves room for the name above the bar, so near the top edge both move down together.
        BY = ClampedTo(LY - 4, FontHeight + 1, H - FontHeight - 5);
        // Centres the name on the bar and then keeps it inside the window. With BX = 186 and a
        // name 60 wide, it starts at 186 - 30 + 14 = 170.
        NX = ClampedTo(BX - TW / 2 + 14, 1, W - TW - 1);
        NY = BY - FontHeight;
    } else {
        BX = ClampedTo(LX - 14, 1, W - 28);
        BY = ClampedTo(LY - 4, 1, H - 5);
    }
    // NPCs have no health bar, but their name is still drawn below.
    if (Creature.CreatureType != NPC_TYPE) {
        CSurface* Engine = GetCurrentSurface();
        Engine->fillRectangle(Surface, X + BX, Y + BY, BAR_WIDTH, BAR_HEIGHT, 0, 0, 0, CREATURE_DRAWING_OPAQUE);
        // The server's percent is a byte: past 100 the bar would leave its frame.
        const int Percent = std::clamp(Creature.HealthPercent, 0, 100);
        // One pixel stands for four percent: 100 fills the 25 pixels inside the black frame, 50
        // fills 12, and 1 to 3 percent leave it empty.
        Engine->fillRectangle(Surface, X + BX + 1, Y + BY + 1, Percent / 4, 2, Colour.R, Colour.G, Colour.B,
                              CREATURE_DRAWING_OPAQUE);
    }
    if (WithName) PrintText(Surface, X + NX, Y + NY, LABEL_FONT, Colour, Creature.Name, LEFT_ALIGN);
}

void CMapWindow::drawCreatureFlags(int Surface, int X, int Y, int LX, int LY, const TCreature& Creature) {
    int Party = FlagSkin(PARTY_SKINS, HIGHEST_PARTY_FLAG, Creature.PARTYFlag, "unknown creature party flag",
                         "Creature->PARTYFlag", "[bug0001106]");
    // The icons for creature types 3 and 4 use the party icon's place, so they appear only when no
    // party flag is set.
    if (Creature.PARTYFlag <= 0 && Creature.CreatureType == 3) Party = TYPE_3_SKIN;
    if (Creature.PARTYFlag <= 0 && Creature.CreatureType == 4) Party = TYPE_4_SKIN;
    const int PK =
        FlagSkin(PK_SKINS, HIGHEST_PK_FLAG, Creature.PKFlag, "unknown creature PK flag", "Creature->PKFlag", "");
    const int Guild = FlagSkin(GUILD_SKINS, HIGHEST_GUILD_FLAG, Creature.GUILDFlag, "unknown creature guild war flag",
                               "Creature->GUILDFlag", "");
    const int Risky = Creature.getRiskinessFlag() == 1 ? RISKY_SKIN : 0;
    // The party icon, or the PK icon if there is none, sets the position of the first row.
    const int First = Party != 0 ? Party : PK;
    int Row = 0;
    int IX = 0, IY = 0;
    if (First != 0) {
        IconPosition(LX, LY, Width, Height, First, IX, IY);
        // Both icons share the row, moved apart by half the party icon's width plus one. At a
        // width of 11 that is 6 each way, so icons of equal width stand 12 apart with one pixel
        // between them.
        if (Party != 0 && PK != 0) {
            const int Half = Skins[Party].width / 2 + 1;
            DrawIcon(Surface, X + IX - Half, Y + IY, Party);
            DrawIcon(Surface, X + IX + Half, Y + IY, PK);
        } else {
            DrawIcon(Surface, X + IX, Y + IY, First);
        }
        // The row advances only when something was drawn, so a missing icon leaves no gap above
        // the next.
        Row += ICON_ROW;
    }
    if (Guild != 0) {
        IconPosition(LX, LY, Width, Height, Guild, IX, IY);
        DrawIcon(Surface, X + IX, Y + IY + Row, Guild);
        Row += ICON_ROW;
    }
    if (Risky != 0) {
        IconPosition(LX, LY, Width, Height, Risky, IX, IY);
        DrawIcon(Surface, X + IX, Y + IY + Row, Risky);
    }
}
