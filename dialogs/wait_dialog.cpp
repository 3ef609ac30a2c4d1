/*
 * Shows a line of text until something ends the wait. The connecting dialog polls the message
 * queue at each drawing, and its Abort goes to the main window if there is one. The character list
 * dialog runs on a timer instead, and its Abort comes back to the body. Both kinds of body close
 * by resetting the action state in handleEvent.
 */
#include "dialogs/wait_dialog.h"

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "graphics/text_style.h"

namespace {
constexpr int WAIT_EVENT_ABORT = 29;
constexpr int WAIT_EVENT_TICK = 31;
constexpr const char* CHARACTER_LIST_WAIT_TEXT = "Please wait for your character list.";
}  // namespace

CWaitDialog::CWaitDialog(const char* Text, bool CloseWhenQueued, bool ClearOnAbort)
    : CGUITextRectangle(LABEL_STYLE, Text), CloseWhenQueued(CloseWhenQueued), ClearOnAbort(ClearOnAbort) {}

void CWaitDialog::draw(int Surface, int x, int y) {
    CGUITextRectangle::draw(Surface, x, y);
    // Closing reuses the abort event, so ClearOnAbort must be false here, or the message waited
    // for would be dropped with the rest.
    if (CloseWhenQueued && GetControlMessageQueue().size() > 0) handleEvent(WAIT_EVENT_ABORT);
}

void CWaitDialog::handleEvent(int Event) {
    // A tick closes the dialog only when the timer has expired; earlier ticks are swallowed.
    if (Event == WAIT_EVENT_TICK && Timer != nullptr && !Timer->isExpired()) return;
    if (Event == WAIT_EVENT_ABORT && ClearOnAbort) GetControlMessageQueue().clear();
    SetActionState(ACTIONSTATE_NONE);
}

void CWaitDialog::startTimer(int Ticks, CGUIComponent* Receiver, int Event) {
    // The old timer is destroyed first; the assignment alone would build the new one while the old
    // still exists.
    Timer.reset();
    Timer = std::make_unique<CObjectTimer>(Ticks, Receiver, Event);
}

CGUIModalDialog* DialogFactory::createConnectingDialog(const char* Caption, const char* Text) try {
    CHECK_AS(Caption != nullptr, "Caption!=NULL");
    CHECK_AS(Text != nullptr, "Text!=NULL");
    auto Body = std::make_unique<CWaitDialog>(Text, true, false);
    auto Dialog = FrameAround(Caption, std::move(Body));
    // Either the service may be unset or its window may be null; both cases lead to the fallback.
    CGUIComponent* Receiver = DialogServices().MainWindow != nullptr ? DialogServices().MainWindow() : nullptr;
    // Without a main window to abort the connection, Abort only closes the dialog.
    if (Receiver == nullptr) Receiver = Dialog.get();
    Dialog->setOkButton("Abort", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, MAINWINDOW_ABORT_CONNECTION);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    Dialog->EscapeTarget = {Receiver, MAINWINDOW_ABORT_CONNECTION};
    return Dialog.release();
}
PASS_ON()

CGUIModalDialog* DialogFactory::createCharacterListWaitDialog(int Ticks) try {
    auto Body = std::make_unique<CWaitDialog>(CHARACTER_LIST_WAIT_TEXT, false, true);
    CWaitDialog* Wait = Body.get();
    auto Dialog = FrameAround("Please wait", std::move(Body));
    // With Ticks at 0 or below no timer runs, and the wait lasts until Abort or another event.
    if (Ticks > 0) Wait->startTimer(Ticks, Wait, WAIT_EVENT_TICK);
    Dialog->setOkButton("Abort", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Wait, WAIT_EVENT_ABORT);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    Dialog->EscapeTarget = {Wait, WAIT_EVENT_ABORT};
    return Dialog.release();
}
PASS_ON(Ticks)
