#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "graphics/font.h"
#include "graphics/text_style.h"
#include "gui/wrapping_text.h"
#include "mapview/map_window.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/map.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {
constexpr int TALK_FONT = 2;
constexpr int FIELD_PIXELS = 32;
// Below the status message the talkboxes keep this much free besides the message's font height.
constexpr int STATUS_MARGIN = 10;
// Talkboxes closer than this to each other count as overlapping.
constexpr int TALKBOX_DISTANCE = 10;
// Screen talkboxes stand this far above or below the window's middle.
constexpr int MIDDLE_DISTANCE = 5;
// Animated texts of a field start new columns no further right than this from the field's left edge.
constexpr int TEXT_COLUMN_LIMIT = 48;
// Effect types whose light keeps its full brightness through every phase.
constexpr int STEADY_LIGHT_EFFECTS[] = {56, 57};
constexpr TColor STATUS_MESSAGE_COLOR{255, 255, 255};

bool MapDrawnOneToOne() { return Preferences.NoStretching == NO_STRETCHING_ON; }

// The part of the map image that a window smaller than it shows, drawn one to one.
void GetCropOffsets(int Width, int Height, int& OffX, int& OffY) {
    OffX = (MAP_IMAGE_WIDTH - Width) / 2;
    OffY = (MAP_IMAGE_HEIGHT - Height) / 2;
}

void MapImageToWindow(int Width, int Height, int& X, int& Y) {
    if (MapDrawnOneToOne()) {
        int OffX = 0, OffY = 0;
        GetCropOffsets(Width, Height, OffX, OffY);
        X -= OffX;
        Y -= OffY;
    } else {
        X = X * Width / MAP_IMAGE_WIDTH;
        Y = Y * Height / MAP_IMAGE_HEIGHT;
    }
}

int GetLightRadius(int Type, int Phase) {
    const int Brightness = GetEffectLightBrightness(Type);
    if (std::find(std::begin(STEADY_LIGHT_EFFECTS), std::end(STEADY_LIGHT_EFFECTS), Type) !=
        std::end(STEADY_LIGHT_EFFECTS))
        return Brightness;
    // The light grows over the first phases and fades over the last.
    const int Distance = std::min(Phase, GetEffectPhases(Type) - Phase + 1);
    return std::min(Brightness, (Brightness * Distance + 2) / 3);
}

// Null while the player's record is not known.
const TCreature* FindPlayer() { return GetPlayerID() != 0 ? GetCreature(GetPlayerID()) : nullptr; }

[[noreturn]] void FailEffectOutOfRange(int EffectNumber, int rx, int ry, int rz) {
    std::string Reason = "EffectNumber: " + std::to_string(EffectNumber) + " X: " + std::to_string(rx) +
                         " Y: " + std::to_string(ry) + " Z: " + std::to_string(rz);
    if (const TCreature* Player = FindPlayer(); Player != nullptr) {
        Reason += " PlayerX: " + std::to_string(Player->PosX) + " PlayerY: " + std::to_string(Player->PosY) +
                  " PlayerZ: " + std::to_string(Player->PosZ);
    }
    THROW_ERROR("effect number out of range [bug0000913]", Reason);
}

void DrawGraphicalEffect(CMapWindow& Window, int EffectNumber, int x, int y, int rx, int ry, int rz, int E,
                         bool SecondPass) {
    const int Type = GetGraphicalEffectType(EffectNumber);
    if (Type == -1) return;
    const int Phase = GetGraphicalEffectPhase(EffectNumber);
    // The patterns follow the window coordinates of the field.
    const int PatternX = rx % GetEffectPatternWidth(Type) + 1;
    const int PatternY = ry % GetEffectPatternHeight(Type) + 1;
    for (int X = 1; X <= GetEffectWidth(Type); ++X) {
        for (int Y = 1; Y <= GetEffectHeight(Type); ++Y) {
            for (int Layer = 1; Layer <= GetEffectLayers(Type); ++Layer) {
                const auto Sprite =
                    static_cast<int>(GetEffectSpriteID(Type, X, Y, Layer, PatternX, PatternY, 1, Phase));
                if (Sprite != 0)
                    Window.drawSpriteAt(x - (X - 1) * FIELD_PIXELS - E, y - (Y - 1) * FIELD_PIXELS - E, rz, false,
                                        Sprite);
            }
        }
    }
    if (SecondPass || !GetEffectFlag(Type, LIGHT)) return;
    const TColor Light = TColor::fromIndex(GetEffectLightColour(Type));
    Window.addLightSource(x - E + FIELD_PIXELS / 2, y - E + FIELD_PIXELS / 2, rz, GetLightRadius(Type, Phase), Light.R,
                          Light.G, Light.B);
}

// Missiles move every frame: they go straight onto the map image.
void DrawMissile(CMapWindow& Window, int EffectNumber, int x, int y, int rz, int E, bool SecondPass) {
    const int Type = GetMissileType(EffectNumber);
    if (Type == -1) return;
    const int OX = GetMissileOffsetX(EffectNumber), OY = GetMissileOffsetY(EffectNumber);
    const int Direction = GetMissileDirection(EffectNumber);
    for (int X = 1; X <= GetMissileWidth(Type); ++X) {
        for (int Y = 1; Y <= GetMissileHeight(Type); ++Y) {
            for (int Layer = 1; Layer <= GetMissileLayers(Type); ++Layer) {
                const auto Sprite = static_cast<int>(GetMissileSpriteID(Type, X, Y, Layer, Direction));
                if (Sprite != 0)
                    Window.drawSpriteAt(x + OX - (X - 1) * FIELD_PIXELS - E, y + OY - (Y - 1) * FIELD_PIXELS - E, rz,
                                        true, Sprite);
            }
        }
    }
    if (SecondPass || !GetMissileLightFlag(Type)) return;
    const TColor Light = TColor::fromIndex(GetMissileLightColour(Type));
    Window.addLightSource(x + OX - E + FIELD_PIXELS / 2, y + OY - E + FIELD_PIXELS / 2, rz,
                          GetMissileLightBrightness(Type), Light.R, Light.G, Light.B);
}

// The animated texts of one field stand in columns side by side.
struct TTextColumns {
    int Offset = 0;       // of the current column from the field
    int Width = 0;        // its widest text
    int PreviousTop = 0;  // of the text placed last
};

// Adds the text to the frame's labels; false when its column would start too far right of the field.
bool PlaceAnimatedText(CMapWindow& Window, TTextColumns& Columns, int EffectNumber, int x, int y, int rx, int ry,
                       int rz, int E) {
    CHECK(Window.NumberOfTextLabels < MAX_TEXT_LABELS, Window.NumberOfTextLabels);
    // The text rises two pixels per tick of its age; one that does not lie above the last starts a new column.
    const int Top = y - 2 * GetAnimatedTextAge(EffectNumber) - E;
    if (Top + GetFontHeight(TALK_FONT) > Columns.PreviousTop) {
        Columns.Offset += Columns.Width + 1;
        Columns.Width = 0;
    }
    const int Centre = x + Columns.Offset - E + FIELD_PIXELS / 2;
    if (Centre > x + TEXT_COLUMN_LIMIT) return false;
    Window.TextLabels[Window.NumberOfTextLabels++] = {EffectNumber, Centre, Top, rx, ry, rz};
    Columns.PreviousTop = Top;
    Columns.Width = std::max(Columns.Width, GetTextWidth(TALK_FONT, GetAnimatedText(EffectNumber), WHOLE_TEXT, false));
    return true;
}

// The working values of one talkbox while the layout runs.
struct TBoxLayout {
    int Width = 0, Height = 0;
    int AnchorX = 0, AnchorY = 0;
    int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    int X = 0, Y = 0;  // centre
    int Pinned = 0;
};

int GetTalkboxWidth(int Talkbox) {
    const bool Highlight = GetTalkboxMode(Talkbox) == TALK_FROM_NPC;
    int Width = 0;
    for (int Line = 0; Line < GetTalkboxLineCount(Talkbox); ++Line)
        Width = std::max(Width, GetTextWidth(TALK_FONT, GetTalkboxLine(Talkbox, Line), WHOLE_TEXT, Highlight));
    return Width;
}

// The height of the strip at the bottom that the status message takes while it is shown.
int GetStatusStrip() { return GetStatusMessageTicks() > 0 ? GetFontHeight(TALK_FONT) + STATUS_MARGIN : 0; }

// Anchor, bounds and start of a box over its speaker's field.
void AnchorAtSpeaker(TBoxLayout& Box, int x, int y, int z, int Width, int Height, int Strip) {
    AbsoluteToWindow(x, y, z);
    if (MapDrawnOneToOne()) {
        int OffX = 0, OffY = 0;
        GetCropOffsets(Width, Height, OffX, OffY);
        Box.AnchorX = x * FIELD_PIXELS - OffX - FIELD_PIXELS / 2;
        Box.AnchorY = y * FIELD_PIXELS - OffY - FIELD_PIXELS;
    } else {
        Box.AnchorX = (x - 1) * Width / MAP_WIDTH + (Width / MAP_WIDTH) / 2;
        Box.AnchorY = (y - 1) * Height / MAP_HEIGHT;
    }
    Box.AnchorY -= Box.Height / 2;
    Box.MinY = std::max(Box.AnchorY, Box.Height / 2 + 1);
    Box.MaxY = std::min(Height - Box.Height / 2 - Strip, Box.AnchorY + Box.Height);
    Box.Pinned = 0;
}

// Anchor, bounds and start of a box of the server's, shown about the middle of the window.
void AnchorOnScreen(TBoxLayout& Box, int Talkbox, int Width, int Height, int Strip) {
    Box.AnchorX = Width / 2;
    switch (GetTalkboxMode(Talkbox)) {
        case TALK_PRIVATE_MESSAGE:
            Box.AnchorY = Height / 4;
            break;
        case TALK_GAMEMASTER_BROADCAST:
        case TALK_GAMEMASTER_MESSAGE:
        case TALK_ADMIN_MESSAGE:
        case TALK_EVENT_MESSAGE:
            Box.AnchorY = Height / 2 + MIDDLE_DISTANCE + Box.Height / 2;
            break;
        case TALK_INFO_MESSAGE:
            Box.AnchorY = Height / 2 - Box.Height / 2 - MIDDLE_DISTANCE;
            break;
        default:
            THROW_ERROR("unknown talk box mode", "", GetTalkboxMode(Talkbox));
    }
    Box.MinY = std::max(Box.AnchorY - Box.Height, Box.Height / 2 + 1);
    Box.MaxY = std::min(Height - Box.Height / 2 - Strip, Box.AnchorY + Box.Height);
    Box.Pinned = 3;
}

// How far two boxes overlap along one axis, with their distance D between the centres and sizes A and B. It shrinks
// with every pixel the boxes move apart, also while one box still lies within the other's extent: measured as the
// overlap of the two extents, it stayed the same there, the spreading ended at once, and two bubbles of one speaker
// (a whisper and then a yell) stayed drawn over each other.
int GetOverlap(int D, int A, int B) { return B / 2 + A / 2 - std::abs(D) + TALKBOX_DISTANCE; }

// One step of the overlap removal: every box moves at most one pixel per axis away from those it overlaps.
// Answers the total overlap before the move.
int SpreadBoxes(std::vector<TBoxLayout>& Boxes) {
    const int Count = static_cast<int>(Boxes.size());
    std::vector<int> PushX(Count, 0), PushY(Count, 0);
    int Penalty = 0;
    for (int i = 0; i < Count; ++i) {
        const TBoxLayout& Box = Boxes[i];
        for (int j = 0; j < Count; ++j) {
            if (j == i) continue;
            const TBoxLayout& Other = Boxes[j];
            const int dx = Other.X - Box.X, dy = Other.Y - Box.Y;
            if (std::abs(dx) >= Other.Width / 2 + Box.Width / 2 + TALKBOX_DISTANCE ||
                std::abs(dy) >= Other.Height / 2 + Box.Height / 2 + TALKBOX_DISTANCE)
                continue;
            const int A = GetOverlap(dx, Box.Width, Other.Width);
            const int B = GetOverlap(dy, Box.Height, Other.Height);
            Penalty += A * B;
            PushX[i] += dx > 0 ? -A : dx < 0 ? A : 0;
            PushY[i] += dy > 0 ? -B : dy < 0 ? B : 0;
            if (dx == 0 && dy == 0) PushX[i] += i - j;
        }
    }
    for (int i = 0; i < Count; ++i) {
        TBoxLayout& Box = Boxes[i];
        if (PushX[i] < 0 && Box.X > Box.MinX) Box.X -= 1;
        if (PushX[i] > 0 && Box.X < Box.MaxX) Box.X += 1;
        if (PushY[i] < 0 && Box.Y > Box.MinY) Box.Y -= 1;
        if (PushY[i] > 0 && Box.Y < Box.MaxY) Box.Y += 1;
    }
    return Penalty;
}
}  // namespace

void CMapWindow::drawFieldEffects(int x, int y, int rx, int ry, int rz, int E, bool SecondPass) try {
    TTextColumns Columns;
    for (int EffectNumber = GetFirstMapEffect(rx, ry, rz); EffectNumber != -1; EffectNumber = GetNextMapEffect()) {
        if (!In(EffectNumber, 0, EFFECTS - 1)) FailEffectOutOfRange(EffectNumber, rx, ry, rz);
        switch (GetEffectStatus(EffectNumber)) {
            case EFFECT_GRAPHICAL:
                DrawGraphicalEffect(*this, EffectNumber, x, y, rx, ry, rz, E, SecondPass);
                break;
            case EFFECT_TEXT:
                if (SecondPass) break;
                // No room for another column: the rest of the field's effects wait for a later frame.
                if (!PlaceAnimatedText(*this, Columns, EffectNumber, x, y, rx, ry, rz, E)) return;
                break;
            case EFFECT_MISSILE:
                DrawMissile(*this, EffectNumber, x, y, rz, E, SecondPass);
                break;
            default:
                break;
        }
    }
}
PASS_ON(rx, ry)

void CMapWindow::layoutTalkboxes() try {
    const int Count = GetNumberOfTalkboxes();
    const int Strip = GetStatusStrip();
    const int LineHeight = GetFontLineHeight(TALK_FONT);
    std::vector<TBoxLayout> Boxes(Count);
    for (int Talkbox = 1; Talkbox <= Count; ++Talkbox) {
        TBoxLayout& Box = Boxes[Talkbox - 1];
        Box.Width = GetTalkboxWidth(Talkbox);
        Box.Height = GetTalkboxLineCount(Talkbox) * LineHeight;
        int x = 0, y = 0, z = 0;
        GetTalkboxPosition(Talkbox, x, y, z);
        if (x != 0)
            AnchorAtSpeaker(Box, x, y, z, Width, Height, Strip);
        else
            AnchorOnScreen(Box, Talkbox, Width, Height, Strip);
        Box.MinX = std::max(Box.AnchorX - Box.Width / 2, Box.Width / 2 + 1);
        Box.MaxX = std::min(Width - Box.Width / 2, Box.AnchorX + Box.Width / 2);
        Box.X = Box.AnchorX;
        Clamp(Box.X, Box.MinX, Box.MaxX);
        Clamp(Box.X, Box.Width / 2 + 1, Width - Box.Width / 2);
        Box.Y = Box.AnchorY;
        Clamp(Box.Y, Box.MinY, Box.MaxY);
        Clamp(Box.Y, Box.Height / 2 + 1, Height - Box.Height / 2 - Strip);
    }

    // The boxes move apart pixel by pixel as long as that lessens their overlap.
    for (int Previous = INT_MAX;;) {
        const int Penalty = SpreadBoxes(Boxes);
        if (Penalty >= Previous) break;
        Previous = Penalty;
    }

    for (int Talkbox = 1; Talkbox <= Count; ++Talkbox) {
        TBoxLayout& Box = Boxes[Talkbox - 1];
        if (Box.X == Box.Width / 2 + 1 || Box.X == Width - Box.Width / 2) Box.Pinned |= 1;
        if (Box.Y == Box.Height / 2 + 1 || Box.Y == Height - Box.Height / 2 - Strip) Box.Pinned |= 2;
        const int Slack = Box.Width / 4;
        if (Box.X < Box.AnchorX - Slack)
            SetTalkboxPlacement(Talkbox, Box.X + Box.Width / 2, Box.Y - Box.Height / 2, RIGHT_ALIGN, Box.Pinned);
        else if (Box.X > Box.AnchorX + Slack)
            SetTalkboxPlacement(Talkbox, Box.X - Box.Width / 2, Box.Y - Box.Height / 2, LEFT_ALIGN, Box.Pinned);
        else
            SetTalkboxPlacement(Talkbox, Box.X, Box.Y - Box.Height / 2, CENTER_ALIGN, Box.Pinned);
    }
}
PASS_ON()

void CMapWindow::drawTalkAndTexts(int Surface, int X, int Y) try {
    if (TalkboxLayoutDirty) {
        TalkboxLayoutDirty = false;
        layoutTalkboxes();
    }

    // Boxes over the map move with it while the player walks; pinned boxes and screen boxes stay.
    const TCreature* Player = FindPlayer();
    CHECK_AS(Player != nullptr, "Player!=NULL");
    int WalkX = Player->getWalkOffsetX(), WalkY = Player->getWalkOffsetY();
    if (!MapDrawnOneToOne()) {
        WalkX = WalkX * Width / MAP_IMAGE_WIDTH;
        WalkY = WalkY * Height / MAP_IMAGE_HEIGHT;
    }
    const TRect Window{X, Y, Width, Height};
    const int LineHeight = GetFontLineHeight(TALK_FONT);
    for (int Talkbox = 1; Talkbox <= GetNumberOfTalkboxes(); ++Talkbox) {
        int x = 0, y = 0, Alignment = 0, Pinned = 0;
        GetTalkboxPlacement(Talkbox, x, y, Alignment, Pinned);
        if ((Pinned & 1) == 0) x -= WalkX;
        if ((Pinned & 2) == 0) y -= WalkY;
        const TColor Color = GetTalkboxColour(Talkbox);
        const bool Highlight = GetTalkboxMode(Talkbox) == TALK_FROM_NPC;
        for (int Line = 0; Line < GetTalkboxLineCount(Talkbox); ++Line)
            PrintText(Surface, X + x, Y + y + Line * LineHeight, TALK_FONT, Color, Highlight,
                      GetTalkboxLine(Talkbox, Line), WHOLE_TEXT, Alignment, Window);
    }

    if (GetStatusMessageTicks() > 0) {
        std::vector<std::string> Lines{GetStatusMessage()};
        WrapTextLines(Lines, TALK_FONT, Width);
        const int FontHeight = GetFontHeight(TALK_FONT);
        int Top = Y + Height - static_cast<int>(Lines.size()) * FontHeight;
        for (const std::string& Line : Lines) {
            const int Fitting = GetNumberOfFittingCharacters(TALK_FONT, Line.c_str(), Width, false);
            PrintText(Surface, X + Width / 2, Top, TALK_FONT, STATUS_MESSAGE_COLOR, false, Line.c_str(), Fitting,
                      CENTER_ALIGN, UNLIMITED_CLIP);
            Top += FontHeight;
        }
    }

    if (!Preferences.TextualEffects) return;
    const int PlayerFloor = GetMapFloorOffset();
    for (int Index = 0; Index < NumberOfTextLabels; ++Index) {
        const TTextLabel& Label = TextLabels[Index];
        bool Visible = Label.FieldX <= MAPSIZE_X - 1 && Label.FieldY <= MAPSIZE_Y - 1;
        for (int Floor = Label.FieldZ + 1; Visible && Floor <= HighestFloor; ++Floor) {
            const TObject Ground = GetFirstMapObject(Label.FieldX, Label.FieldY, Floor);
            if (Ground.Type != EMPTY_ITEM && GetObjectFlag(Ground.Type, BANK)) Visible = false;
        }
        if (!Visible && Label.FieldZ != PlayerFloor) continue;
        const char* Text = GetAnimatedText(Label.EffectNumber);
        int TextX = Label.X, TextY = Label.Y;
        MapImageToWindow(Width, Height, TextX, TextY);
        const int TextWidth = GetTextWidth(TALK_FONT, Text, WHOLE_TEXT, false);
        Clamp(TextX, TextWidth / 2, Width - TextWidth / 2);
        Clamp(TextY, 0, Height - GetFontHeight(TALK_FONT));
        PrintText(Surface, X + TextX, Y + TextY, TALK_FONT, TColor::fromIndex(GetAnimatedTextColor(Label.EffectNumber)),
                  Text, CENTER_ALIGN);
    }
}
PASS_ON(Surface)
