/*
 * Passes the name from the inherited name dialog on to the server as a buddy request.
 */
#include "dialogs/add_buddy_dialog.h"

#include "net/client_messages.h"

namespace {
constexpr int ADD_BUDDY_BODY_WIDTH = 200;
}  // namespace

CAddBuddyDialog::CAddBuddyDialog() : CCharacterNameBody(ADD_BUDDY_BODY_WIDTH) {}

void CAddBuddyDialog::sendName(const char* Name) { SendAddBuddy(Name); }
