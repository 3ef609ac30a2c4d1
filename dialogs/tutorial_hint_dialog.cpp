/*
 * Shows a hint's formatted text and, on closing, passes it on to the console. The close button and
 * both closing keys lead to handleEvent, which copies the plain text to the server messages,
 * starts the hint's timers and then resets the action state. The hint number is the only thing the
 * dialog keeps; the text is looked up again at closing.
 */
#include "dialogs/tutorial_hint_dialog.h"

#include <memory>

#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "gui/format_text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr int TUTORIAL_HINT_TEXT_WIDTH = 400, TUTORIAL_HINT_TEXT_HEIGHT = 340;
constexpr int TUTORIAL_HINT_EVENT_CLOSE = 2;

void CopyHintToServerMessages(const char* Text) {
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    // Without a text or a buffer there is nothing to show, so the tab is not switched either.
    if (Text == nullptr || Buffer == nullptr) return;
    const std::string Plain = PlainTutorialHintText(Text);
    AddTalkToTextBuffer(Buffer, 0, Plain.c_str(), TALK_HINT_MESSAGE, nullptr, 0);
    ConsoleNeedsRelayout = true;
    PostControlMessage(SELECT_SERVER_MESSAGES_TAB, 0, 0);
}
}  // namespace

// Text must not be null. A tag runs from "<" through the next ">", both dropped; an unclosed "<"
// swallows the rest, while a ">" outside a tag is kept.
std::string PlainTutorialHintText(const char* Text) {
    std::string Plain;
    bool InTag = false;
    for (const char* Character = Text; *Character != '\0'; ++Character) {
        if (InTag) {
            InTag = *Character != '>';
        } else if (*Character == '<') {
            InTag = true;
        } else {
            Plain += *Character == '\n' ? ' ' : *Character;
        }
    }
    return Plain;
}

CTutorialHintDialog::CTutorialHintDialog(int _Hint) : Hint(_Hint) {
    setSize(TUTORIAL_HINT_TEXT_WIDTH, TUTORIAL_HINT_TEXT_HEIGHT);
    const char* Text = GetTutorialHintText(Hint);
    auto* Body = new CGUIFormatTextRectangle(Text != nullptr ? Text : "");
    appendChild(Body);  // takes ownership
    Body->setSize(TUTORIAL_HINT_TEXT_WIDTH, TUTORIAL_HINT_TEXT_HEIGHT);
    // An empty text has nothing to fit to: the dialog keeps its first size rather than failing.
    if (Text == nullptr || Text[0] == '\0') return;
    // The body shrinks to its contents first, because the dialog then takes its size from the
    // body.
    Body->fitToChildrenWithBorder({0, 0, 0, 0}, false);
    fitToChild(Body, {0, 0, 0, 0}, false);
}

void CTutorialHintDialog::handleKey(int Key) {
    if (Key == KEY_ENTER || Key == KEY_ESCAPE) handleEvent(TUTORIAL_HINT_EVENT_CLOSE);
}

void CTutorialHintDialog::handleEvent(int Event) {
    if (Event != TUTORIAL_HINT_EVENT_CLOSE) return;
    // Both calls need Hint, so they come before the reset that ends the dialog.
    CopyHintToServerMessages(GetTutorialHintText(Hint));
    StartTutorialHintTimers(Hint);
    SetActionState(ACTIONSTATE_NONE);
}

CGUIModalDialog* DialogFactory::createTutorialHintDialog(int Hint) try {
    auto Body = std::make_unique<CTutorialHintDialog>(Hint);
    CTutorialHintDialog* Receiver = Body.get();
    auto Dialog = FrameAround("Tutorial Hint", std::move(Body));
    // Ok gets neither text nor receiver, which leaves Close as the button that reaches the body.
    Dialog->setOkButton(nullptr, 0, 0, nullptr, 0);
    Dialog->setCancelButton("Close", Receiver, TUTORIAL_HINT_EVENT_CLOSE);
    return Dialog.release();
}
PASS_ON(Hint)
