// A question the game server made up: its text, up to four buttons and an optional list of choices, answered with
// the pressed button's and the selected choice's identifiers.
#pragma once
#include <cstdint>
#include <memory>

#include "gui/composite.h"

struct TServerDialogRecord;
class CGUIListbox;
class CGUIModalDialog;

class TGUIServerModalDialog : public CGUIComposite {
public:
    // Takes ownership of the record, never null.
    explicit TGUIServerModalDialog(TServerDialogRecord* _Record);
    ~TGUIServerModalDialog() override;

    // Escape and Enter answer; the arrow keys move the choice.
    void handleKey(int Key) override;
    // 11 follows the choice list's selection; every other event answers and closes.
    void handleEvent(int Event) override;
    // A body cut shorter than its text and choices keeps the choices whole at its bottom and cuts the text.
    void setSize(int _Width, int _Height) override;

    CGUIListbox* getChoiceList() const { return ChoiceList; }
    int getSelectedChoice() const { return SelectedChoice; }

private:
    int answeredButton(int Event) const;

    std::unique_ptr<TServerDialogRecord> Record;
    CGUIComponent* Text = nullptr;        // a child
    int TextHeight = 0;                   // as the text laid itself out
    CGUIListbox* ChoiceList = nullptr;  // a child; null without choices
    std::uint8_t SelectedChoice = 255;
};

namespace DialogFactory {
// Takes ownership of the record, never null. A title too long for the frame is cut.
CGUIModalDialog* createServerModalDialog(TServerDialogRecord* Record);
}  // namespace DialogFactory
