// The general options: eleven yes/no settings, stored when Ok is pressed.
#pragma once
#include <array>
#include <string>

#include "gui/composite.h"

class CGUICheckbox;

class CGeneralOptionsDialog : public CGUIComposite {
public:
    enum : int {
        CLASSIC_CONTROL,
        AUTO_CHASE_OFF,
        CREATURE_INFO,
        CREATURE_MARKS,
        CREATURE_PVP_FRAMES,
        CREATURE_ICONS,
        TEXTUAL_EFFECTS,
        COOLDOWN_BAR,
        AUTO_SWITCH_PRESET,
        ASK_BEFORE_BUY,
        PREMIUM_WIDGET,
        BOXES,
    };

    CGeneralOptionsDialog();
    void handleEvent(int Event) override;

    CGUICheckbox* getBox(int Number) const { return Boxes[Number]; }

private:
    std::array<CGUICheckbox*, BOXES> Boxes{};  // children
};

// The address of the manual's options page, with the fragment of a section ("" for none).
std::string OptionsManualAddress(const char* Fragment);
