// The parts of the game screen whose own windows come later: the map frame, the console and the side-panel windows
// stand as empty frames of their final sizes, so that the main window lays out and keeps the real arrangement.
#pragma once

class CGUIComponent;
class CGUIComposite;

// Side-panel window identifiers; containers are CONTAINER_WINDOW + the container id.
enum : int {
    INVENTORY_WINDOW = 1,
    SMALL_INVENTORY_WINDOW = 2,
    AUTOMAP_WINDOW = 3,
    STATUS_WINDOW = 4,
    BUTTON_WINDOW = 5,
    SKILLS_WINDOW = 6,
    BATTLE_WINDOW = 7,
    TRADE_WINDOW = 8,
    VIP_WINDOW = 9,
    NPC_TRADE_WINDOW = 10,
    PREMIUM_WINDOW = 12,
    UNJUST_POINTS_WINDOW = 13,
    CONTAINER_WINDOW = 64,
};

constexpr int MAP_FRAME_MINIMUM_HEIGHT = 186;
constexpr int CONSOLE_MINIMUM_HEIGHT = 136;

// The map view stands above the control layer: start-up installs its frame, tests may install their own.
struct TScreenPartHooks {
    CGUIComposite* (*CreateMapFrame)() = nullptr;  // caller takes ownership
};
TScreenPartHooks& ScreenPartHooks();

// The installed map frame, or an empty one of the map's minimum size.
CGUIComposite* CreateMapFrame();       // caller takes ownership
CGUIComposite* CreateConsoleWindow();  // caller takes ownership
// A fixed-column window (1 to 5) at its height, or a titled free-column window (6 to 13) sized to its body;
// "unknown identifier" for any other.
CGUIComponent* CreateSidePanelWindow(int Identifier);  // caller takes ownership
// The titled window of an open container view, named after it; "ContainerView != NULL" for an unknown view.
CGUIComponent* CreateContainerWindow(int ID);  // caller takes ownership
