// The combat block of both inventory panels: attack mode, chase mode, secure mode, the four expert PvP modes that
// can be shown or hidden, and "Stop". Every change of a fight setting goes to the server; the server's settings
// come back through updateExpertButtons.
#pragma once
#include "gui/button.h"
#include "gui/composite.h"

class CGUICheckButton;
class CGUITextButton;

class CCombatButtonWindow : public CGUIComposite {
public:
    // Receiver: where "Stop" sends its event (the main window). Large: the column beside the equipment (43 by 160);
    // else the small form (111 by 57), whose expert toggle is the small inventory's "E" button sending 117 here.
    CCombatButtonWindow(CGUIComponent* Receiver, bool Large);
    // The expert buttons and toggle that are not children at that moment are deleted here.
    ~CCombatButtonWindow() override;

    void draw(int Surface, int x, int y) override;
    bool handleHelp(int x, int y) override;
    void handleEvent(int Event) override;

    // Brings every button in line with the fight settings, showing or hiding the expert buttons.
    void updateExpertButtons();
    // A tutorial hint points at chasing: the "Chase opponent" button blinks for 10 seconds.
    void highlightChaseButton();

    bool isLarge() const { return Large; }
    TRectangle getExpertRect() const { return ExpertRect; }
    // The buttons: 0 offensive, 1 balanced, 2 defensive, 3 stand, 4 chase, 5 Dove, 6 White Hand, 7 Yellow Hand,
    // 8 Red Fist.
    CGUIButton* getButton(int Index) const;
    CGUICheckButton* getSecureButton() const { return SecureButton; }
    CGUICheckButton* getExpertToggle() const { return ExpertToggle; }  // null in the small form
    CGUITextButton* getStopButton() const { return StopButton; }
    const TRadioButtonGroup& getAttackGroup() const { return AttackGroup; }
    const TRadioButtonGroup& getChaseGroup() const { return ChaseGroup; }
    const TRadioButtonGroup& getExpertGroup() const { return ExpertGroup; }

private:
    bool Large = true;
    TRadioButtonGroup AttackGroup;
    TRadioButtonGroup ChaseGroup;
    TRadioButtonGroup ExpertGroup;
    TRectangle ExpertRect{};
    CGUIButton* Buttons[9] = {};
    CGUICheckButton* SecureButton = nullptr;
    CGUICheckButton* ExpertToggle = nullptr;
    CGUITextButton* StopButton = nullptr;
};
