// How the main window gets its console and hands it the control messages and the input focus.
#pragma once
#include "appstate/message_queue.h"

class CGUIComponent;
class CGUIComposite;

// The console with "Server Log" and then "Local Chat" open, "Local Chat" selected.
CGUIComposite* CreateConsole();  // caller takes ownership
// Messages 56 to 62 on the console; any other window, or any other type, is left alone. Message 60's buffer goes to
// the console's tab.
void HandleConsoleMessage(CGUIComponent* Console, CMessageQueue::TMessageData& Message);
void ActivateConsoleInput(CGUIComponent* Console, bool Active);
