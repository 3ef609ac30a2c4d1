/*
 * Builds the client's side panels from an identifier. CreateSidePanel picks the maker; the content
 * windows go through StandardWindow, which joins a body to a frame, title, icon and two buttons,
 * while inventory, automap, status and similar panels are plain components built directly.
 * Container windows follow the same steps in their own function, because title and icon come from
 * a container view and there is a third button. In both paths the frame must exist before its
 * buttons, which send their events to it, and update runs after the title-bar parts are set.
 */
#include "panels/side_panel_factory.h"

#include <memory>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "foundation/error.h"
#include "gui/button.h"
#include "gui/content_window.h"
#include "gui/layout.h"
#include "gui/skin_display.h"
#include "gui/sprite_resizer.h"
#include "gui/text_rectangle.h"
#include "panels/attack_window.h"
#include "panels/automap_window.h"
#include "panels/big_inventory_window.h"
#include "panels/button_window.h"
#include "panels/buddylist_window.h"
#include "panels/container_window.h"
#include "panels/npc_trade_window.h"
#include "panels/premium_window.h"
#include "panels/skills_window.h"
#include "panels/small_inventory_window.h"
#include "panels/trade_accept_window.h"
#include "panels/trade_window.h"
#include "panels/status_window.h"
#include "panels/unjust_points_window.h"
#include "world/container_view.h"

namespace {
constexpr int SIDE_PANEL_FACTORY_CLOSE_UP = 173, SIDE_PANEL_FACTORY_CLOSE_DOWN = 174;
constexpr int SIDE_PANEL_FACTORY_MINIMIZE_UP = 176, SIDE_PANEL_FACTORY_MINIMIZE_DOWN = 177;
constexpr int HIGHER_CONTAINER_UP = 161, HIGHER_CONTAINER_DOWN = 162;
constexpr int HIGHER_CONTAINER_EVENT = 3;
constexpr TTextStyle SIDE_PANEL_FACTORY_TITLE_STYLE{4, {144, 144, 144}, LEFT_ALIGN};

// The button reports to the window, not to the body, so the window must be constructed first. The
// caller hands the button over with setCloseButton.
CGUIButton* CloseButton(CContentWindow* Window) {
    return new CGUIButton(SIDE_PANEL_FACTORY_CLOSE_UP, SIDE_PANEL_FACTORY_CLOSE_DOWN, "Close this window", false, 0, 0,
                          Window, CONTENT_WINDOW_CLOSE);
}

CGUIButton* MinimizeButton(CContentWindow* Window) {
    return new CGUIButton(SIDE_PANEL_FACTORY_MINIMIZE_UP, SIDE_PANEL_FACTORY_MINIMIZE_DOWN,
                          "Maximise or minimise window", false, 0, 0, Window, CONTENT_WINDOW_TOGGLE_MINIMIZED);
}

// The width is fixed by the skin; the height is what the body prefers plus the title bar. A body
// preferring 200 under a title of 14 gives a window 214 high.
void SizeWindow(CContentWindow* Window, CGUIContentBody* Body) {
    Window->setSize(SkinProperties.ContentWindowWidth, Body->getPreferredHeight() + GetContentWindowTitleHeight());
}

// Takes ownership of NewBody and returns a window the caller owns. The smart pointers hold body
// and window in turn, so a throw while the window is being fitted out frees it.
CContentWindow* StandardWindow(int Identifier, CGUIContentBody* NewBody, const char* Title, int IconSkin) try {
    std::unique_ptr<CGUIContentBody> Body(NewBody);
    auto Window = std::make_unique<CContentWindow>(Identifier, Body.release(), true, false);
    CGUIButton* Close = CloseButton(Window.get());
    CGUIButton* Minimize = MinimizeButton(Window.get());
    auto* TitleText = new CGUITextRectangle(SIDE_PANEL_FACTORY_TITLE_STYLE, Title);
    auto* Icon = new CGUISkinDisplay(IconSkin);
    // The size depends on the body's preferred height, so the body must be complete by now.
    SizeWindow(Window.get(), Window->getBody());
    Window->setCloseButton(Close);
    Window->setMinimizeButton(Minimize);
    Window->setIcon(Icon);
    Window->setTitle(TitleText);
    Window->update();
    return Window.release();
}
PASS_ON(Identifier)
}  // namespace

CContentWindow* CreateSkillsContentWindow() { return StandardWindow(SKILLS_WINDOW, new CSkillsWindow, "Skills", 182); }

CContentWindow* CreateBattleContentWindow() { return StandardWindow(BATTLE_WINDOW, new CAttackWindow, "Battle", 184); }

// The accept part inside the body needs the finished frame as its close target, so it is wired
// after StandardWindow returns. The cast relies on the body being the CTradeWindow made in the
// line above it. StandardWindow has already updated the window, hence the second update once the
// cancel button is on.
CContentWindow* CreateTradeContentWindow() {
    CContentWindow* Window = StandardWindow(TRADE_WINDOW, new CTradeWindow, "Trade", 185);
    CTradeAcceptWindow* Accept = static_cast<CTradeWindow*>(Window->getBody())->getAcceptWindow();
    Accept->CloseTarget = CGUIEventTarget(Window, CONTENT_WINDOW_CLOSE);
    Accept->setCancelButton(true);
    Window->update();
    return Window;
}

CContentWindow* CreateVIPContentWindow() { return StandardWindow(VIP_WINDOW, new CBuddylistWindow, "VIP", 183); }

CContentWindow* CreateNPCTradeContentWindow() {
    return StandardWindow(NPC_TRADE_WINDOW, new CNPCTradeWindow, "NPC Trade", 185);
}

CGUIComponent* CreateUnjustPointsWindow() { return new CUnjustPointsWindow; }

CGUIComponent* CreateBigInventoryWindow(CGUIComponent* MainWindow) { return new CBigInventoryWindow(MainWindow); }

CGUIComponent* CreateSmallInventoryWindow(CGUIComponent* MainWindow) { return new CSmallInventoryWindow(MainWindow); }

// Both inventories and the button window get the global MainWindow, so it must be set before they
// are requested.
CGUIComponent* CreateSidePanel(int Identifier) try {
    switch (Identifier) {
        case INVENTORY_WINDOW:
            return CreateBigInventoryWindow(MainWindow);
        case SMALL_INVENTORY_WINDOW:
            return CreateSmallInventoryWindow(MainWindow);
        case AUTOMAP_WINDOW:
            return new CAutomapWindow;
        case SKILLS_WINDOW:
            return CreateSkillsContentWindow();
        case BATTLE_WINDOW:
            return CreateBattleContentWindow();
        case TRADE_WINDOW:
            return CreateTradeContentWindow();
        case VIP_WINDOW:
            return CreateVIPContentWindow();
        case NPC_TRADE_WINDOW:
            return CreateNPCTradeContentWindow();
        case UNJUST_POINTS_WINDOW:
            return CreateUnjustPointsWindow();
        case STATUS_WINDOW:
            return new CStatusWindow;
        case BUTTON_WINDOW:
            return new CButtonWindow(MainWindow);
        case PREMIUM_WINDOW:
            return new CPremiumWindow;
        default:
            // Every window of the game has its row above: an unknown identifier fails in there.
            return CreateEmptySidePanel(Identifier);
    }
}
PASS_ON(Identifier)

CGUIComponent* CreateContainerContentWindow(int ID) try {
    // The view is looked up before anything is allocated; an ID without a view ends here, and the
    // name and icon below can be read without further checks.
    const TContainerView* ContainerView = TContainerViewManager::getInstance()->getContainerView(ID);
    CHECK_AS(ContainerView != nullptr, "ContainerView != NULL", ID);
    auto Body = std::make_unique<TContainerWindow>(ID);
    // Body gives up its pointer to the window in the next statement, so this plain copy serves the
    // extra button and the sizing afterwards. The window owns the body.
    CGUIContentBody* BodyPointer = Body.get();
    // Adding ID keeps several open containers apart: view 2 gets CONTAINER_WINDOW + 2.
    auto Window = std::make_unique<CContentWindow>(CONTAINER_WINDOW + ID, Body.release(), true, false);
    CGUIButton* Close = CloseButton(Window.get());
    CGUIButton* Minimize = MinimizeButton(Window.get());
    // This event goes to the body, unlike close and minimise, which go to the frame.
    auto* Higher = new CGUIButton(HIGHER_CONTAINER_UP, HIGHER_CONTAINER_DOWN, "Show higher container", false, 0, 0,
                                  BodyPointer, HIGHER_CONTAINER_EVENT);
    auto* Icon = new CGUISpriteResizer(ContainerView->getIcon(), SkinProperties.ContentWindow.IconColor);
    auto* Title = new CGUITextRectangle(SIDE_PANEL_FACTORY_TITLE_STYLE, ContainerView->getName().c_str());
    SizeWindow(Window.get(), BodyPointer);
    Window->setCloseButton(Close);
    Window->setMinimizeButton(Minimize);
    Window->setExtraButton(Higher);
    Window->setIcon(Icon);
    Window->setTitle(Title);
    Window->update();
    return Window.release();
}
PASS_ON(ID)
