// The game step: once per idle pass it drops a finished modal window, repeats a held arrow key, works off the
// internal messages until a dialog or context menu opens, advances the walks and draws the frame.
#pragma once
#include <memory>

#include "appstate/message_queue.h"

class CGUIComponent;

// What the step asks the dialogs and menus above it to build for one internal message.
struct TDialogRequest {
    CMessageQueue::TMessageData* Message = nullptr;  // a factory that takes a word's data zeroes the word
    const char* Caption = nullptr;                   // for the dialogs the step words itself
    const char* Text = nullptr;
    int Event = 0;                   // the answer event of a yes/no question
    int PointerX = 0, PointerY = 0;  // context menus open at the pointer, within the main window
    int Width = 0, Height = 0;
    int FieldX = 0, FieldY = 0, FieldZ = 0;  // the bug report's map field, copied from the message
    const char* SecondText = nullptr;        // the bug report's console line: Text the speaker, this the line
};

// The layers of dialogs and menus install their factories here; tests install their own.
struct TDialogHooks {
    // The new window, or null when there is none for this message; the caller takes ownership.
    CGUIComponent* (*CreateDialog)(TDialogRequest& Request) = nullptr;
    // The modal window was deleted: whatever a dialog kept behind it (a store frame behind its sub-dialog) goes too.
    void (*ModalWindowRemoved)() = nullptr;
};
TDialogHooks& DialogHooks();

// Held arrow keys repeat every 250 ms.
constexpr int KEY_REPEAT_MILLISECONDS = 250;

// The type of the message handled last.
int GetLastHandledMessageType();

// One game step.
void ProcessControlMessages();
// The link warning's request: asks the player before a link is copied.
void RequestLinkCopyWarning();
