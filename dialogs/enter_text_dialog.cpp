/*
 * Puts a one-line field into a modal frame and hands its text to one of two callbacks. BuildBody
 * makes the content before the frame exists. Buttons and keys meet in handleEvent, which leads to
 * answer; that closes the dialog and sets Answered unless the callback refuses. The destructor
 * reads the flag to see whether the Cancel callback is still due.
 */
#include "dialogs/enter_text_dialog.h"

#include <memory>

#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "gui/composite.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"
#include "gui/wrapping_text.h"

namespace {
constexpr int ENTER_TEXT_BODY_WIDTH = 250;
constexpr int INPUT_LENGTH = 8;
constexpr int INPUT_HEIGHT = 16;

// The field is the body's last child.
std::unique_ptr<CGUIComposite> BuildBody(const std::string& Description, const TTextStyle& DescriptionStyle,
                                         const std::string& Label) {
    auto Body = std::make_unique<CGUIComposite>();
    int y = 1;
    if (!Description.empty()) {
        auto Text = std::make_unique<CGUIWrappingTextRectangle>(Description.c_str(), DescriptionStyle,
                                                                ENTER_TEXT_BODY_WIDTH, 404);
        Text->setOffset(0, 1);
        // The text starts at 1, so one 40 high ends at 41, and label and field follow at 46.
        y = Text->getHeight() + 6;
        Body->appendChild(Text.release());  // takes ownership
    }
    auto LabelText = std::make_unique<CGUITextRectangle>(LABEL_STYLE, Label.c_str(), 0, y);
    // A label 50 wide puts the field at 58 and leaves it 250 - 58 = 192. An empty label is tested
    // for, or its gap of 8 would remain.
    const int InputX = Label.empty() ? 0 : LabelText->getWidth() + 8;
    Body->appendChild(LabelText.release());  // takes ownership
    auto Field = std::make_unique<CGUIEdit>(INPUT_LENGTH, false);
    Field->setFocused(true);
    Field->setOffset(InputX, y);
    Field->setSize(ENTER_TEXT_BODY_WIDTH - InputX, INPUT_HEIGHT);
    Body->appendChild(Field.release());  // takes ownership
    Body->setSize(ENTER_TEXT_BODY_WIDTH, y + INPUT_HEIGHT);
    return Body;
}
}  // namespace

CEnterTextDialog::CEnterTextDialog(const std::string& Caption, const std::string& Description,
                                   const TTextStyle& DescriptionStyle, const std::string& Label)
    : CGUIModalDialog(Caption.c_str(), BuildBody(Description, DescriptionStyle, Label)) {
    try {
        // Relies on BuildBody appending the field last. If another kind of child came after it,
        // the cast would give null, and handleKey and answer use Input without a test.
        Input = dynamic_cast<CGUIEdit*>(getDialog()->getLastChild());
        setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, this, 1);
        setCancelButton("Cancel", this, 2);
    }
    PASS_ON()
}

CEnterTextDialog::~CEnterTextDialog() {
    if (Answered || !CancelCallback) return;
    try {
        // The result is ignored, since a refusal can no longer keep the dialog open.
        CancelCallback(Input->getText());
    } catch (const TMyException&) {
        // The dialog is going away in any case.
    }
}

void CEnterTextDialog::handleKey(int Key) {
    if (Key == 13)
        handleEvent(1);
    else if (Key == 27)
        handleEvent(2);
    else
        Input->handleKey(Key);
}

void CEnterTextDialog::answer(const TCallback& Callback) {
    // A refusal returns before Answered is set, so the Cancel callback is still due if the dialog
    // then goes away. A missing callback counts as consent.
    if (Callback && !Callback(Input->getText())) return;
    // Set before the state changes, so that the destructor does not call the Cancel callback after
    // an answer.
    Answered = true;
    SetActionState(ACTIONSTATE_NONE);
}

void CEnterTextDialog::handleEvent(int Event) {
    if (Event == 1)
        answer(OkCallback);
    else if (Event == 2)
        answer(CancelCallback);
    else
        answer({});
}
