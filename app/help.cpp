/*
 * Keeps the state of the help lens and turns a context number into marked-up help text. Components
 * report a context and a rectangle through SetHelpContext and HelpRectangle; the lens then takes
 * the change flag, which clears it, and asks for the text of the current context. The texts stand
 * in one constant table whose bodies are format strings, filled in at each request from the row's
 * numbers or from a closing paragraph. Results live in static buffers, so a later help text
 * overwrites an earlier one. InitHelp returns the state to its starting values and formats the
 * about box's text.
 */
#include "app/help.h"

#include <string>

#include "app/tutorial_hints.h"
#include "foundation/error.h"
#include "foundation/text.h"

namespace {
int HelpContext = 1;  // the help context, 0 for none
bool HelpContextChanged = false;
// Handed out by reference and written by others: HelpLensMove clears it, lets the component tree
// fill it in and then passes it on to place the lens window.
TRectangle HelpArea;
}  // namespace

namespace {
constexpr int ABOUT_TEXT_SIZE = 512;
char AboutTextBuffer[ABOUT_TEXT_SIZE] = {};

void FormatAboutText() {
    // The second number is padded to two digits: 98 prints as 10.98, while a 5 would print as
    // 10.05 and not as 10.5.
    FormatBounded(AboutTextBuffer, sizeof(AboutTextBuffer), "Olvek %s Client\n%s%sVersion %d.%02d\n\n%s", "Linux", "",
                  "", 10, 98, "A game of the Olvek servers.\nAll rights reserved.");
}
}  // namespace

const char* AboutText() {
    // The buffer starts zeroed, so an empty first character means that the text was not formatted
    // yet. Once formatted it begins with a letter, and later calls return it unchanged.
    if (AboutTextBuffer[0] == '\0') FormatAboutText();
    return AboutTextBuffer;
}

void InitHelp() {
    FormatAboutText();
    // Assigned directly and not through SetHelpContext, which would raise the change flag whenever
    // another context was current before the reset.
    HelpContext = 1;
    HelpContextChanged = false;
    HelpArea = TRectangle();
    ResetTutorialHighlights();
}

bool SetHelpContext(int Context) {
    // The flag is raised here but not lowered when the context goes back. From context 1 with a
    // clear flag, a call with 1 answers false, one with 5 answers true, and a following one with 1
    // still answers true until TakeHelpChanged is called.
    if (Context != HelpContext) HelpContextChanged = true;
    HelpContext = Context;
    return HelpContextChanged;
}

int GetHelpContext() { return HelpContext; }

bool TakeHelpChanged() {
    // The flag is copied before it is cleared. The first caller after a change takes it away, so a
    // second consumer would miss that change; HelpLensMove relies on this to build one window per
    // change.
    const bool Changed = HelpContextChanged;
    HelpContextChanged = false;
    return Changed;
}

TRectangle& HelpRectangle() { return HelpArea; }

namespace {
// What fills the closing "%s" of a text that has one.
enum EClosing { NO_CLOSING, EMPTY_CLOSING, MINIMISED_INVENTORY_CLOSING };

// One row of the help table. Closing decides which arguments the body is formatted with:
// NO_CLOSING passes the eight Values, any other setting passes a single string and leaves Values
// unread. A body therefore holds either "%d" places or one "%s", not both.
struct THelpText {
    int Context;
    const char* Title;
    const char* Body;  // after the title; its "%d" places take the values in order
    // Entries a row leaves out become zero, and all eight are passed whatever the body uses. The
    // PvP text fills all eight; a body with a ninth place needs a longer array and a longer
    // argument list in GetHelpContextText.
    int Values[8];
    EClosing Closing;
};

// Each inventory text shows the button that leads to the other view: the full inventory's text
// takes 176, the minimised one's takes 178.
constexpr int MINIMISE_SKIN = 176;
constexpr int MAXIMISE_SKIN = 178;

// Shown alone for the minimised inventory, and closing the texts of the two displays that the minimised inventory
// shows in place of the equipment.
constexpr const char* MINIMISED_INVENTORY_BODY =
    "\n<br=5>Even though you cannot see your character's equipment as long as the inventory is minimised, you can "
    "still pick up items by dragging them onto this window. They will be placed in a suitable slot automatically."
    "\n<br=5>To see your inventory, click on the <SKIN=%d> button.";

// The five places take 66 for scrolling, 71 and 73 for the higher and lower floor, 67 and 69 for
// zooming in and out. Whoever moves a line here must move its number in the table row as well,
// since values are matched by position alone.
constexpr const char* AUTOMAP_BODY =
    "\n<br=5>The automap draws the places your character has seen. Click on it to walk to that place; right-click to "
    "set, edit or delete a mark there. The mouse wheel zooms, and \"Centre\" brings your character back into the "
    "middle.\n<br=5><SKIN=%d><INDENT=48>Scroll automap (Alt+Cursor)<INDENT=0>\n<br=20><SKIN=%d><INDENT=24>Show "
    "higher floor (Alt+PageUp)<INDENT=0>\n<br=8><SKIN=%d><INDENT=24>Show lower floor (Alt+PageDown)<INDENT=0>\n<br=8>"
    "<SKIN=%d><INDENT=24>Zoom in (Alt+End)<INDENT=0>\n<br=8><SKIN=%d><INDENT=24>Zoom out (Alt+Home)<INDENT=0>";

// Bodies without places still pass through the formatter, so a per cent sign meant to be shown has
// to be doubled.
constexpr const char* STATUS_BARS_BODY =
    "\n<br=5>The red bar shows your character's hit points, the blue bar its mana; the number beside a bar is the "
    "value now, and a full bar means the value is at its highest.\n<br=5>When the hit points reach zero, your "
    "character dies. Spells cost mana. Both come back slowly while your character is fed, and at once with a potion "
    "or a healing spell.";

constexpr const char* INVENTORY_BODY =
    "\n<br=5>These slots hold your character's equipment. Drag an item onto a slot to equip it, and off the slot "
    "onto the map or into a container to take it off.\n<br=5>Right-click an item for its menu; Shift+right-click "
    "looks at it, Ctrl+right-click uses it.\n<br=5>To minimise your inventory, click on the <SKIN=%d> button.";

constexpr const char* STORE_BUTTONS_BODY =
    "\n<br=5>The Store sells premium time, outfits, mounts and other services for coins.\n<br=5><SKIN=%d>\n<br=8>"
    "Open the Store. In a fight you are asked first.\n<br=5><SKIN=%d><INDENT=24>Open the Store inbox, where the "
    "items you bought wait for you<INDENT=0>";

constexpr const char* BLESSING_BODY =
    "\n<br=5>While this icon shines, your character carries the Adventurer's Blessing: a death caused by other "
    "players costs it nothing.\n<br=5>The blessing ends when your character reaches level 21 or attacks another "
    "player; the icon then turns grey. Point at it to read how it stands.";

// Used by two rows. The final "%s" receives an empty string for context 6 and the paragraph on the
// minimised inventory for context 7. A row with this body must not be NO_CLOSING, or an integer
// would be passed where a string is expected.
constexpr const char* SOUL_POINTS_BODY =
    "\n<br=5>The number shows your character's soul points. Some spells, making runes above all, cost soul points "
    "besides mana. They come back slowly while your character hunts creatures that give experience.%s";

// Takes its closing as the soul points text does: empty for context 8, the minimised inventory's
// paragraph for context 9.
constexpr const char* CAPACITY_BODY =
    "\n<br=5>The number shows how many ounces your character can still carry. Everything it wears or carries in its "
    "containers takes weight off it; an item heavier than what is left cannot be picked up.%s";

constexpr const char* PLAYER_STATES_BODY =
    "\n<br=5>These icons show the states your character is in: burning, poisoned or bleeding, hasted or "
    "paralysed, in a fight, inside a protection zone, in a party, marked with a skull, and more.\n<br=5>Point at an "
    "icon to read what it means. In a fight your character may not log out.";

// Seven places for six lines: the first five lines take one number each, 115 to 123 in steps of
// two, and the Secure Mode line takes both 130 and 131.
constexpr const char* COMBAT_CONTROLS_BODY =
    "\n<br=5>This area contains the buttons that control your fighting tactics.\n<br=5><SKIN=%d><INDENT=46>"
    "Offensive<INDENT=0>\n<SKIN=%d><INDENT=46>Balanced<INDENT=0>\n<SKIN=%d><INDENT=46>Defensive<INDENT=0>\n<SKIN=%d>"
    "<INDENT=46>Stand while fighting<INDENT=0>\n<SKIN=%d><INDENT=46>Chase opponent<INDENT=0>\n<SKIN=%d><hspace=3>"
    "<SKIN=%d><INDENT=46>Secure Mode on and off<INDENT=0>\n<br=5>Offensive deals more damage and takes more, "
    "defensive the other way round. Secure Mode keeps you from hurting characters without a skull by mistake.";

// Each mode takes two neighbouring numbers: 132 and 133 for dove, 134 and 135 for white hand, 136
// and 137 for yellow hand, 138 and 139 for red fist.
constexpr const char* PVP_CONTROLS_BODY =
    "\n<br=5>This area contains some buttons to control your PvP tactics.\n<br=5><SKIN=%d><hspace=3><SKIN=%d>"
    "<INDENT=46>Dove mode. You can attack or block only characters that have been aggressive towards yourself."
    "<INDENT=0>\n<SKIN=%d><hspace=3><SKIN=%d><INDENT=46>White hand mode. You can attack or block only characters "
    "that have been aggressive towards yourself or your party/guild members.<INDENT=0>\n<SKIN=%d><hspace=3>"
    "<SKIN=%d><INDENT=46>Yellow hand mode. You can attack or block all skulled characters, except party/guild "
    "members.<INDENT=0>\n<SKIN=%d><hspace=3><SKIN=%d><INDENT=46>Red fist mode. You can attack or block all "
    "characters, except party/guild members. Not available for black skulled characters.<INDENT=0>";

// The row's numbers follow the order of these lines and are not ascending: 148 skills, 140 battle,
// 144 VIP, 142 quest log, 152 unjustified points, 150 options, 146 leaving the game. Sorting them
// would put the wrong picture beside a line.
constexpr const char* CONTROL_BUTTONS_BODY =
    "\n<br=5>These buttons open and close the windows beside the map.\n<br=5><SKIN=%d><INDENT=24>Open skills window "
    "(Ctrl+S)<INDENT=0>\n<SKIN=%d><INDENT=24>Open battle window (Ctrl+B)<INDENT=0>\n<SKIN=%d><INDENT=24>Open VIP "
    "window (Ctrl+P)<INDENT=0>\n<SKIN=%d><INDENT=24>Open quest log<INDENT=0>\n<SKIN=%d><INDENT=24>Open unjustified "
    "points window<INDENT=0>\n<SKIN=%d><INDENT=24>Open options<INDENT=0>\n<SKIN=%d><INDENT=24>Leave the game "
    "(Ctrl+Q or Ctrl+L)<INDENT=0>";

constexpr const char* SKILLS_BODY =
    "\n<br=5>This window lists your character's level and experience, its points, speed, food and stamina, its "
    "magic level and its skills.\n<br=5>The bar under a value shows how far it is on the way to the next level. A "
    "green value is raised by equipment or a spell, an orange one lowered. Point at a line for details.\n<br=5>"
    "Right-click in the window to show or hide bars or to reset the experience counter.";

constexpr const char* BATTLE_BODY =
    "\n<br=5>The battle list shows the creatures and characters your character can see, each with a bar of its hit "
    "points. A red frame marks the one you attack, a green frame the one you follow.\n<br=5>Click on an entry to "
    "attack it and once more to stop. Shift+click looks at it; right-click opens its menu.";

constexpr const char* VIP_BODY =
    "\n<br=5>Your VIP list holds the characters you want to keep an eye on. Green names are online, red names "
    "offline; a name lights up white for a moment when its character logs in.\n<br=5>Double-click on a name to talk "
    "to that character in private. Right-click for the menu: add, edit or remove VIPs, sort the list or hide the "
    "offline ones.";

constexpr const char* OPEN_CONTAINERS_BODY =
    "\n<br=5>Every container you open is shown in a window of its own. Drag items into it or out of it to move "
    "them. Right-click an item for its menu; Shift+right-click looks at it, Ctrl+right-click uses it.\n<br=5>A "
    "container that holds more than one page turns its pages with the two buttons below its items.\n<br=5>To see the "
    "container that holds this one, click on the <SKIN=%d> button.";

constexpr const char* TRADE_BODY =
    "\n<br=5>This window shows a trade with another player: your offer and your partner's, each under its owner's "
    "name. Click on an item to look at it.\n<br=5>To offer an item, right-click on it, select 'Trade with ...' and "
    "click on the other player. When both offers stand, 'Accept' agrees; the trade is made once both have "
    "accepted. 'Cancel' or 'Reject' ends it.";

constexpr const char* NPC_TRADE_BODY =
    "\n<br=5>Here you buy from and sell to a non-player character. Choose 'Buy' or 'Sell', click on an item in the "
    "list, set the amount and click 'Ok'. The price and the money you have are shown beside it.\n<br=5>Right-click "
    "on the list to sort it, or to choose whether backpacks, capacity or equipped items count.";

constexpr const char* CONSOLE_BODY =
    "\n<br=5>Here you read what is said around you and what the game tells you. Type into the line below and press "
    "Enter to talk. The button beside the line sets how loud you "
    "talk:\n<br=5><SKIN=%d><INDENT=24>Say<INDENT=0>\n<SKIN=%d><INDENT=24>Whisper<INDENT=0>\n"
    "<SKIN=%d><INDENT=24>Yell<INDENT=0>\n<br=5>Right-click a line to copy it or to answer its speaker.";

// Filled with 237 for opening a channel, 234 for the ignore list, 230 for closing and 232 for
// server messages, in the order of the lines.
constexpr const char* CONSOLE_CHANNELS_BODY =
    "\n<br=5>Every tab holds a channel. Click on a tab to read it; a tab with new text turns red. Right-click a tab "
    "for its menu.\n<br=5><SKIN=%d><INDENT=24>Open new channel (Ctrl+O)<INDENT=0>\n<br=4><SKIN=%d><INDENT=24>Ignore "
    "and unignore other players (Ctrl+I)<INDENT=0>\n<br=4><SKIN=%d><INDENT=24>Close this Channel (Ctrl+E)<INDENT=0>"
    "\n<SKIN=%d><INDENT=24>Show or hide server messages in this channel (Ctrl+M)<INDENT=0>";

constexpr const char* COOLDOWN_BAR_BODY =
    "\n<br=5>The cooldown bar shows which spells your character cannot cast again yet. The icons on the left stand "
    "for groups of spells, those after the line for single spells.\n<br=5>The white bar under an icon shrinks as "
    "the waiting time runs out. Point at an icon to read its name.";

constexpr const char* UNJUSTIFIED_BODY =
    "\n<br=5>Killing a character without cause gives unjustified points. The three bars count them over the last "
    "day, week and month; each fills towards the skull that one more kill too many would bring. Green means several "
    "kills are left, yellow two, red only one.\n<br=5>\"Open\" counts the PvP situations still open; beside it are "
    "your own skull and its time left.";

constexpr const char* EXPERT_BUTTON_BODY =
    "\n<br=5>This button shows or hides the expert PvP settings beside the combat controls. With them you choose "
    "whom your character may attack or block. On a world that has no such settings the button does nothing.";

constexpr const char* CREATURES_BODY =
    "\n<br=5>This is a creature: a monster, a non-player character or another player.\n<br=5>Right-click on it for "
    "its menu. Alt+right-click attacks it, Shift+right-click looks at it. To talk to a non-player character, stand "
    "near it and say \"hi\" in the console.";

constexpr const char* YOUR_CHARACTER_BODY =
    "\n<br=5>This is your character. It walks with the arrow keys or to the field you click on; Ctrl with an arrow "
    "key turns it on the spot.\n<br=5>Right-click on it to change its outfit and more. Its hit points and mana are "
    "the bars beside the map.";

constexpr const char* CONTAINERS_BODY =
    "\n<br=5>This is a container, such as a chest, a bag or a box. Right-click on it and select 'Open', or "
    "Ctrl+right-click it, to see what it holds: it opens in a window beside the map. Drag items into or out of "
    "that window to move them.";

constexpr const char* LADDERS_BODY =
    "\n<br=5>To climb up a ladder, use it: right-click on it and select 'Use', or Ctrl+right-click it.";

constexpr const char* SEWER_GRATES_BODY =
    "\n<br=5>A sewer grate leads down into the sewers. Move your character onto it to climb down.";

constexpr const char* DUNGEON_FLOOR_BODY =
    "\n<br=5>An opening in the floor leads to the level below: move your character onto it to climb down. Loose "
    "ground may have to be dug open first; use a shovel with it.";

constexpr const char* LEVERS_BODY =
    "\n<br=5>A lever moves something elsewhere, such as a door, a bridge or a wall. Use it: right-click on it and "
    "select 'Use', or Ctrl+right-click it.";

constexpr const char* DOORS_BODY =
    "\n<br=5>A closed door opens when you use it: right-click on it and select 'Use', or Ctrl+right-click it. Use it "
    "again to close it. A locked door needs its key: use the key with the door.";

constexpr const char* SPECIAL_DOORS_BODY =
    "\n<br=5>Some doors let only those characters pass who have earned it, by their level, a quest or premium "
    "time. Walk into the door to try it; look at it (Shift+right-click) to learn what it asks for.";

constexpr const char* MAILBOXES_BODY =
    "\n<br=5>A mailbox sends parcels and letters to other characters. Write the receiver's name on the label, put it "
    "into the parcel, then drag the parcel or the letter onto the mailbox.";

constexpr const char* DEPOT_BOXES_BODY =
    "\n<br=5>Your depot keeps your things safe. Right-click on the depot box and select 'Open', or "
    "Ctrl+right-click it, then drag items in or out. Only you can see what lies in your depot.";

constexpr const char* DUSTBINS_BODY =
    "\n<br=5>Drag an item onto a dustbin to get rid of it. It is gone for good, so look twice before you let go.";

constexpr const char* STONE_PILES_BODY =
    "\n<br=5>A pile of stones blocks the way. Some hide a hole beneath them: use a shovel or a pick with the pile to "
    "clear it.";

constexpr const char* SIGNS_BODY =
    "\n<br=5>Look at a sign to read it: Shift+right-click on it, or right-click and select 'Look'. The answer is "
    "shown in the console.";

constexpr const char* BOOKS_BODY =
    "\n<br=5>Use a book or a scroll to read it: right-click on it and select 'Use', or Ctrl+right-click it. Some of "
    "them can be written in; the text then opens in a window where you can type.";

// Searched from the top by context, so the first match wins and a second row with the same number
// would not be reached. The order of the rows is otherwise free. Context 2000 cannot have a row of
// its own, because GetHelpContextText turns it into 0 before comparing.
const THelpText HELP_TEXTS[] = {
    {0, "Automap", AUTOMAP_BODY, {66, 71, 73, 67, 69}, NO_CLOSING},
    {1, "Status Bars", STATUS_BARS_BODY, {}, NO_CLOSING},
    {2, "Inventory", INVENTORY_BODY, {MINIMISE_SKIN}, NO_CLOSING},
    {3, "Minimised Inventory", MINIMISED_INVENTORY_BODY, {MAXIMISE_SKIN}, NO_CLOSING},
    {4, "Store Buttons", STORE_BUTTONS_BODY, {413, 417}, NO_CLOSING},
    {5, "Adventurer's Blessing", BLESSING_BODY, {}, NO_CLOSING},
    {6, "Soul Points", SOUL_POINTS_BODY, {}, EMPTY_CLOSING},
    {7, "Soul Points", SOUL_POINTS_BODY, {}, MINIMISED_INVENTORY_CLOSING},
    {8, "Capacity", CAPACITY_BODY, {}, EMPTY_CLOSING},
    {9, "Capacity", CAPACITY_BODY, {}, MINIMISED_INVENTORY_CLOSING},
    {10, "Player States", PLAYER_STATES_BODY, {}, NO_CLOSING},
    {11, "Combat Controls", COMBAT_CONTROLS_BODY, {115, 117, 119, 121, 123, 130, 131}, NO_CLOSING},
    {12, "PvP Controls", PVP_CONTROLS_BODY, {132, 133, 134, 135, 136, 137, 138, 139}, NO_CLOSING},
    {13, "Control Buttons", CONTROL_BUTTONS_BODY, {148, 140, 144, 142, 152, 150, 146}, NO_CLOSING},
    {14, "Skills", SKILLS_BODY, {}, NO_CLOSING},
    {15, "Battle", BATTLE_BODY, {}, NO_CLOSING},
    {16, "VIP", VIP_BODY, {}, NO_CLOSING},
    {17, "Open Containers", OPEN_CONTAINERS_BODY, {161}, NO_CLOSING},
    {18, "Trade", TRADE_BODY, {}, NO_CLOSING},
    {19, "NPC Trade", NPC_TRADE_BODY, {}, NO_CLOSING},
    {20, "Console", CONSOLE_BODY, {239, 241, 243}, NO_CLOSING},
    {21, "Console Channels", CONSOLE_CHANNELS_BODY, {237, 234, 230, 232}, NO_CLOSING},
    {22, "Cooldown Bar", COOLDOWN_BAR_BODY, {}, NO_CLOSING},
    {23, "Unjustified Widget", UNJUSTIFIED_BODY, {}, NO_CLOSING},
    {24, "Expert Button", EXPERT_BUTTON_BODY, {}, NO_CLOSING},
    {1000, "Creatures", CREATURES_BODY, {}, NO_CLOSING},
    {1001, "Your Character", YOUR_CHARACTER_BODY, {}, NO_CLOSING},
    {1002, "Containers", CONTAINERS_BODY, {}, NO_CLOSING},
    {1100, "Ladders", LADDERS_BODY, {}, NO_CLOSING},
    {1101, "Sewer Grates", SEWER_GRATES_BODY, {}, NO_CLOSING},
    {1102, "Dungeon Floor", DUNGEON_FLOOR_BODY, {}, NO_CLOSING},
    {1103, "Levers", LEVERS_BODY, {}, NO_CLOSING},
    {1104, "Doors", DOORS_BODY, {}, NO_CLOSING},
    {1105, "Special Doors", SPECIAL_DOORS_BODY, {}, NO_CLOSING},
    {1106, "Stairs", "\n<br=5>To climb stairs just move your character onto them.", {}, NO_CLOSING},
    {1107, "Mailboxes", MAILBOXES_BODY, {}, NO_CLOSING},
    {1108, "Depot boxes", DEPOT_BOXES_BODY, {}, NO_CLOSING},
    {1109, "Dustbins", DUSTBINS_BODY, {}, NO_CLOSING},
    {1110, "Stone Piles", STONE_PILES_BODY, {}, NO_CLOSING},
    {1111, "Signs", SIGNS_BODY, {}, NO_CLOSING},
    {1112, "Books and Scrolls", BOOKS_BODY, {}, NO_CLOSING},
};

// The lens shows at most 2047 characters; the closing paragraph is formatted on its own first.
constexpr int HELP_TEXT_SIZE = 2048;
// Two buffers are needed because the closing paragraph is an argument of the call that writes the
// help text; with one buffer the formatter would read from the memory it is writing to.
char HelpTextBuffer[HELP_TEXT_SIZE];
char ClosingBuffer[HELP_TEXT_SIZE];

const char* FormatClosing(EClosing Closing) {
    // Emptied first, so that EMPTY_CLOSING yields an empty string and not the paragraph an earlier
    // call left behind.
    ClosingBuffer[0] = '\0';
    if (Closing == MINIMISED_INVENTORY_CLOSING)
        FormatBounded(ClosingBuffer, HELP_TEXT_SIZE, MINIMISED_INVENTORY_BODY, MAXIMISE_SKIN);
    return ClosingBuffer;
}
}  // namespace

// Finds the row, puts title and body together into one format string and fills that in. For
// context 7 the closing paragraph is formatted first, with 178 in its place, and then lands at the
// end of the soul points text. Format may die on return, since the result is written to the static
// buffer.
const char* GetHelpContextText(int Handle) try {
    for (const THelpText& Help : HELP_TEXTS) {
        // The automap's own number is mapped to its row: 2000 compares as 0, while 14 compares as
        // 14. A plain 0 finds the automap's text too.
        if (Help.Context != (Handle == AUTOMAP_HELP_CONTEXT ? 0 : Handle)) continue;
        // The title becomes part of the format string as well, so the rule about per cent signs
        // holds for titles too.
        const std::string Format = std::string("<B>") + Help.Title + "<N>" + Help.Body;
        // The two kinds of row need separate calls, because a "%s" must be given a pointer and a
        // "%d" an integer.
        if (Help.Closing != NO_CLOSING) {
            FormatBounded(HelpTextBuffer, HELP_TEXT_SIZE, Format.c_str(), FormatClosing(Help.Closing));
            return HelpTextBuffer;
        }
        const int* V = Help.Values;
        FormatBounded(HelpTextBuffer, HELP_TEXT_SIZE, Format.c_str(), V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7]);
        return HelpTextBuffer;
    }
    // Reached when no row matched, for instance for 25 or 999; there is no default text.
    THROW_ERROR("unknown handle", "", Handle);
}
PASS_ON(Handle)
