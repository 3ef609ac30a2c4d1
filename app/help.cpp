#include "app/help.h"

#include <string>

#include "foundation/error.h"
#include "foundation/text.h"

namespace {
int HelpContext = 0;
bool HelpChanged = false;
TRectangle HelpArea;
}  // namespace

namespace {
constexpr int ABOUT_TEXT_SIZE = 512;
char AboutTextBuffer[ABOUT_TEXT_SIZE] = {};

void FormatAboutText() {
    FormatBounded(AboutTextBuffer, sizeof(AboutTextBuffer), "Olvek %s Client\n%s%sVersion %d.%02d\n\n%s", "Linux",
                  "", "", 10, 98, "A game of the Olvek servers.\nAll rights reserved.");
}
}  // namespace

const char* AboutText() {
    if (AboutTextBuffer[0] == '\0') FormatAboutText();
    return AboutTextBuffer;
}

void InitHelp() {
    FormatAboutText();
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

namespace {
struct THelpText {
    int Context;
    const char* Title;
    const char* Body;  // after the title's line; "%d" places take the values
    int Values[8];
};

constexpr const char* MINIMISED_INVENTORY_BODY =
    "\n<br=5>Even though you cannot see your character's equipment as long as the inventory is minimised, you can "
    "still pick up items by dragging them onto this window. They will be placed in a suitable slot automatically."
    "\n<br=5>To see your inventory, click on the <SKIN=%d> button.";

constexpr const char* PVP_CONTROLS_BODY =
    "\n<br=5>This area contains some buttons to control your PvP tactics.\n<br=5><SKIN=%d><hspace=3><SKIN=%d>"
    "<INDENT=46>Dove mode. You can attack or block only characters that have been aggressive towards yourself."
    "<INDENT=0>\n<SKIN=%d><hspace=3><SKIN=%d><INDENT=46>White hand mode. You can attack or block only characters "
    "that have been aggressive towards yourself or your party/guild members.<INDENT=0>\n<SKIN=%d><hspace=3>"
    "<SKIN=%d><INDENT=46>Yellow hand mode. You can attack or block all skulled characters, except party/guild "
    "members.<INDENT=0>\n<SKIN=%d><hspace=3><SKIN=%d><INDENT=46>Red fist mode. You can attack or block all "
    "characters, except party/guild members. Not available for black skulled characters.<INDENT=0>";

const THelpText HELP_TEXTS[] = {
    {25, "Automap", "", {}},
    {1, "Status Bars", "", {}},
    {2, "Inventory", "", {}},
    {3, "Minimised Inventory", MINIMISED_INVENTORY_BODY, {178}},
    {4, "Store Buttons", "", {}},
    {5, "Adventurer's Blessing", "", {}},
    {6, "Soul Points", "", {}},
    {7, "Soul Points", "", {}},
    {8, "Capacity", "", {}},
    {9, "Capacity", "", {}},
    {10, "Player States", "", {}},
    {11, "Combat Controls", "", {}},
    {12, "PvP Controls", PVP_CONTROLS_BODY, {132, 133, 134, 135, 136, 137, 138, 139}},
    {13, "Control Buttons", "", {}},
    {14, "Skills", "", {}},
    {15, "Battle", "", {}},
    {16, "VIP", "", {}},
    {17, "Open Containers", "", {}},
    {18, "Trade", "", {}},
    {19, "NPC Trade", "", {}},
    {20, "Console", "", {}},
    {21, "Console Channels", "", {}},
    {22, "Cooldown Bar", "", {}},
    {23, "Unjustified Widget", "", {}},
    {24, "Expert Button", "", {}},
    {1000, "Creatures", "", {}},
    {1001, "Your Character", "", {}},
    {1002, "Containers", "", {}},
    {1100, "Ladders", "", {}},
    {1101, "Sewer Grates", "", {}},
    {1102, "Dungeon Floor", "", {}},
    {1103, "Levers", "", {}},
    {1104, "Doors", "", {}},
    {1105, "Special Doors", "", {}},
    {1106, "Stairs", "\n<br=5>To climb stairs just move your character onto them.", {}},
    {1107, "Mailboxes", "", {}},
    {1108, "Depot boxes", "", {}},
    {1109, "Dustbins", "", {}},
    {1110, "Stone Piles", "", {}},
    {1111, "Signs", "", {}},
    {1112, "Books and Scrolls", "", {}},
};

constexpr int HELP_TEXT_SIZE = 4096;
char HelpTextBuffer[HELP_TEXT_SIZE];
}  // namespace

const char* GetHelpContextText(int Context) try {
    for (const THelpText& Help : HELP_TEXTS) {
        if (Help.Context != Context) continue;
        const std::string Format = std::string("<B>") + Help.Title + "<N>" + Help.Body;
        const int* V = Help.Values;
        FormatBounded(HelpTextBuffer, HELP_TEXT_SIZE, Format.c_str(), V[0], V[1], V[2], V[3], V[4], V[5], V[6],
                      V[7]);
        return HelpTextBuffer;
    }
    THROW_ERROR("unknown handle", "", Context);
}
PASS_ON(Context)
