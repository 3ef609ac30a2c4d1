#include "tools/forge/tutorial_art.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui/tutorial_hint_images.h"

namespace {

constexpr TPixel FRAME_BROWN{92, 62, 34};
constexpr TPixel FRAME_LIGHT{246, 232, 196};
constexpr TPixel INK{70, 48, 30};
constexpr TPixel GRASS{86, 140, 64};
constexpr TPixel EARTH{120, 84, 50};
constexpr TPixel STEEL{150, 156, 168};
constexpr TPixel STONE{128, 124, 118};
constexpr TPixel WOOD{142, 96, 52};
constexpr TPixel GOLD{232, 190, 70};
constexpr TPixel RED{196, 52, 44};
constexpr TPixel GREEN{70, 170, 70};
constexpr TPixel BLUE{70, 110, 210};
constexpr TPixel SKY{120, 168, 220};
constexpr TPixel SKIN_TONE{236, 196, 160};
constexpr TPixel PANEL{64, 60, 56};
constexpr TPixel PANEL_DARK{40, 38, 36};
constexpr TPixel TEXT_LIGHT{224, 224, 224};
constexpr TPixel HIGHLIGHT{128, 128, 128};
constexpr TPixel BONE{228, 222, 204};
constexpr TPixel BLACK{16, 14, 12};
constexpr int LABEL_POINTS = 9;

// The area inside an image's frame.
struct TArea {
    int X, Y, Width, Height;
    int centreX() const { return X + Width / 2; }
    int centreY() const { return Y + Height / 2; }
    int least() const { return std::min(Width, Height); }
    int right() const { return X + Width; }
    int bottom() const { return Y + Height; }
    // The part from fractions of the width and height, in percent.
    TArea part(int Left, int Top, int PartWidth, int PartHeight) const {
        return {X + Width * Left / 100, Y + Height * Top / 100, Width * PartWidth / 100, Height * PartHeight / 100};
    }
};

// The shapes are drawn through one painter, which knows the face for its labels.
struct TPainter {
    TImage& Sheet;
    const TFontFace& Face;
};

void Paste(TImage& Target, const TImage& Source, int Left, int Top) {
    for (int Y = 0; Y < Source.Height; ++Y)
        for (int X = 0; X < Source.Width; ++X)
            if (!Source.isKey(X, Y)) Target.set(Left + X, Top + Y, Source.at(X, Y));
}

// Text with its top left corner at (X, Y); answers its width.
int Label(TPainter& P, int X, int Y, const std::string& Text, TPixel Colour = TEXT_LIGHT, int Points = LABEL_POINTS) {
    const TImage Line = RenderLine(P.Face, Points, Text, Colour);
    Paste(P.Sheet, Line, X, Y);
    return Line.Width;
}

void Frame(TImage& Sheet, int X, int Y, int Width, int Height, TPixel Colour, int Thickness = 1) {
    FillRect(Sheet, X, Y, Width, Thickness, Colour);
    FillRect(Sheet, X, Y + Height - Thickness, Width, Thickness, Colour);
    FillRect(Sheet, X, Y, Thickness, Height, Colour);
    FillRect(Sheet, X + Width - Thickness, Y, Thickness, Height, Colour);
}

// A key of a keyboard with its label in the middle.
void KeyCap(TPainter& P, int X, int Y, int Width, int Height, const std::string& Text) {
    FillRect(P.Sheet, X, Y, Width, Height, Shade(STEEL, 60));
    FillRect(P.Sheet, X + 1, Y + 1, Width - 3, Height - 3, Shade(STEEL, 125));
    if (Text.empty()) return;
    const TImage Line = RenderLine(P.Face, LABEL_POINTS, Text, {250, 250, 250});
    Paste(P.Sheet, Line, X + (Width - Line.Width) / 2, Y + (Height - Line.Height) / 2);
}

// A thick arrow from (X0, Y0) to (X1, Y1), its head at the end.
void Arrow(TImage& Sheet, int X0, int Y0, int X1, int Y1, TPixel Colour = GOLD) {
    DrawLine(Sheet, X0, Y0, X1, Y1, Colour, 4);
    const double DX = X1 - X0, DY = Y1 - Y0;
    const double Length = std::max(1.0, std::sqrt(DX * DX + DY * DY));
    const double UX = DX / Length, UY = DY / Length;
    constexpr double HEAD = 10;
    for (int Side : {-1, 1}) {
        const int HX = int(X1 - UX * HEAD + Side * UY * HEAD * 0.7);
        const int HY = int(Y1 - UY * HEAD - Side * UX * HEAD * 0.7);
        DrawLine(Sheet, X1, Y1, HX, HY, Colour, 4);
    }
}

// A dark window of the game's interface with rows of item slots.
void SlotWindow(TImage& Sheet, int X, int Y, int Columns, int Rows, int Slot = 22) {
    FillRect(Sheet, X, Y, Columns * (Slot + 2) + 4, Rows * (Slot + 2) + 4, PANEL_DARK);
    for (int Row = 0; Row < Rows; ++Row)
        for (int Column = 0; Column < Columns; ++Column) {
            const int SX = X + 3 + Column * (Slot + 2), SY = Y + 3 + Row * (Slot + 2);
            FillRect(Sheet, SX, SY, Slot, Slot, PANEL);
            Frame(Sheet, SX, SY, Slot, Slot, Shade(PANEL, 70));
        }
}

// A small round item: a gem or a coin, drawn in a slot.
void Item(TImage& Sheet, int CentreX, int CentreY, TPixel Colour, int Radius = 7) {
    ShadedEllipse(Sheet, CentreX, CentreY, Radius, Radius, Colour);
}

// A context menu with its entries; the entry Chosen is highlighted as under the pointer.
void Menu(TPainter& P, int X, int Y, const std::vector<std::string>& Entries, int Chosen) {
    constexpr int ROW = 15, WIDTH = 86;
    FillRect(P.Sheet, X, Y, WIDTH, int(Entries.size()) * ROW + 6, PANEL);
    Frame(P.Sheet, X, Y, WIDTH, int(Entries.size()) * ROW + 6, Shade(PANEL, 160));
    for (int Entry = 0; Entry < int(Entries.size()); ++Entry) {
        if (Entry == Chosen) FillRect(P.Sheet, X + 3, Y + 3 + Entry * ROW, WIDTH - 6, ROW, HIGHLIGHT);
        Label(P, X + 5, Y + 2 + Entry * ROW, Entries[Entry]);
    }
}

// The pointer of the mouse, its tip at (X, Y).
void Pointer(TImage& Sheet, int X, int Y) {
    for (int Row = 0; Row < 14; ++Row) {
        const int Width = Row < 10 ? Row / 2 + 1 : 10 - Row + 3;
        FillRect(Sheet, X, Y + Row, std::max(1, Width), 1, {250, 250, 250});
    }
    DrawLine(Sheet, X, Y, X, Y + 13, BLACK);
    DrawLine(Sheet, X, Y, X + 7, Y + 9, BLACK);
}

// A person seen from the side: body and head.
void Figure(TImage& Sheet, int CentreX, int FeetY, int Size, TPixel Clothes = RED) {
    ShadedEllipse(Sheet, CentreX, FeetY - Size, Size * 2 / 3, Size, Clothes);
    ShadedEllipse(Sheet, CentreX, FeetY - 2 * Size - Size / 2, Size / 2, Size / 2, SKIN_TONE);
}

// A green creature with two eyes.
void Monster(TImage& Sheet, int CentreX, int CentreY, int Size) {
    ShadedEllipse(Sheet, CentreX, CentreY, Size, Size * 4 / 5, {96, 150, 60});
    for (int Side : {-1, 1}) {
        FillEllipse(Sheet, CentreX + Side * Size / 3, CentreY - Size / 4, Size / 6 + 1, Size / 6 + 1, {250, 250, 250});
        FillEllipse(Sheet, CentreX + Side * Size / 3, CentreY - Size / 4, Size / 12 + 1, Size / 12 + 1, BLACK);
    }
}

// A body lying on the ground.
void Body(TImage& Sheet, int CentreX, int CentreY, int Size) {
    FillEllipse(Sheet, CentreX, CentreY + Size / 3, Size * 3 / 2, Size / 3, Shade(GRASS, 70));
    ShadedEllipse(Sheet, CentreX, CentreY, Size, Size / 3, Shade(EARTH, 90));
    ShadedEllipse(Sheet, CentreX + Size, CentreY - Size / 8, Size / 4, Size / 4, Shade(SKIN_TONE, 80));
}

void Grass(TImage& Sheet, const TArea& A) {
    for (int Y = A.Y; Y < A.bottom(); ++Y)
        for (int X = A.X; X < A.right(); ++X) Sheet.set(X, Y, Shade(GRASS, 90 + Noise(X / 3, Y / 3, 11) % 15));
}

void ChestShape(TImage& Sheet, int CentreX, int CentreY, int Width) {
    const int Height = Width * 2 / 3;
    const int Left = CentreX - Width / 2, Top = CentreY - Height / 2;
    FillRect(Sheet, Left, Top, Width, Height, WOOD);
    Frame(Sheet, Left, Top, Width, Height, INK, 2);
    DrawLine(Sheet, Left, Top + Height / 3, Left + Width - 1, Top + Height / 3, INK, 2);
    FillRect(Sheet, CentreX - 3, Top + Height / 3 - 2, 7, 8, GOLD);
}

// The arrow keys in their usual cross.
void ArrowKeys(TPainter& P, const TArea& A) {
    const int Key = std::min(A.Width / 3, A.Height / 2) - 1;
    const int Left = A.centreX() - Key * 3 / 2 - 1, Top = A.centreY() - Key;
    KeyCap(P, Left + Key + 1, Top, Key, Key, "");
    for (int Column = 0; Column < 3; ++Column) KeyCap(P, Left + Column * (Key + 1), Top + Key + 1, Key, Key, "");
    const int MidX = Left + Key + 1 + Key / 2;
    DrawLine(P.Sheet, MidX, Top + 3, MidX - 2, Top + 6, BLACK);
    DrawLine(P.Sheet, MidX, Top + 3, MidX + 2, Top + 6, BLACK);
}

// A mouse seen from above, its left button pressed.
void Mouse(TPainter& P, const TArea& A) {
    const int RX = A.Width / 2 - 1, RY = A.Height / 2 - 1;
    ShadedEllipse(P.Sheet, A.centreX(), A.centreY(), RX, RY, STEEL);
    FillEllipse(P.Sheet, A.centreX() - RX / 2, A.centreY() - RY / 2, RX / 2, RY / 3, RED);
    DrawLine(P.Sheet, A.centreX(), A.Y, A.centreX(), A.centreY() - 1, INK);
}

// Walking by a click: a figure on the grass, the pointer on a field and the way there.
void ClickToWalk(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    for (int X = A.X; X < A.right(); X += 22) DrawLine(P.Sheet, X, A.Y, X, A.bottom() - 1, Shade(GRASS, 80));
    for (int Y = A.Y; Y < A.bottom(); Y += 22) DrawLine(P.Sheet, A.X, Y, A.right() - 1, Y, Shade(GRASS, 80));
    Figure(P.Sheet, A.X + A.Width / 4, A.bottom() - A.Height / 5, A.least() / 9);
    for (int Step = 0; Step < 5; ++Step)
        FillEllipse(P.Sheet, A.X + A.Width / 3 + Step * A.Width / 10, A.bottom() - A.Height / 4 - Step * A.Height / 9,
                    2, 2, GOLD);
    const int FX = A.X + A.Width * 3 / 4, FY = A.Y + A.Height / 4;
    Frame(P.Sheet, FX - 11, FY - 11, 22, 22, GOLD, 2);
    Pointer(P.Sheet, FX, FY);
}

// A chest with a golden lock.
void Chest(TPainter& P, const TArea& A) { ChestShape(P.Sheet, A.centreX(), A.centreY(), A.Width * 3 / 5); }

// Dragging an item out of an open container down into the inventory.
void DragToInventory(TPainter& P, const TArea& A) {
    SlotWindow(P.Sheet, A.X + 6, A.Y + 6, 4, 2);
    Item(P.Sheet, A.X + 6 + 3 + 11, A.Y + 6 + 3 + 11, {180, 60, 200});
    const int InventoryTop = A.bottom() - 84;
    SlotWindow(P.Sheet, A.X + 30, InventoryTop, 3, 3);
    Label(P, A.X + 30, InventoryTop - 18, "Inventory");
    Arrow(P.Sheet, A.X + 24, A.Y + 40, A.X + 30 + 3 + 26 + 11, InventoryTop + 3 + 26 + 11);
    Pointer(P.Sheet, A.X + 30 + 3 + 26 + 11, InventoryTop + 3 + 26 + 11);
}

// Using an object: a lever on the grass and its menu with "Use" chosen.
void UseObject(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    const int BaseX = A.X + A.Width / 4, BaseY = A.bottom() - A.Height / 4;
    FillRect(P.Sheet, BaseX - 12, BaseY - 6, 24, 10, STONE);
    DrawLine(P.Sheet, BaseX, BaseY - 4, BaseX + 14, BaseY - 40, WOOD, 4);
    ShadedEllipse(P.Sheet, BaseX + 14, BaseY - 42, 5, 5, RED);
    Menu(P, A.X + A.Width / 2 - 6, A.Y + A.Height / 6, {"Look", "Use", "Trade with ..."}, 1);
    Pointer(P.Sheet, A.X + A.Width / 2 + 30, A.Y + A.Height / 6 + 22);
}

// A body on the ground and its menu with "Open" chosen.
void OpenBody(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    Body(P.Sheet, A.X + A.Width / 4, A.centreY() + 6, A.least() / 4);
    Menu(P, A.right() - 92, A.Y + 8, {"Look", "Open"}, 1);
    Pointer(P.Sheet, A.right() - 60, A.Y + 30);
}

// Dragging from a body's window to the inventory.
void DragFromBody(TPainter& P, const TArea& A) {
    SlotWindow(P.Sheet, A.X + 6, A.Y + 22, 3, 2);
    Label(P, A.X + 6, A.Y + 4, "Dead creature", TEXT_LIGHT);
    Item(P.Sheet, A.X + 6 + 3 + 11, A.Y + 22 + 3 + 11, GOLD);
    Item(P.Sheet, A.X + 6 + 3 + 35, A.Y + 22 + 3 + 11, {200, 60, 60});
    SlotWindow(P.Sheet, A.right() - 84, A.bottom() - 84, 3, 3);
    Arrow(P.Sheet, A.X + 26, A.Y + 40, A.right() - 84 + 3 + 37, A.bottom() - 84 + 3 + 37);
    Pointer(P.Sheet, A.right() - 84 + 3 + 37, A.bottom() - 84 + 3 + 37);
}

void Shovel(TImage& Sheet, int X, int Y, int Length) {
    DrawLine(Sheet, X, Y, X + Length * 2 / 3, Y + Length * 2 / 3, WOOD, 4);
    FillEllipse(Sheet, X + Length * 3 / 4, Y + Length * 3 / 4, Length / 6, Length / 5, STEEL);
}

// A shovel used with loose soil, and the hole it makes.
void DigWithShovel(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    Shovel(P.Sheet, A.X + 14, A.Y + 14, A.Height * 2 / 3);
    FillEllipse(P.Sheet, A.centreX() + 6, A.centreY() + 10, 26, 14, EARTH);
    Arrow(P.Sheet, A.centreX() + 38, A.centreY(), A.right() - 60, A.centreY());
    FillEllipse(P.Sheet, A.right() - 32, A.centreY() + 10, 24, 13, Shade(EARTH, 70));
    FillEllipse(P.Sheet, A.right() - 32, A.centreY() + 12, 17, 8, BLACK);
}

// A rope used on the rope spot above a hole.
void ClimbWithRope(TPainter& P, const TArea& A) {
    FillRect(P.Sheet, A.X, A.Y, A.Width, A.Height, Shade(STONE, 60));
    FillEllipse(P.Sheet, A.centreX(), A.Y + A.Height / 5, 22, 12, BLACK);
    Frame(P.Sheet, A.centreX() - 26, A.Y + A.Height / 5 - 16, 52, 32, GOLD, 2);
    for (int Ring = 0; Ring < 3; ++Ring)
        ShadedEllipse(P.Sheet, A.X + 40, A.bottom() - 40 + Ring * 4, 26 - Ring * 6, 12 - Ring * 2, {200, 170, 110});
    Figure(P.Sheet, A.right() - 40, A.bottom() - 12, 16, BLUE);
    Arrow(P.Sheet, A.X + 56, A.bottom() - 62, A.centreX() - 8, A.Y + A.Height / 5 + 20);
}

// The trade window of a merchant: buy and sell, the list of wares, the amount and "Ok".
void MerchantTrade(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A.part(0, 0, 30, 100));
    Figure(P.Sheet, A.X + A.Width / 7, A.bottom() - 40, 18, {120, 80, 160});
    const int WX = A.X + A.Width * 30 / 100 + 6, WY = A.Y + 6, WW = A.Width * 70 / 100 - 12, WH = A.Height - 12;
    FillRect(P.Sheet, WX, WY, WW, WH, PANEL);
    Frame(P.Sheet, WX, WY, WW, WH, Shade(PANEL, 160));
    KeyCap(P, WX + 8, WY + 8, 60, 20, "Buy");
    KeyCap(P, WX + 76, WY + 8, 60, 20, "Sell");
    const char* WARES[] = {"rope", "shovel", "flask", "backpack"};
    for (int Line = 0; Line < 4; ++Line) {
        if (Line == 1) FillRect(P.Sheet, WX + 6, WY + 36 + Line * 22, WW - 12, 20, HIGHLIGHT);
        Item(P.Sheet, WX + 18, WY + 46 + Line * 22, Line == 1 ? STEEL : GOLD, 7);
        Label(P, WX + 32, WY + 38 + Line * 22, WARES[Line]);
    }
    const int BarY = WY + 36 + 4 * 22 + 10;
    FillRect(P.Sheet, WX + 8, BarY, WW - 16, 6, PANEL_DARK);
    FillRect(P.Sheet, WX + 8, BarY, (WW - 16) / 3, 6, GOLD);
    KeyCap(P, WX + WW - 56, WH - 26, 48, 20, "Ok");
    Pointer(P.Sheet, WX + WW - 30, WH - 14);
}

// The automap with a blinking mark.
void MapMark(TPainter& P, const TArea& A) {
    FillRect(P.Sheet, A.X, A.Y, A.Width, A.Height, BLACK);
    FillRect(P.Sheet, A.X + 6, A.Y + 10, A.Width - 18, 8, Shade(STONE, 90));
    FillRect(P.Sheet, A.X + 10, A.Y + 24, 20, 20, Shade(WOOD, 90));
    FillRect(P.Sheet, A.X + 36, A.Y + 28, 14, 18, Shade(WOOD, 90));
    FillRect(P.Sheet, A.X + 4, A.bottom() - 10, A.Width - 8, 4, SKY);
    DrawLine(P.Sheet, A.X + 40, A.Y + 8, A.X + 40, A.Y + 24, TEXT_LIGHT, 2);
    FillRect(P.Sheet, A.X + 41, A.Y + 8, 10, 7, RED);
}

// A white skull.
void Skull(TPainter& P, const TArea& A) {
    const int R = A.least() / 3;
    ShadedEllipse(P.Sheet, A.centreX(), A.centreY() - R / 4, R, R, BONE);
    FillRect(P.Sheet, A.centreX() - R / 2, A.centreY() + R / 2, R, R / 2, BONE);
    for (int Side : {-1, 1}) FillEllipse(P.Sheet, A.centreX() + Side * R / 2, A.centreY() - R / 4, R / 4, R / 4, BLACK);
    for (int Tooth = -1; Tooth <= 1; ++Tooth)
        DrawLine(P.Sheet, A.centreX() + Tooth * R / 4, A.centreY() + R / 2, A.centreX() + Tooth * R / 4,
                 A.centreY() + R - 1, INK);
}

// A golden crown over a heap of coins.
void Crown(TPainter& P, const TArea& A) {
    const int W = A.Width / 2, H = A.Height / 3;
    const int Left = A.centreX() - W / 2, Bottom = A.centreY() + H / 3;
    FillRect(P.Sheet, Left, Bottom - H / 2, W, H / 2, GOLD);
    // Three spikes on the band, narrow at the top.
    for (int Spike = 0; Spike < 3; ++Spike) {
        const int SX = Left + Spike * W / 2;
        for (int Row = 0; Row < H / 2; ++Row) FillRect(P.Sheet, SX - Row / 2, Bottom - H + Row, Row + 1, 1, GOLD);
        FillEllipse(P.Sheet, SX, Bottom - H - 2, 4, 4, RED);
    }
    for (int Coin = 0; Coin < 5; ++Coin)
        ShadedEllipse(P.Sheet, A.X + 20 + Coin * (A.Width - 40) / 4, A.bottom() - 16, 9, 6, Shade(GOLD, 90));
}

// Saying hello: a figure with a speech line and the console's input line with "hi".
void SayHello(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A.part(0, 0, 100, 62));
    Figure(P.Sheet, A.X + A.Width / 4, A.Y + A.Height / 2, 14, BLUE);
    Figure(P.Sheet, A.X + A.Width * 3 / 4, A.Y + A.Height / 2, 14, {120, 80, 160});
    Label(P, A.X + A.Width / 4 - 6, A.Y + 4, "hi", {250, 250, 0}, 10);
    const int ConsoleY = A.Y + A.Height * 64 / 100;
    FillRect(P.Sheet, A.X, ConsoleY, A.Width, A.bottom() - ConsoleY, PANEL_DARK);
    Label(P, A.X + 4, ConsoleY + 2, "Aldric: hi", {250, 250, 0});
    FillRect(P.Sheet, A.X + 2, A.bottom() - 20, A.Width - 4, 18, PANEL);
    Label(P, A.X + 6, A.bottom() - 19, "hi");
    KeyCap(P, A.right() - 52, A.bottom() - 19, 48, 16, "Enter");
}

// A ladder that leads up through a hole in the ceiling.
void Ladder(TPainter& P, const TArea& A) {
    FillRect(P.Sheet, A.X, A.Y, A.Width, A.Height, Shade(STONE, 70));
    FillEllipse(P.Sheet, A.centreX(), A.Y + 20, 40, 14, BLACK);
    const int Left = A.centreX() - 22, Right = A.centreX() + 22;
    DrawLine(P.Sheet, Left, A.Y + 20, Left, A.bottom() - 10, WOOD, 5);
    DrawLine(P.Sheet, Right, A.Y + 20, Right, A.bottom() - 10, WOOD, 5);
    for (int Y = A.Y + 34; Y < A.bottom() - 12; Y += 22) DrawLine(P.Sheet, Left, Y, Right, Y, Shade(WOOD, 110), 4);
    Menu(P, A.right() - 94, A.Y + A.Height / 2, {"Look", "Use"}, 1);
    Pointer(P.Sheet, A.right() - 60, A.Y + A.Height / 2 + 22);
    Arrow(P.Sheet, A.X + 30, A.bottom() - 30, A.X + 30, A.Y + 40);
}

// A key used with a door.
void KeyOnDoor(TPainter& P, const TArea& A) {
    FillRect(P.Sheet, A.right() - A.Width / 3 - 4, A.Y + 6, A.Width / 3, A.Height - 12, WOOD);
    Frame(P.Sheet, A.right() - A.Width / 3 - 4, A.Y + 6, A.Width / 3, A.Height - 12, INK, 2);
    FillEllipse(P.Sheet, A.right() - A.Width / 3 + 4, A.centreY(), 3, 3, GOLD);
    FillEllipse(P.Sheet, A.X + 14, A.Y + 20, 8, 8, GOLD);
    FillEllipse(P.Sheet, A.X + 14, A.Y + 20, 3, 3, FRAME_LIGHT);
    DrawLine(P.Sheet, A.X + 20, A.Y + 26, A.X + 34, A.Y + 40, GOLD, 3);
    Arrow(P.Sheet, A.X + 30, A.centreY() + 10, A.right() - A.Width / 3 - 10, A.centreY() + 10);
}

void Sword(TImage& Sheet, int X, int Y, int Length) {
    DrawLine(Sheet, X, Y, X + Length, Y - Length, STEEL, 4);
    DrawLine(Sheet, X - 6, Y - 6, X + 6, Y + 6, GOLD, 3);
    DrawLine(Sheet, X, Y, X - 8, Y + 8, WOOD, 4);
}

// Close combat: a sword against a creature in the red frame of the attacked.
void CloseCombat(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    Figure(P.Sheet, A.X + A.Width / 4, A.bottom() - 14, 16, BLUE);
    Sword(P.Sheet, A.X + A.Width / 4 + 14, A.centreY() + 6, 26);
    const int MX = A.X + A.Width * 3 / 4, MY = A.centreY() + 4;
    Monster(P.Sheet, MX, MY, 18);
    Frame(P.Sheet, MX - 26, MY - 26, 52, 52, RED, 2);
}

// A glowing sphere of blue with sparks around it.
void Magic(TPainter& P, const TArea& A) {
    const int R = A.least() / 4;
    ShadedEllipse(P.Sheet, A.centreX(), A.centreY(), R, R, BLUE);
    for (int Ray = 0; Ray < 8; ++Ray) {
        const double Angle = Ray * 3.14159265 / 4;
        DrawLine(P.Sheet, A.centreX() + int(std::cos(Angle) * R * 1.3), A.centreY() + int(std::sin(Angle) * R * 1.3),
                 A.centreX() + int(std::cos(Angle) * R * 1.8), A.centreY() + int(std::sin(Angle) * R * 1.8), SKY, 2);
    }
    FillRect(P.Sheet, A.X + 8, A.bottom() - 14, A.Width - 16, 8, PANEL_DARK);
    FillRect(P.Sheet, A.X + 9, A.bottom() - 13, (A.Width - 18) * 2 / 3, 6, BLUE);
}

// A bow whose arrow flies at a creature in the red frame of the attacked; also the picture of attacking.
void Bow(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    const int BX = A.X + A.Width / 5, BY = A.centreY();
    for (int Step = -40; Step <= 40; ++Step) {
        const int X = BX + int(std::sqrt(double(1600 - Step * Step)) / 3);
        FillRect(P.Sheet, X, BY + Step, 4, 1, WOOD);
    }
    DrawLine(P.Sheet, BX, BY - 40, BX, BY + 40, TEXT_LIGHT);
    const int MX = A.right() - A.Width / 5, MY = A.centreY();
    Arrow(P.Sheet, BX + 4, BY, MX - 34, MY, STEEL);
    Monster(P.Sheet, MX, MY, 22);
    Frame(P.Sheet, MX - 30, MY - 30, 60, 60, RED, 2);
}

// A spell's words in the console and the flash they cast at the creature attacked.
void SpellByWords(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A.part(0, 0, 100, 70));
    Figure(P.Sheet, A.X + A.Width / 5, A.Y + A.Height / 2, 16, BLUE);
    const int MX = A.right() - A.Width / 5, MY = A.Y + A.Height / 3;
    Monster(P.Sheet, MX, MY, 20);
    Frame(P.Sheet, MX - 28, MY - 28, 56, 56, RED, 2);
    for (int Spark = 0; Spark < 6; ++Spark)
        DrawLine(P.Sheet, MX, MY, MX + (Spark - 3) * 8, MY - 26 + (Spark % 2) * 52, {255, 220, 80}, 2);
    Arrow(P.Sheet, A.X + A.Width / 5 + 20, A.Y + A.Height / 2 - 20, MX - 32, MY, {255, 200, 60});
    const int ConsoleY = A.Y + A.Height * 72 / 100;
    FillRect(P.Sheet, A.X, ConsoleY, A.Width, A.bottom() - ConsoleY, PANEL_DARK);
    FillRect(P.Sheet, A.X + 2, A.bottom() - 22, A.Width - 4, 20, PANEL);
    Label(P, A.X + 6, A.bottom() - 21, "the spell's words");
    KeyCap(P, A.right() - 52, A.bottom() - 20, 48, 16, "Enter");
}

// The function keys in a row; the hints name the one to press.
void FunctionKeys(TPainter& P, const TArea& A) {
    const int Key = std::min(A.Width / 4, 44);
    const int Left = A.centreX() - (3 * Key + 8) / 2;
    for (int Number = 0; Number < 3; ++Number)
        KeyCap(P, Left + Number * (Key + 4), A.centreY() - Key / 2, Key, Key, "F" + std::to_string(Number + 1));
}

// Ctrl and K pressed together.
void CtrlK(TPainter& P, const TArea& A) {
    const int Key = std::min(A.Height / 2, 40);
    KeyCap(P, A.centreX() - Key * 2 - 8, A.centreY() - Key / 2, Key * 2, Key, "Ctrl");
    Label(P, A.centreX() - 3, A.centreY() - 9, "+", GOLD, 12);
    KeyCap(P, A.centreX() + 12, A.centreY() - Key / 2, Key, Key, "K");
}

// The hotkey options: the list of keys with one chosen, the text field and "Send automatically" ticked.
void HotkeyWindow(TPainter& P, const TArea& A, int Chosen) {
    FillRect(P.Sheet, A.X, A.Y, A.Width, A.Height, PANEL);
    Frame(P.Sheet, A.X, A.Y, A.Width, A.Height, Shade(PANEL, 160));
    Label(P, A.X + 6, A.Y + 4, "Hotkeys");
    const int ListTop = A.Y + 22, Row = 15;
    const int Rows = std::max(2, (A.Height - 80) / Row);
    FillRect(P.Sheet, A.X + 6, ListTop, A.Width - 12, Rows * Row + 4, PANEL_DARK);
    for (int Line = 0; Line < Rows; ++Line) {
        if (Line == Chosen) FillRect(P.Sheet, A.X + 7, ListTop + 2 + Line * Row, A.Width - 14, Row, HIGHLIGHT);
        Label(P, A.X + 9, ListTop + 1 + Line * Row, "F" + std::to_string(Line + 1) + ":");
    }
    const int FieldY = ListTop + Rows * Row + 10;
    FillRect(P.Sheet, A.X + 6, FieldY, A.Width - 12, 16, PANEL_DARK);
    Label(P, A.X + 9, FieldY, "the spell's words");
    const int BoxY = FieldY + 22;
    FillRect(P.Sheet, A.X + 6, BoxY, 12, 12, PANEL_DARK);
    DrawLine(P.Sheet, A.X + 8, BoxY + 6, A.X + 11, BoxY + 9, GREEN, 2);
    DrawLine(P.Sheet, A.X + 11, BoxY + 9, A.X + 16, BoxY + 2, GREEN, 2);
    Label(P, A.X + 22, BoxY - 2, "Send automatically");
}

void AssignFirstKey(TPainter& P, const TArea& A) { HotkeyWindow(P, A, 0); }
void AssignSecondKey(TPainter& P, const TArea& A) { HotkeyWindow(P, A, 1); }

// The hotkey options opened by Ctrl+K.
void HotkeyMenu(TPainter& P, const TArea& A) {
    CtrlK(P, A.part(0, 0, 100, 30));
    HotkeyWindow(P, A.part(5, 32, 90, 66), -1);
}

// A rune used with a creature on the map.
void Rune(TPainter& P, const TArea& A) {
    Grass(P.Sheet, A);
    const int RX = A.X + A.Width / 4, RY = A.Y + A.Height / 3;
    FillRect(P.Sheet, RX - 18, RY - 22, 36, 44, STONE);
    Frame(P.Sheet, RX - 18, RY - 22, 36, 44, INK, 2);
    DrawLine(P.Sheet, RX - 8, RY - 10, RX + 8, RY + 10, {255, 120, 40}, 3);
    DrawLine(P.Sheet, RX + 8, RY - 10, RX - 8, RY + 10, {255, 120, 40}, 3);
    Menu(P, A.X + 8, A.Y + A.Height / 2 + 6, {"Look", "Use with ..."}, 1);
    const int MX = A.right() - A.Width / 4, MY = A.bottom() - A.Height / 3;
    Arrow(P.Sheet, RX + 24, RY, MX - 22, MY - 20);
    Monster(P.Sheet, MX, MY, 22);
    Pointer(P.Sheet, MX, MY);
}

// A red heart: healing.
void Heart(TPainter& P, const TArea& A) {
    const int R = A.least() / 5;
    ShadedEllipse(P.Sheet, A.centreX() - R, A.centreY() - R / 2, R + 1, R + 1, RED);
    ShadedEllipse(P.Sheet, A.centreX() + R, A.centreY() - R / 2, R + 1, R + 1, RED);
    for (int Row = 0; Row <= 2 * R; ++Row)
        FillRect(P.Sheet, A.centreX() - 2 * R + Row, A.centreY() - R / 2 + Row, 4 * R - 2 * Row + 1, 1, RED);
    FillRect(P.Sheet, A.centreX() - 2, A.centreY() - R, 5, R, TEXT_LIGHT);
    FillRect(P.Sheet, A.centreX() - R / 2, A.centreY() - R / 2 - 2, R, 5, TEXT_LIGHT);
}

using TMotif = void (*)(TPainter&, const TArea&);

// By picture number, each drawn for the hint that shows it. Pictures 19 and 24 share one rectangle and so one motif.
constexpr TMotif MOTIFS[TUTORIALHINTIMAGE_BEYONDLAST] = {
    ArrowKeys,     Mouse,         ClickToWalk,   Chest,   DragToInventory, UseObject,    OpenBody,   DragFromBody,
    DigWithShovel, ClimbWithRope, MerchantTrade, MapMark, Skull,           Crown,        SayHello,   Ladder,
    KeyOnDoor,     CloseCombat,   Magic,         Bow,     SpellByWords,    FunctionKeys, HotkeyMenu, AssignFirstKey,
    Bow,           Rune,          Heart,         CtrlK,   AssignSecondKey,
};

void DrawImage(TImage& Sheet, int Number, const TFontFace& Face) {
    const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[Number];
    FillRect(Sheet, Image.x, Image.y, Image.width, Image.height, FRAME_BROWN);
    FillRect(Sheet, Image.x + 2, Image.y + 2, Image.width - 4, Image.height - 4, FRAME_LIGHT);
    const TArea Inside{Image.x + 3, Image.y + 3, Image.width - 6, Image.height - 6};
    for (int Y = Inside.Y; Y < Inside.bottom(); ++Y)
        for (int X = Inside.X; X < Inside.right(); ++X)
            Sheet.set(X, Y, Shade({232, 216, 178}, 94 + Noise(X / 2, Y / 2, Number) % 9));
    // Drawn on a picture of its own, so nothing spills over the frame onto a neighbour.
    TImage Picture(Inside.Width, Inside.Height, KEY_MAGENTA);
    TPainter Painter{Picture, Face};
    MOTIFS[Number](Painter, {0, 0, Inside.Width, Inside.Height});
    Paste(Sheet, Picture, Inside.X, Inside.Y);
}

}  // namespace

TImage TutorialSheet(TImage Ground, const TFontFace& Face) {
    for (int Number = 0; Number < TUTORIALHINTIMAGE_BEYONDLAST; ++Number) {
        const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[Number];
        if (Image.x + Image.width > Ground.Width || Image.y + Image.height > Ground.Height)
            throw std::runtime_error("the tutorial sheet is too small for picture " + std::to_string(Number));
        DrawImage(Ground, Number, Face);
    }
    return Ground;
}
