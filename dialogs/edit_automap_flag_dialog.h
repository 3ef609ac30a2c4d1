// A mark of the automap: its description and one of twenty icons, stored locally on Ok.
#pragma once
#include "gui/button.h"
#include "gui/composite.h"
#include "world/automap.h"

class CGUIEdit;
struct TFieldPosition;

class CEditAutomapFlagDialog : public CGUIComposite {
public:
    enum : int { EVENT_OK = 1, EVENT_CANCEL = 2 };
    static constexpr int BODY_WIDTH = 250, BODY_HEIGHT = 97;

    // Takes both records over and frees them once copied; Mark null: a new mark.
    CEditAutomapFlagDialog(TFieldPosition* Coordinate, TAutomapMarkRecord* Mark);
    ~CEditAutomapFlagDialog() override;

    void handleKey(int Key) override;
    // Ok replaces the marks of the field by the edited one; Ok and Cancel close; any other event fails.
    void handleEvent(int Event) override;

    CGUIEdit* getEdit() const { return Edit; }
    CGUIButton* getIconButton(int Type) const { return IconButtons[Type]; }

private:
    int x = 0, y = 0, z = 0;
    TAutomapMark Mark;
    CGUIEdit* Edit = nullptr;  // children
    TRadioButtonGroup* Icons = nullptr;
    CGUIButton* IconButtons[AUTOMAP_MARK_TYPES] = {};
};
