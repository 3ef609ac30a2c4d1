#include "app/help.h"

#include <string>

#include "app/tutorial_hints.h"
#include "foundation/error.h"
#include "foundation/text.h"

namespace {
int HelpContext = 1;  // the help context, 0 for none
bool HelpContextChanged = false;
TRectangle HelpArea;
}  // namespace

namespace {
constexpr int ABOUT_TEXT_SIZE = 512;
char AboutTextBuffer[ABOUT_TEXT_SIZE] = {};

void FormatAboutText() {
    FormatBounded(AboutTextBuffer, sizeof(AboutTextBuffer), "Olvek %s Client\n%s%sVersion %d.%02d\n\n%s", "Linux", "",
                  "", 10, 98, "A game of the Olvek servers.\nAll rights reserved.");
}
}  // namespace

const char* AboutText() {
    if (AboutTextBuffer[0] == '\0') FormatAboutText();
    return AboutTextBuffer;
}

void InitHelp() {
    FormatAboutText();
    HelpContext = 1;
    HelpContextChanged = false;
    HelpArea = TRectangle();
    ResetTutorialHighlights();
}

bool SetHelpContext(int Context) {
    if (Context != HelpContext) HelpContextChanged = true;
    HelpContext = Context;
    return HelpContextChanged;
}

int GetHelpContext() { return HelpContext; }

bool TakeHelpChanged() {
    const bool Changed = HelpContextChanged;
    HelpContextChanged = false;
    return Changed;
}

TRectangle& HelpRectangle() { return HelpArea; }

namespace {
// What fills the closing "%s" of a text that has one.
enum EClosing { NO_CLOSING, EMPTY_CLOSING, MINIMISED_INVENTORY_CLOSING };

struct THelpText {
    int Context;
    const char* Title;
    const char* Body;  // after the title; its "%d" places take the values in order
    int Values[8];
    EClosing Closing;
};

constexpr int MINIMISE_SKIN = 176;
constexpr int MAXIMISE_SKIN = 178;

// Shown alone for the minimised inventory, and closing the texts of the two displays that the minimised inventory
// shows in place of the equipment.
constexpr const char* MINIMISED_INVENTORY_BODY =
    "\n<br=5>Even though you cannot see your character's equipment as long as the inventory is minimised, you can "
    "still pick up items by dragging them onto this window. They will be placed in a suitable slot automatically."
    "\n<br=5>To see your inventory, click on the <SKIN=%d> button.";

constexpr const char* AUTOMAP_BODY =
    "\n<br=5>The automap draws the places your character has seen.\n<br=5><SKIN=%d><INDENT=48>Scroll automap "
    "(Alt+Cursor)<INDENT=0>\n<br=20><SKIN=%d><INDENT=24>Show higher floor (Alt+PageUp)<INDENT=0>\n<br=8><SKIN=%d>"
    "<INDENT=24>Show lower floor (Alt+PageDown)<INDENT=0>\n<br=8><SKIN=%d><INDENT=24>Zoom in (Alt+End)<INDENT=0>"
    "\n<br=8><SKIN=%d><INDENT=24>Zoom out (Alt+Home)<INDENT=0>";

constexpr const char* INVENTORY_BODY =
    "\n<br=5>These slots hold your character's equipment. Drag an item onto a slot to equip it.\n<br=5>To minimise "
    "your inventory, click on the <SKIN=%d> button.";

constexpr const char* STORE_BUTTONS_BODY =
    "\n<br=5><SKIN=%d>\n<br=8>Open the Store\n<br=5><SKIN=%d><INDENT=24>Open the Store inbox<INDENT=0>";

constexpr const char* COMBAT_CONTROLS_BODY =
    "\n<br=5>This area contains the buttons that control your fighting tactics.\n<br=5><SKIN=%d><INDENT=46>"
    "Offensive<INDENT=0>\n<SKIN=%d><INDENT=46>Balanced<INDENT=0>\n<SKIN=%d><INDENT=46>Defensive<INDENT=0>\n<SKIN=%d>"
    "<INDENT=46>Stand while fighting<INDENT=0>\n<SKIN=%d><INDENT=46>Chase opponent<INDENT=0>\n<SKIN=%d><hspace=3>"
    "<SKIN=%d><INDENT=46>Secure Mode on and off<INDENT=0>";

constexpr const char* PVP_CONTROLS_BODY =
    "\n<br=5>This area contains some buttons to control your PvP tactics.\n<br=5><SKIN=%d><hspace=3><SKIN=%d>"
    "<INDENT=46>Dove mode. You can attack or block only characters that have been aggressive towards yourself."
    "<INDENT=0>\n<SKIN=%d><hspace=3><SKIN=%d><INDENT=46>White hand mode. You can attack or block only characters "
    "that have been aggressive towards yourself or your party/guild members.<INDENT=0>\n<SKIN=%d><hspace=3>"
    "<SKIN=%d><INDENT=46>Yellow hand mode. You can attack or block all skulled characters, except party/guild "
    "members.<INDENT=0>\n<SKIN=%d><hspace=3><SKIN=%d><INDENT=46>Red fist mode. You can attack or block all "
    "characters, except party/guild members. Not available for black skulled characters.<INDENT=0>";

constexpr const char* CONTROL_BUTTONS_BODY =
    "\n<br=5><SKIN=%d><INDENT=24>Open skills window (Ctrl+S)<INDENT=0>\n<SKIN=%d><INDENT=24>Open battle window "
    "(Ctrl+B)<INDENT=0>\n<SKIN=%d><INDENT=24>Open VIP window (Ctrl+P)<INDENT=0>\n<SKIN=%d><INDENT=24>Open quest "
    "log<INDENT=0>\n<SKIN=%d><INDENT=24>Open unjustified points window<INDENT=0>\n<SKIN=%d><INDENT=24>Open "
    "options<INDENT=0>\n<SKIN=%d><INDENT=24>Leave the game (Ctrl+Q or Ctrl+L)<INDENT=0>";

constexpr const char* OPEN_CONTAINERS_BODY =
    "\n<br=5>Every container you open is shown in a window of its own. Drag items into it or out of it to move "
    "them.\n<br=5>To see the container that holds this one, click on the <SKIN=%d> button.";

constexpr const char* CONSOLE_BODY =
    "\n<br=5>Here you read what is said around you and what the game tells you; type into the line below to "
    "talk.\n<br=5><SKIN=%d><INDENT=24>Say<INDENT=0>\n<SKIN=%d><INDENT=24>Whisper<INDENT=0>\n<SKIN=%d><INDENT=24>"
    "Yell<INDENT=0>";

constexpr const char* CONSOLE_CHANNELS_BODY =
    "\n<br=5><SKIN=%d><INDENT=24>Open new channel (Ctrl+O)<INDENT=0>\n<br=4><SKIN=%d><INDENT=24>Ignore and unignore "
    "other players (Ctrl+I)<INDENT=0>\n<br=4><SKIN=%d><INDENT=24>Close this Channel (Ctrl+E)<INDENT=0>\n<SKIN=%d>"
    "<INDENT=24>Show or hide server messages in this channel (Ctrl+M)<INDENT=0>";

// A context of which only the title is written has an empty body.
const THelpText HELP_TEXTS[] = {
    {0, "Automap", AUTOMAP_BODY, {66, 71, 73, 67, 69}, NO_CLOSING},
    {1, "Status Bars", "", {}, NO_CLOSING},
    {2, "Inventory", INVENTORY_BODY, {MINIMISE_SKIN}, NO_CLOSING},
    {3, "Minimised Inventory", MINIMISED_INVENTORY_BODY, {MAXIMISE_SKIN}, NO_CLOSING},
    {4, "Store Buttons", STORE_BUTTONS_BODY, {413, 417}, NO_CLOSING},
    {5, "Adventurer's Blessing", "", {}, NO_CLOSING},
    {6, "Soul Points", "%s", {}, EMPTY_CLOSING},
    {7, "Soul Points", "%s", {}, MINIMISED_INVENTORY_CLOSING},
    {8, "Capacity", "%s", {}, EMPTY_CLOSING},
    {9, "Capacity", "%s", {}, MINIMISED_INVENTORY_CLOSING},
    {10, "Player States", "", {}, NO_CLOSING},
    {11, "Combat Controls", COMBAT_CONTROLS_BODY, {115, 117, 119, 121, 123, 130, 131}, NO_CLOSING},
    {12, "PvP Controls", PVP_CONTROLS_BODY, {132, 133, 134, 135, 136, 137, 138, 139}, NO_CLOSING},
    {13, "Control Buttons", CONTROL_BUTTONS_BODY, {148, 140, 144, 142, 152, 150, 146}, NO_CLOSING},
    {14, "Skills", "", {}, NO_CLOSING},
    {15, "Battle", "", {}, NO_CLOSING},
    {16, "VIP", "", {}, NO_CLOSING},
    {17, "Open Containers", OPEN_CONTAINERS_BODY, {161}, NO_CLOSING},
    {18, "Trade", "", {}, NO_CLOSING},
    {19, "NPC Trade", "", {}, NO_CLOSING},
    {20, "Console", CONSOLE_BODY, {239, 241, 243}, NO_CLOSING},
    {21, "Console Channels", CONSOLE_CHANNELS_BODY, {237, 234, 230, 232}, NO_CLOSING},
    {22, "Cooldown Bar", "", {}, NO_CLOSING},
    {23, "Unjustified Widget", "", {}, NO_CLOSING},
    {24, "Expert Button", "", {}, NO_CLOSING},
    {1000, "Creatures", "", {}, NO_CLOSING},
    {1001, "Your Character", "", {}, NO_CLOSING},
    {1002, "Containers", "", {}, NO_CLOSING},
    {1100, "Ladders", "", {}, NO_CLOSING},
    {1101, "Sewer Grates", "", {}, NO_CLOSING},
    {1102, "Dungeon Floor", "", {}, NO_CLOSING},
    {1103, "Levers", "", {}, NO_CLOSING},
    {1104, "Doors", "", {}, NO_CLOSING},
    {1105, "Special Doors", "", {}, NO_CLOSING},
    {1106, "Stairs", "\n<br=5>To climb stairs just move your character onto them.", {}, NO_CLOSING},
    {1107, "Mailboxes", "", {}, NO_CLOSING},
    {1108, "Depot boxes", "", {}, NO_CLOSING},
    {1109, "Dustbins", "", {}, NO_CLOSING},
    {1110, "Stone Piles", "", {}, NO_CLOSING},
    {1111, "Signs", "", {}, NO_CLOSING},
    {1112, "Books and Scrolls", "", {}, NO_CLOSING},
};

// The lens shows at most 2047 characters; the closing paragraph is formatted on its own first.
constexpr int HELP_TEXT_SIZE = 2048;
char HelpTextBuffer[HELP_TEXT_SIZE];
char ClosingBuffer[HELP_TEXT_SIZE];

const char* FormatClosing(EClosing Closing) {
    ClosingBuffer[0] = '\0';
    if (Closing == MINIMISED_INVENTORY_CLOSING)
        FormatBounded(ClosingBuffer, HELP_TEXT_SIZE, MINIMISED_INVENTORY_BODY, MAXIMISE_SKIN);
    return ClosingBuffer;
}
}  // namespace

const char* GetHelpContextText(int Handle) try {
    for (const THelpText& Help : HELP_TEXTS) {
        if (Help.Context != (Handle == AUTOMAP_HELP_CONTEXT ? 0 : Handle)) continue;
        const std::string Format = std::string("<B>") + Help.Title + "<N>" + Help.Body;
        if (Help.Closing != NO_CLOSING) {
            FormatBounded(HelpTextBuffer, HELP_TEXT_SIZE, Format.c_str(), FormatClosing(Help.Closing));
            return HelpTextBuffer;
        }
        const int* V = Help.Values;
        FormatBounded(HelpTextBuffer, HELP_TEXT_SIZE, Format.c_str(), V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7]);
        return HelpTextBuffer;
    }
    THROW_ERROR("unknown handle", "", Handle);
}
PASS_ON(Handle)
