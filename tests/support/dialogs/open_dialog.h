// The body of the modal dialog on the screen.
#pragma once
#include "app/input_routing.h"
#include "dialogs/modal_dialog.h"

// The open modal dialog's body when it is a TBody; nullptr when no dialog is open or its body is another.
template <typename TBody>
TBody* OpenBody() {
    auto* Dialog = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
    return Dialog != nullptr ? dynamic_cast<TBody*>(Dialog->getDialog()) : nullptr;
}
