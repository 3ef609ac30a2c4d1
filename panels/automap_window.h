// The automap panel: the minimap around the player or a scrolled-to point, one floor at a time at one of four zoom
// levels, with its zoom, floor and centre buttons, the direction rose and the arrow-key shortcuts.
#pragma once
#include "gui/content_window.h"

class CAutomapDisplay;

// The window's events, from its buttons and shortcuts.
enum : int {
    AUTOMAP_FLOOR_UP = 3,
    AUTOMAP_FLOOR_DOWN = 4,
    AUTOMAP_CENTRE = 106,
    AUTOMAP_ZOOM_IN = 107,
    AUTOMAP_ZOOM_OUT = 108,
    AUTOMAP_SCROLL_NORTH = 109,
    AUTOMAP_SCROLL_EAST = 110,
    AUTOMAP_SCROLL_SOUTH = 111,
    AUTOMAP_SCROLL_WEST = 112,
};

// Directions of scroll: 0 centres on the player.
enum : int { SCROLL_CENTRE = 0, SCROLL_NORTH = 1, SCROLL_SOUTH = 2, SCROLL_WEST = 3, SCROLL_EAST = 4 };

class CAutomapWindow : public CSimpleContentWindow {
public:
    CAutomapWindow();
    // Keeps the zoom in the preferences and gives the shortcuts back.
    ~CAutomapWindow() override;

    void update() override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    void handleEvent(int Event) override;

    void scroll(int Direction);
    // When following: the player's position becomes the view and the anchor, and following ends.
    void stopFollowing();
    // When following: the player's position becomes the view; following goes on.
    void takePlayerPosition();

    CAutomapDisplay* getDisplay() const { return Display; }

    bool RedrawNeeded = true;
    bool FollowPlayer = true;
    int ViewX = 0, ViewY = 0, ViewZ = 0;
    int AnchorX = 0, AnchorY = 0, AnchorZ = 0;
    int Zoom = 2;

private:
    CAutomapDisplay* Display = nullptr;  // a child
};
