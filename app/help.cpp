#include "app/help.h"

namespace {
int HelpContext = 0;
bool HelpChanged = false;
TRectangle HelpArea;
}  // namespace

void InitHelp() {
    HelpContext = 0;
    HelpChanged = false;
    HelpArea = TRectangle();
}

void SetHelpContext(int Context) {
    if (Context != HelpContext) HelpChanged = true;
    HelpContext = Context;
}

int GetHelpContext() { return HelpContext; }

bool TakeHelpChanged() {
    const bool Changed = HelpChanged;
    HelpChanged = false;
    return Changed;
}

TRectangle& HelpRectangle() { return HelpArea; }
