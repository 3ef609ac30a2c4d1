/*
 * Turns a question from the server into a dialog body and a frame with up to four buttons. The
 * constructor stacks the wrapped text above the optional choice list, and setSize keeps that stack
 * when the height changes. The list, the frame's buttons and the keys all end in handleEvent:
 * EVENT_CHOICE merely stores an identifier in SelectedChoice, while other events go through
 * answeredButton and send the answer. The record stays with the body for its whole life, because
 * the identifiers are looked up in it only when the player answers.
 */
#include "dialogs/server_modal_dialog.h"

#include <algorithm>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/wrapping_text.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"

namespace {
constexpr TTextStyle SERVER_MODAL_TEXT_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr TTextStyle CHOICE_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr int SERVER_MODAL_BODY_WIDTH = 212, SERVER_MODAL_BODY_HEIGHT = 68;
constexpr int SERVER_MODAL_TEXT_WIDTH = 560, SERVER_MODAL_TEXT_HEIGHT = 404;
constexpr int MIN_VISIBLE_CHOICES = 3, MAX_VISIBLE_CHOICES = 10;
// Sent as the button when an event matches none, and the same number that SelectedChoice starts
// with, so it also stands for no choice.
constexpr std::uint8_t NO_ID = 255;

// EVENT_CHOICE must differ from the numbers in BUTTON_EVENTS, since handleEvent catches it first
// and sends nothing for it.
enum : int { EVENT_ENTER = 1, EVENT_ESCAPE = 2, EVENT_CHOICE = 11 };
// The frame's buttons in the server's order: Ok, Cancel, the third and the fourth.
constexpr int BUTTON_EVENTS[] = {1000, 2000, 3000, 4000};
}  // namespace

TGUIServerModalDialog::TGUIServerModalDialog(TServerDialogRecord* _Record) : Record(_Record) {
    CHECK_AS(Record != nullptr, "Record!=NULL");
    // Text is still null here, so this call sets the body's own size and skips the layout of the
    // children.
    setSize(SERVER_MODAL_BODY_WIDTH, SERVER_MODAL_BODY_HEIGHT);
    auto* Wrapped = new CGUIWrappingTextRectangle(Record->Text.c_str(), SERVER_MODAL_TEXT_STYLE,
                                                  SERVER_MODAL_TEXT_WIDTH, SERVER_MODAL_TEXT_HEIGHT);
    Wrapped->setOffset(0, 0);
    appendChild(Wrapped);  // takes ownership
    Text = Wrapped;
    // The uncut height is kept as the upper limit for setSize, so a text that was cut can grow
    // back, but not beyond this.
    TextHeight = Text->getHeight();
    if (!Record->Choices.empty()) {
        const TRectangle Below = Text->getRect();
        // The list reports to this body: EVENT_CHOICE follows the selection, EVENT_ENTER answers
        // just as the Enter key does.
        ChoiceList = new CGUIListbox(this, EVENT_CHOICE, this, EVENT_ENTER);
        ChoiceList->setOffset(Below.x, Below.y + Below.height);
        // The list is as wide as the text but at least 212: a text 100 wide gives 212, one 400
        // wide gives 400. The height of 10 is provisional until setHeightInLines.
        ChoiceList->setSize(std::max(Below.width, SERVER_MODAL_BODY_WIDTH), 10);
        appendChild(ChoiceList);  // takes ownership
        const int Count = static_cast<int>(Record->Choices.size());
        ChoiceList->setHeightInLines(
            static_cast<unsigned>(std::clamp(Count, MIN_VISIBLE_CHOICES, MAX_VISIBLE_CHOICES)));
        for (const TServerDialogEntry& Choice : Record->Choices) ChoiceList->addLine(Choice.Text.c_str(), CHOICE_STYLE);
        ChoiceList->selectLine(0);
        // Called directly so that SelectedChoice holds the first choice's identifier even if the
        // player answers without touching the list.
        handleEvent(EVENT_CHOICE);
    }
    // An empty text has no width: with no choices below it the body keeps its first size, a blank question the
    // player still answers with Enter or Escape.
    if (ChoiceList != nullptr || Text->getWidth() > 0) fitToChildren(false);
    update();
}

TGUIServerModalDialog::~TGUIServerModalDialog() = default;

void TGUIServerModalDialog::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (Text == nullptr) return;  // still being built
    const int ListHeight = ChoiceList != nullptr ? ChoiceList->getHeight() : 0;
    // The list's height is taken off first and the text gets the rest. With a text of 100 and a
    // list of 40, a height of 120 leaves the text 80, a height of 200 gives it its full 100, and a
    // height of 30 gives 0 rather than -10.
    Text->setSize(Text->getWidth(), std::clamp(_Height - ListHeight, 0, TextHeight));
    if (ChoiceList != nullptr) ChoiceList->setOffset(0, Text->getHeight());
}
PASS_ON(_Width, _Height)

void TGUIServerModalDialog::handleKey(int Key) {
    // Keys other than these four are dropped, and so are the arrows when there is no list.
    if (Key == KEY_ESCAPE)
        handleEvent(EVENT_ESCAPE);
    else if (Key == KEY_ENTER)
        handleEvent(EVENT_ENTER);
    else if ((Key == KEY_UP || Key == KEY_DOWN) && ChoiceList != nullptr)
        ChoiceList->handleKey(Key);
}

int TGUIServerModalDialog::answeredButton(int Event) const {
    // Escape and Enter have identifiers of their own in the record, which need not belong to the
    // second or first button.
    if (Event == EVENT_ESCAPE) return Record->EscapeButtonId;
    if (Event == EVENT_ENTER) return Record->EnterButtonId;
    // A button is found by its position: event 2000 is index 1 and yields Buttons[1].Id. An event
    // whose position the server did not fill, such as 4000 with two buttons, falls through to
    // NO_ID.
    for (std::size_t Button = 0; Button < std::size(BUTTON_EVENTS); ++Button)
        if (Event == BUTTON_EVENTS[Button] && Button < Record->Buttons.size()) return Record->Buttons[Button].Id;
    return NO_ID;
}

void TGUIServerModalDialog::handleEvent(int Event) {
    if (Event == EVENT_CHOICE) {
        const int Line = ChoiceList != nullptr ? ChoiceList->getSelectedLine() : -1;
        // A line outside the choices, such as -1 for no selection, leaves the previous identifier
        // in place.
        if (Line >= 0 && Line < static_cast<int>(Record->Choices.size())) SelectedChoice = Record->Choices[Line].Id;
        return;
    }
    SetActionState(ACTIONSTATE_NONE);
    SendModalDialogAnswer(Record->Id, answeredButton(Event), SelectedChoice);
}

CGUIModalDialog* DialogFactory::createServerModalDialog(TServerDialogRecord* Record) try {
    CHECK_AS(Record != nullptr, "Record!=NULL");
    // The frame holds a caption shorter than DIALOG_CAPTION_SIZE; a longer title from the server is cut rather
    // than refused.
    const std::string Title = Record->Title.substr(0, DIALOG_CAPTION_SIZE - 1);
    std::vector<TServerDialogEntry> Buttons = Record->Buttons;
    auto Body = std::make_unique<TGUIServerModalDialog>(Record);
    // Taken before Body is moved into the frame, since the unique_ptr is null afterwards and the
    // buttons need the receiver.
    TGUIServerModalDialog* Receiver = Body.get();
    auto Dialog = FrameAround(Title.c_str(), std::move(Body));
    // Both standard buttons are set to no caption and no receiver first; the loop fills them again
    // only as far as the server sent buttons.
    Dialog->setOkButton(nullptr, 0, 0, nullptr, 0);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    // Buttons beyond the fourth are ignored, as BUTTON_EVENTS has no event for them.
    for (std::size_t Button = 0; Button < Buttons.size() && Button < std::size(BUTTON_EVENTS); ++Button) {
        // A button holds a shorter caption than the server may send: a longer one is cut, its beginning kept.
        const std::string Caption = Buttons[Button].Text.substr(0, TEXT_BUTTON_CAPTION_SIZE - 1);
        const char* Text = Caption.c_str();
        const int Event = BUTTON_EVENTS[Button];
        switch (Button) {
            case 0:
                Dialog->setOkButton(Text, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, Event);
                break;
            case 1:
                Dialog->setCancelButton(Text, Receiver, Event);
                break;
            case 2:
                Dialog->setThirdButton(Text, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, Event);
                break;
            default:
                Dialog->setFourthButton(Text, Receiver, Event, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN);
                break;
        }
    }
    // The keys send the body's own events instead of a button's, so the record's Enter and Escape
    // identifiers decide the answer.
    Dialog->EnterTarget = CGUIEventTarget(Receiver, EVENT_ENTER);
    Dialog->EscapeTarget = CGUIEventTarget(Receiver, EVENT_ESCAPE);
    return Dialog.release();
}
PASS_ON()
