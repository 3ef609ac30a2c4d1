// The parts of the game screen whose windows belong to the layers above: the map frame, the console and the
// side-panel windows come through hooks; where none is installed (a test of this layer), empty frames of their final
// sizes stand in, so that the main window lays out and keeps the real arrangement.
#pragma once
#include "appstate/message_queue.h"
#include "graphics/surface.h"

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

// The windows of the layers above the control layer: start-up installs each of them, tests may install their own.
// An uninstalled member gives the empty frame below.
struct TScreenPartHooks {
    CGUIComposite* (*CreateMapFrame)() = nullptr;                 // caller takes ownership
    CGUIComposite* (*CreateConsole)() = nullptr;                  // caller takes ownership
    CGUIComponent* (*CreateSidePanel)(int Identifier) = nullptr;  // caller takes ownership
    CGUIComponent* (*CreateContainerWindow)(int ID) = nullptr;    // caller takes ownership
    // The control messages that open and select console tabs, given to the main window's console; what the
    // console keeps of a message it takes over (message 60's buffer).
    void (*ConsoleMessage)(CGUIComponent* Console, CMessageQueue::TMessageData& Message) = nullptr;
    // Gives or takes the keyboard focus of the console's input line.
    void (*ActivateConsoleInput)(CGUIComponent* Console, bool Active) = nullptr;
};
TScreenPartHooks& ScreenPartHooks();

// The installed windows, or the empty frames of their sizes.
CGUIComposite* CreateMapFrame();                       // caller takes ownership
CGUIComposite* CreateConsoleWindow();                  // caller takes ownership
CGUIComponent* CreateSidePanelWindow(int Identifier);  // caller takes ownership
CGUIComponent* CreateContainerWindow(int ID);          // caller takes ownership

// The empty frames. The console is as high as its minimum. A side panel is a fixed-column window (1 to 5) at its
// height, or a titled free-column window (6 to 13) sized to its body; "unknown identifier" for any other.
CGUIComposite* CreateEmptyConsole();                  // caller takes ownership
CGUIComponent* CreateEmptySidePanel(int Identifier);  // caller takes ownership
// The titled window of an open container view, named after it; "ContainerView != NULL" for an unknown view.
CGUIComponent* CreateEmptyContainerWindow(int ID);  // caller takes ownership

// The help lens's window where none is installed: an empty frame of the lens's least size, for any context, placed
// beside the help rectangle within the main window.
CGUIComponent* CreateEmptyHelpLensWindow(int Context);  // caller takes ownership
void PlaceEmptyHelpLensWindow(CGUIComponent* Window, const TRectangle& Area);
