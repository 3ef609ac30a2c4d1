// The tutorial hints the player has seen, to read one again: Ok opens the chosen hint and brings the list back,
// with the same hint selected, when the hint is closed.
#pragma once
#include "gui/composite.h"

class CGUIListbox;
class CGUIModalDialog;

class CTutorialHintMenuDialog : public CGUIComposite {
public:
    // Selects the hint's line; without it the last line.
    explicit CTutorialHintMenuDialog(int SelectedHint);

    // Enter reads the selected hint, Escape closes, other keys move the selection.
    void handleKey(int Key) override;
    // 1 reads the selected hint; every event closes.
    void handleEvent(int Event) override;

    CGUIListbox* getList() const { return List; }

private:
    CGUIListbox* List = nullptr;  // a child
};

namespace DialogFactory {
CGUIModalDialog* createTutorialHintsDialog(int SelectedHint);
}  // namespace DialogFactory
