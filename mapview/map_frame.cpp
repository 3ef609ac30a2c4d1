/*
 * Fits the map window into whatever space it is given and lays eight skin pieces around it. The
 * constructor makes the child and the drawing list; setSize derives the map's place and size,
 * hands them to the child and then calls update, which computes the pieces from the stored map
 * rectangle and the frame's own size. Both must be current before update runs.
 */
#include "mapview/map_frame.h"

#include <algorithm>
#include <cmath>

#include "foundation/error.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "mapview/map_window.h"

namespace {
enum : int {
    BACKGROUND_SKIN = 7,
    BOTTOM_EDGE_SKIN = 9,
    TOP_EDGE_SKIN = 10,
    RIGHT_EDGE_SKIN = 11,
    LEFT_EDGE_SKIN = 12,
};
// update writes entries 0 to 7, so a further piece needs a longer list.
constexpr int DRAWING_LIST_LENGTH = 8;

int Border() { return SkinProperties.MapWindow.FrameBorder; }
}  // namespace

CMapFrame::CMapFrame() {
    MapWindow = new CMapWindow();
    addChild(MapWindow);
    allocateDrawingList(DRAWING_LIST_LENGTH);
}

void CMapFrame::setSize(int _Width, int _Height) try {
    const int B = Border();
    const int Fit = (_Height - 2 * B) * MAP_WIDTH / MAP_HEIGHT + 2;
    // The tighter of the two directions decides. With a border of 4, a width of 308 and ample
    // height, the map gets 300 x 220 and the frame ends up 228 high.
    MapWidth = std::min(Fit, _Width - 2 * B);
    if (CMapWindow::drawsUnstretched()) MapWidth = std::min(MapWidth, MAP_IMAGE_WIDTH);
    MapHeight = static_cast<int>(std::floor(static_cast<float>(MapWidth) * 11.0f / 15.0f));
    MapX = (_Width - 2 * B - MapWidth) / 2 + B;
    MapY = B;
    MapWindow->setSize(MapWidth, MapHeight);
    MapWindow->setOffset(MapX, MapY);
    // This must precede update, which reads the new Width and Height.
    CGUIComponent::setSize(_Width, MapHeight + 2 * B);
    update();
}
PASS_ON(_Width, _Height)

int CMapFrame::getMinimumWidth() { return MapWindow->getMinimumWidth() + 2 * Border(); }
int CMapFrame::getMinimumHeight() { return MapWindow->getMinimumHeight() + 2 * Border(); }

// The background pieces continue one tiling anchored at the frame's origin, whatever their own corner.
void CMapFrame::update() {
    const TSkin& Background = Skins[BACKGROUND_SKIN];
    const TSkin& Bottom = Skins[BOTTOM_EDGE_SKIN];
    const TSkin& Top = Skins[TOP_EDGE_SKIN];
    const TSkin& Right = Skins[RIGHT_EDGE_SKIN];
    const TSkin& Left = Skins[LEFT_EDGE_SKIN];
    const int TopY = MapY - Top.height;
    const int LeftX = MapX - Left.width;
    const int RightX = MapX + MapWidth + Right.width;
    const int BottomY = MapY + MapHeight + Bottom.height;
    auto Piece = [](int Skin, int X, int Y, int PieceWidth, int PieceHeight, int SourceX, int SourceY) {
        TDrawingListEntry Entry(Skin, X, Y, PieceWidth, PieceHeight);
        Entry.srcx = SourceX;
        Entry.srcy = SourceY;
        return Entry;
    };
    // The top edge spans both upper corners and the side edges run on below the map to fill the
    // lower ones, so the bottom edge is only as wide as the map.
    DrawingList[0] = Piece(TOP_EDGE_SKIN, LeftX, TopY, MapWidth + Left.width + Right.width, Top.height, 0, 0);
    DrawingList[1] = Piece(LEFT_EDGE_SKIN, LeftX, MapY, Left.width, MapHeight + Bottom.height, 0, 0);
    DrawingList[2] = Piece(RIGHT_EDGE_SKIN, MapX + MapWidth, MapY, Right.width, MapHeight + Bottom.height, 0, 0);
    DrawingList[3] = Piece(BOTTOM_EDGE_SKIN, MapX, MapY + MapHeight, MapWidth, Bottom.height, 0, 0);
    DrawingList[4] = Piece(BACKGROUND_SKIN, 0, 0, Width, TopY, 0, 0);
    // The remainder keeps the tiling unbroken: with TopY 100 and a tile 96 high, this piece starts
    // at row 4 of the tile.
    DrawingList[5] = Piece(BACKGROUND_SKIN, 0, TopY, LeftX, Height - TopY, 0, TopY % Background.height);
    DrawingList[6] = Piece(BACKGROUND_SKIN, RightX, TopY, Width - RightX, Height - TopY, RightX % Background.width,
                           TopY % Background.height);
    DrawingList[7] = Piece(BACKGROUND_SKIN, LeftX, BottomY, RightX - LeftX, Height - BottomY, LeftX % Background.width,
                           BottomY % Background.height);
}

CGUIComposite* CreateMapFrameWindow() { return new CMapFrame(); }
