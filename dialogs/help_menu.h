// The help menu: six buttons, each with a line beside it, that lead to the help lens, the earlier tutorial hints,
// the tutors' channel, how to report rule violations, and the manual and the FAQ on the web site.
#pragma once
#include <string>

#include "gui/composite.h"

class CHelpMenu : public CGUIComposite {
public:
    enum : int {
        EVENT_OK = 1,
        EVENT_CANCEL = 2,
        EVENT_CLIENT_HELP = 702,
        EVENT_TUTORIAL_HINTS = 703,
        EVENT_TUTOR_HELP = 704,
        EVENT_RULE_VIOLATIONS = 705,
        EVENT_MANUAL = 706,
        EVENT_FAQ = 707,
    };
    using TURLOpener = void (*)(const char* Address);

    explicit CHelpMenu(TURLOpener OpenURL);
    // Enter is Ok, Escape Cancel.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

private:
    TURLOpener OpenURL = nullptr;
};

// The pages the menu opens on the web site.
std::string ManualAddress();
std::string FAQAddress();
