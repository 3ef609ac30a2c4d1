/*
 * Points the toolkit's hooks at lambdas that write into one file-wide record. Captureless lambdas
 * can reach it because it has static storage, and it outlives each test that reads it.
 */
#include "tests/gui/gui_test_hooks.h"

#include "foundation/clipboard.h"
#include "gui/gui_hooks.h"

namespace {
TGuiRequests Requests;
}

TGuiRequests& InstallTestGuiHooks() {
    // Reset in place, so a reference from an earlier install stays valid but sees emptied fields.
    Requests = TGuiRequests();
    TGuiHooks& Hooks = GuiHooks();
    Hooks.GetBlinkPhase = [] { return Requests.BlinkPhase; };
    Hooks.SetTooltipText = [](const char* Text) { Requests.Tooltips.push_back(Text != nullptr ? Text : "(null)"); };
    Hooks.SetHelpContext = [](int Context) {
        Requests.HelpContext = Context;
        Requests.HelpContexts.push_back(Context);
    };
    Hooks.HelpRectangle = []() -> TRectangle& { return Requests.HelpRectangle; };
    Hooks.SetDefaultCursorKind = [](int Kind) { Requests.CursorKind = Kind; };
    Hooks.CopyTextToClipboard = [](const char* Text, int Length) {
        Requests.Copied.emplace_back(Text, Length);
        SetClipboardText(Requests.Copied.back().c_str());
    };
    return Requests;
}
