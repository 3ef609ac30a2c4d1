#include "app/screen_parts.h"

#include <algorithm>
#include <memory>

#include "app/main_window.h"
#include "foundation/error.h"
#include "graphics/surface.h"
#include "gui/button.h"
#include "gui/content_window.h"
#include "gui/layout.h"
#include "gui/text_rectangle.h"
#include "world/container_view.h"

namespace {
constexpr int MAP_FRAME_MINIMUM_WIDTH = 250;
constexpr int CLOSE_UP = 173;
constexpr int CLOSE_DOWN = 174;
constexpr TTextStyle TITLE_STYLE{4, {144, 144, 144}, LEFT_ALIGN};
constexpr int CONTAINER_BODY_HEIGHT = 76;
constexpr int LENS_SIZE = 43;   // the lens window's least width and height
constexpr int LENS_MARGIN = 3;  // between the lens and the help rectangle or the main window's edges

// A composite that only keeps the minimum size its final window will have. It paints its area black, as the
// unseen ground of the map does, so that nothing of an earlier screen shows through.
class CEmptyFrame : public CGUIComposite {
public:
    CEmptyFrame(int MinimumWidth, int MinimumHeight) : MinimumWidth(MinimumWidth), MinimumHeight(MinimumHeight) {}
    int getMinimumWidth() override { return MinimumWidth; }
    int getMinimumHeight() override { return MinimumHeight; }
    void draw(int Surface, int x, int y) override {
        constexpr int OPAQUE = 255;
        // The fill comes before the base class draws, or it would cover what that paints.
        GetCurrentSurface()->fillRectangle(Surface, x, y, Width, Height, 0, 0, 0, OPAQUE);
        CGUIComposite::draw(Surface, x, y);
    }

private:
    int MinimumWidth = 0;
    int MinimumHeight = 0;
};

// A body with no contents but a least height, which code fitting a window into a column can ask
// for, as the NPC trade window's opening does.
class CEmptyBody : public CGUIContentBody {
public:
    explicit CEmptyBody(int MinimumHeight) : MinimumHeight(MinimumHeight) {}
    int getMinimumHeight() override { return MinimumHeight; }

private:
    int MinimumHeight = 0;
};

struct TPanelShape {
    int Identifier;
    int Height;         // of a fixed window, or of a free window's body
    const char* Title;  // free windows only; null for none
    bool Resizable;
};

constexpr TPanelShape PANELS[] = {
    {INVENTORY_WINDOW, 168, nullptr, false}, {SMALL_INVENTORY_WINDOW, 62, nullptr, false},
    {AUTOMAP_WINDOW, 117, nullptr, false},   {STATUS_WINDOW, 36, nullptr, false},
    {BUTTON_WINDOW, 76, nullptr, false},     {SKILLS_WINDOW, 120, "Skills", true},
    {BATTLE_WINDOW, 88, "Battle", true},     {TRADE_WINDOW, 140, "Trade", false},
    {VIP_WINDOW, 88, "VIP", true},           {NPC_TRADE_WINDOW, 200, "NPC Trade", false},
    {PREMIUM_WINDOW, 64, nullptr, false},    {UNJUST_POINTS_WINDOW, 80, nullptr, false},
};

// Title is passed apart from Shape because a container's name is known only at run time. The
// window is held by a unique_ptr until it is complete, so an exception on the way frees it; after
// release the caller has it.
CGUIComponent* CreateFreeWindow(const TPanelShape& Shape, const char* Title) {
    auto Window =
        std::make_unique<CContentWindow>(Shape.Identifier, new CEmptyBody(Shape.Height), Shape.Resizable, true);
    // The title-bar parts are placed from the window's width.
    Window->setSize(SkinProperties.ContentWindowWidth, Shape.Height + GetContentWindowTitleHeight());
    // The button keeps its link to the window by raw pointer; release() below does not move the
    // object, so the pointer stays good.
    Window->setCloseButton(
        new CGUIButton(CLOSE_UP, CLOSE_DOWN, "Close this window", false, 0, 0, Window.get(), CONTENT_WINDOW_CLOSE));
    if (Title != nullptr) Window->setTitle(new CGUITextRectangle(TITLE_STYLE, Title));
    return Window.release();
}
}  // namespace

TScreenPartHooks& ScreenPartHooks() {
    static TScreenPartHooks Hooks;
    return Hooks;
}

CGUIComposite* CreateMapFrame() {
    if (ScreenPartHooks().CreateMapFrame != nullptr) return ScreenPartHooks().CreateMapFrame();
    return new CEmptyFrame(MAP_FRAME_MINIMUM_WIDTH, MAP_FRAME_MINIMUM_HEIGHT);
}

CGUIComposite* CreateConsoleWindow() {
    if (ScreenPartHooks().CreateConsole != nullptr) return ScreenPartHooks().CreateConsole();
    return CreateEmptyConsole();
}

// The hook is looked up at each call, so one installed later serves the windows made from then on.
CGUIComponent* CreateSidePanelWindow(int Identifier) {
    if (ScreenPartHooks().CreateSidePanel != nullptr) return ScreenPartHooks().CreateSidePanel(Identifier);
    return CreateEmptySidePanel(Identifier);
}

CGUIComponent* CreateContainerWindow(int ID) {
    if (ScreenPartHooks().CreateContainerWindow != nullptr) return ScreenPartHooks().CreateContainerWindow(ID);
    return CreateEmptyContainerWindow(ID);
}

// A least width of 0 leaves the width to the layout; only the height is held.
CGUIComposite* CreateEmptyConsole() { return new CEmptyFrame(0, CONSOLE_MINIMUM_HEIGHT); }

CGUIComponent* CreateEmptySidePanel(int Identifier) try {
    for (const TPanelShape& Shape : PANELS) {
        if (Shape.Identifier != Identifier) continue;
        // The numeric order of the identifiers decides the kind: from SKILLS_WINDOW up a panel is
        // a free window, whose title height is added to the table's height. Below it the table's
        // height is the whole window, 168 for the inventory.
        if (Identifier >= SKILLS_WINDOW) return CreateFreeWindow(Shape, Shape.Title);
        auto Window = std::make_unique<CSimpleContentWindow>(Identifier, true);
        Window->setSize(SkinProperties.ContentWindowWidth, Shape.Height);
        return Window.release();
    }
    THROW_ERROR("unknown identifier", "", Identifier);
}
PASS_ON(Identifier)

CGUIComponent* CreateEmptyContainerWindow(int ID) try {
    const TContainerView* ContainerView = TContainerViewManager::getInstance()->getContainerView(ID);
    // The container's view must exist before its window, since the title is read from it.
    CHECK_AS(ContainerView != nullptr, "ContainerView != NULL", ID);
    // The offset gives each container a window identifier of its own: ID 2 becomes
    // CONTAINER_WINDOW + 2.
    return CreateFreeWindow({CONTAINER_WINDOW + ID, CONTAINER_BODY_HEIGHT, nullptr, true},
                            ContainerView->getName().c_str());
}
PASS_ON(ID)

CGUIComponent* CreateEmptyHelpLensWindow(int) {
    auto Window = std::make_unique<CEmptyFrame>(LENS_SIZE, LENS_SIZE);
    // The minimum size alone does not set the actual size, which the placing reads through
    // getWidth and getHeight.
    Window->setSize(LENS_SIZE, LENS_SIZE);
    return Window.release();
}

void PlaceEmptyHelpLensWindow(CGUIComponent* Window, const TRectangle& Area) try {
    CHECK_AS(Window != nullptr, "Window!=NULL");
    // Right of the area is tried first: x 100 and width 50 give 153.
    int x = Area.x + Area.width + LENS_MARGIN;
    int y = Area.y;
    if (MainWindow != nullptr) {
        const int Right = MainWindow->getWidth() - LENS_MARGIN - Window->getWidth();
        const int Bottom = MainWindow->getHeight() - LENS_MARGIN - Window->getHeight();
        // No room on the right moves the lens to the left side. In a main window 180 wide, Right
        // is 180 - 3 - 43 = 134, so 153 becomes 100 - 3 - 43 = 54.
        if (x > Right) x = Area.x - LENS_MARGIN - Window->getWidth();
        // The lower bound is applied last, so in a main window too small for the lens the left and
        // top margins win. Vertically the lens is only pushed back inside, never moved to the
        // other side.
        x = std::max(LENS_MARGIN, std::min(x, Right));
        y = std::max(LENS_MARGIN, std::min(y, Bottom));
    }
    Window->setOffset(x, y);
}
PASS_ON()
