// The strip across the top of the console that shows the player's cooldowns: an icon for each of the four spell
// groups, a separator, an icon for each spell whose cooldown runs, each with a bar of the time left.
#pragma once
#include <cstdint>

#include "gui/component.h"

class CCooldownBarWindow : public CGUIElement {
public:
    CCooldownBarWindow();

    // Then update.
    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    // Rebuilds the background.
    void update() override;
    // The name of the group or spell under the pointer, as placed by the last draw.
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;

    // Of ProgressBarWidth pixels: all while the cooldown has not started, none once it ended.
    static int remainingLength(std::int64_t Start, std::int64_t End, std::int64_t Now);
    // The first time after Now at which the icon of such an entry looks different: its bar moves by a pixel or it
    // ends (INT64_MAX when neither happens again).
    static std::int64_t nextLookChange(std::int64_t Start, std::int64_t End, std::int64_t Now);

private:
    void drawIcon(int Surface, int x, int y, int Skin, int Progress);

    int GroupsStart = 0;  // x of the first group icon at the last draw
    int SpellsStart = 0;  // x of the first spell icon at the last draw
};
