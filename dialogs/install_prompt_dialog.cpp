/*
 * Builds the prompt that tells the player about the end of support for the running client and
 * offers the new one. createInstallDialog chooses title, text and the second button by
 * StillSupported and points the buttons at the body, whose handleEvent queues the download step or
 * just closes.
 */
#include "dialogs/install_prompt_dialog.h"

#include <memory>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/web_host.h"
#include "graphics/text_style.h"

namespace {
constexpr int INSTALL_PROMPT_TEXT_WIDTH = 560, INSTALL_PROMPT_TEXT_HEIGHT = 404;
enum : int { INSTALL_PROMPT_EVENT_CANCEL = 2, EVENT_INSTALL = 1000 };

std::string PromptText(bool StillSupported) {
    if (StillSupported)
        return "The Olvek client you are currently using will soon no longer be supported. Get the new client "
               "version now! To download the Olvek client 11, click on \"Install\". To continue playing with your "
               "current client version, click on \"Cancel\".";
    return std::string(
               "The client version you are using is no longer supported. To play Olvek, please \"Install\" "
               "the new client. You can also visit the download section of ") +
           GetOperatorWebHost() + " to get the new client.";
}
}  // namespace

// The text is a temporary that lives until the base constructor has returned.
COlvek11NagDialog::COlvek11NagDialog(bool StillSupported)
    : CGUIWrappingTextRectangle(PromptText(StillSupported).c_str(), LABEL_STYLE, INSTALL_PROMPT_TEXT_WIDTH,
                                INSTALL_PROMPT_TEXT_HEIGHT) {}

void COlvek11NagDialog::handleEvent(int Event) {
    if (Event == EVENT_INSTALL) {
        // Clearing comes before posting: the other way round it would drop PLEASE_WAIT as well.
        GetControlMessageQueue().clear();
        PostControlMessage(PLEASE_WAIT, 0, 0);
    }
    SetActionState(ACTIONSTATE_NONE);
}

CGUIModalDialog* DialogFactory::createInstallDialog(bool StillSupported) try {
    auto Body = std::make_unique<COlvek11NagDialog>(StillSupported);
    // Taken before the move, since Body is empty afterwards and the buttons still need their
    // receiver.
    COlvek11NagDialog* Receiver = Body.get();
    auto Dialog = FrameAround(StillSupported ? "Information" : "Error", std::move(Body));
    Dialog->setOkButton("Install", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, EVENT_INSTALL);
    if (StillSupported) {
        Dialog->setCancelButton("Cancel", Receiver, INSTALL_PROMPT_EVENT_CANCEL);
    } else {
        Dialog->setCancelButton(nullptr, nullptr, 0);
        // Without support there is no way to decline: the button is left out and the Escape target
        // has no receiver, so this body gets no cancel event.
        Dialog->EscapeTarget = CGUIEventTarget(nullptr, INSTALL_PROMPT_EVENT_CANCEL);
    }
    return Dialog.release();
}
PASS_ON(StillSupported)
