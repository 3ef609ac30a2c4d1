/*
 * Delivers the stored event number to the receiver, if there is one.
 */
#include "gui/event_target.h"

#include "foundation/error.h"
#include "gui/component.h"

void CGUIEventTarget::send() const try {
    if (Receiver != nullptr) Receiver->handleEvent(Event);
}
PASS_ON(Event)
