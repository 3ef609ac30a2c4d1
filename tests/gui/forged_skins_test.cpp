// The demo sheet against the client: every skin number that the client's code draws must be drawn by the forge,
// and as the kind of piece the client draws it as (a tab face where a tab is drawn, a pressed face where a button
// shows pressed, a calm ground where text lies on it).
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "gui/skin_table.h"
#include "tools/forge/skin_art.h"

namespace {

using enum ESkinPiece;

// One skin number with the kind of piece it has to be. What only labels the skin in a failure
// message, so its wording has no effect on the result.
struct TClientSkin {
    int Skin;
    ESkinPiece Kind;
    std::string What;
};

// The skins the client names, with what it draws there; button pairs are listed as (up, down).
std::vector<TClientSkin> ClientSkins() {
    // The order of the entries is free, since both tests look at each entry by itself; they are
    // grouped by kind for reading. A skin that is not entered here is not looked at by either
    // test.
    std::vector<TClientSkin> Skins;
    // Both ends are included: Range(1, 6, ...) adds six entries and Range(7, 7, ...) adds one.
    // With First above Last nothing is added and nothing is reported.
    const auto Range = [&](int First, int Last, ESkinPiece Kind, const std::string& What) {
        for (int Skin = First; Skin <= Last; ++Skin) Skins.push_back({Skin, Kind, What});
    };
    // Adds two entries of different kinds: Button(13, 14, "dialog button") gives 13 as BUTTON,
    // "dialog button (up)", and 14 as PRESSED_BUTTON, "dialog button (down)". The numbers need not
    // be neighbours or ascending.
    const auto Button = [&](int Up, int Down, const std::string& What) {
        Skins.push_back({Up, BUTTON, What + " (up)"});
        Skins.push_back({Down, PRESSED_BUTTON, What + " (down)"});
    };
    Range(1, 6, POINTER, "mouse pointers");
    Range(7, 7, GROUND, "panel and side column ground");
    Range(8, 8, GROUND, "cooldown bar ground");
    Range(56, 56, GROUND, "modal dialog centre");
    Range(65, 65, GROUND, "frame window centre");
    Range(110, 110, GROUND, "inventory box ground");
    Range(227, 227, GROUND, "console ground under the text");
    Range(253, 253, GROUND, "context menu centre");
    Range(9, 12, LINE, "engraved lines, edit and list frames");
    Range(188, 191, LINE, "check box border");
    Range(31, 38, FRAME, "thin frame");
    Range(39, 46, FRAME, "store box");
    Range(48, 53, FRAME, "modal dialog frame");
    Range(55, 55, FRAME, "modal dialog bottom");
    Range(57, 64, FRAME, "frame window");
    Range(163, 164, FRAME, "highlighted and blessed slot frames");
    Range(165, 168, FRAME, "content window corners");
    Range(171, 172, FRAME, "content window sides");
    Range(211, 218, FRAME, "console text frame");
    Range(219, 226, FRAME, "console frame");
    Range(254, 261, FRAME, "context menu frame");
    Range(449, 449, FRAME, "unjustified points frame");
    Range(54, 54, BAND, "modal dialog title");
    Range(112, 113, BAND, "player states row");
    Range(169, 170, BAND, "content window title and strip");
    Button(13, 14, "dialog button");
    Button(17, 18, "Stop, Yes and No buttons");
    Button(19, 20, "64-wide caption button");
    Button(21, 22, "wide caption button");
    Button(23, 24, "golden caption button");
    Button(27, 28, "palette and letter button");
    Button(29, 30, "texture button");
    Button(67, 68, "automap zoom in");
    Button(69, 70, "automap zoom out");
    Button(71, 72, "automap higher floor");
    Button(73, 74, "automap lower floor");
    Button(75, 76, "previous outfit");
    Button(77, 78, "next outfit");
    Button(115, 116, "offensive");
    Button(117, 118, "balanced");
    Button(119, 120, "defensive");
    Button(121, 122, "stand while fighting");
    Button(123, 124, "chase opponent");
    // Up is the higher number here: 126 is checked as BUTTON and 125 as PRESSED_BUTTON. Sorting
    // the pair would swap the two kinds.
    Button(126, 125, "expert toggle");
    Range(127, 127, BUTTON, "expert toggle inactive");
    Button(128, 129, "secure mode, large");
    Button(130, 131, "secure mode, small");
    Button(132, 133, "dove mode");
    Button(134, 135, "white hand mode");
    Button(136, 137, "yellow hand mode");
    Button(138, 139, "red fist mode");
    Button(140, 141, "battle list button");
    Button(142, 143, "quest log button");
    Button(144, 145, "VIP list button");
    Button(146, 147, "leave game button");
    Button(148, 149, "skills button");
    Button(150, 151, "options button");
    Button(152, 153, "unjustified points button");
    Button(161, 162, "higher container");
    Button(173, 174, "close window");
    Range(175, 175, BUTTON, "close window inactive");
    Button(176, 177, "minimise window");
    Button(178, 179, "restore window");
    Button(180, 181, "highlighted restore");
    Button(199, 200, "scroll up arrow");
    Button(201, 202, "scroll down arrow");
    Button(207, 208, "slider left arrow");
    Button(209, 210, "slider right arrow");
    Button(230, 231, "close channel");
    Button(232, 233, "server messages");
    // The pressed face is 236, not 235. The number between them is the lit face, which counts as
    // BUTTON and so has an entry of its own.
    Button(234, 236, "ignore list");
    Range(235, 235, BUTTON, "ignore list lit");
    Button(237, 238, "new channel");
    Button(239, 240, "talk mode say");
    Button(241, 242, "talk mode whisper");
    Button(243, 244, "talk mode yell");
    Button(245, 246, "tabs hidden on the left");
    // Neither face is a pressed one, so both are entered as BUTTON; Button(247, 248, ...) would
    // demand PRESSED_BUTTON of 248.
    Range(247, 248, BUTTON, "tabs hidden on the left, unread and flashing");
    Button(249, 250, "tabs hidden on the right");
    Range(251, 252, BUTTON, "tabs hidden on the right, unread and flashing");
    Button(413, 414, "store button");
    Button(415, 416, "store button lit");
    Button(417, 418, "store inbox");
    Button(419, 420, "outfit store");
    Button(421, 422, "XP boost");
    Button(425, 426, "previous container page");
    Button(427, 428, "next container page");
    Button(455, 456, "store gift");
    Button(457, 458, "get coins");
    Button(459, 460, "next store image");
    Button(461, 462, "previous store image");
    Range(228, 229, TAB, "channel tab faces, current and other");
    Range(47, 47, ICON, "resize grip");
    Range(66, 66, ICON, "compass rose");
    Range(79, 98, ICON, "automap marks");
    Range(99, 99, ICON, "blinking automap mark");
    Range(154, 154, ICON, "hit points icon");
    Range(157, 157, ICON, "mana icon");
    Range(182, 187, ICON, "side window title icons");
    Range(263, 273, ICON, "list picture and VIP icons");
    Range(274, 296, ICON, "condition icons");
    Range(297, 323, ICON, "creature skull, party, guild, type and speech marks");
    Range(330, 407, ICON, "cooldown group and spell pictures");
    Range(408, 410, ICON, "latency icons");
    Range(423, 424, ICON, "blessing icons");
    Range(429, 444, ICON, "premium benefit pictures");
    Range(451, 452, ICON, "store picture fallback and history icon");
    Range(100, 109, SLOT, "empty equipment slots");
    Range(111, 111, SLOT, "small inventory drop area");
    Range(114, 114, SLOT, "inventory slot frame");
    Range(160, 160, SLOT, "object frame");
    // The check box is spread over two kinds: its border, 188 to 191, is entered as LINE, its
    // marks as SLOT.
    Range(192, 193, SLOT, "check box marks");
    Range(450, 450, SLOT, "store picture on its way");
    Range(155, 156, BAR, "hit points bar");
    Range(158, 159, BAR, "mana bar");
    Range(324, 329, BAR, "progress bar");
    Range(445, 448, BAR, "unjustified points bars");
    Range(195, 198, SCROLL, "scroll bar track and thumb");
    Range(203, 206, SCROLL, "slider track and thumb");
    return Skins;
}

const char* KindName(ESkinPiece Kind) {
    // Indexed by the enumerator's value, so the names must stand in the order of ESkinPiece. A
    // kind added to the enum needs its name at the same position; a value above 12 would read past
    // the end, as there is no range check.
    constexpr const char* NAMES[] = {"nothing", "pointer", "ground", "line", "band", "frame", "button",
                                     "pressed button", "tab", "icon", "slot", "bar", "scroll"};
    return NAMES[static_cast<int>(Kind)];
}

// Searches the table from the start and gives the first record with that number, or nullptr when
// there is none, which the caller has to check before use.
const TSkinRecord* RecordOf(int Skin) {
    // Must stay a reference: the address returned below is that of the table's own entry, while a
    // copy would be gone once the function returns.
    for (const TSkinRecord& Record : SKIN_RECORDS)
        if (Record.skin == Skin) return &Record;
    return nullptr;
}

}  // namespace

// Compares the kinds by their names, so that a mismatch prints words such as "button" and "pressed
// button" instead of numbers. The expectation does not stop the loop, so one run reports all skins
// of the wrong kind.
TEST(ForgedSkins, EverySkinTheClientDrawsIsForgedAsThatKindOfPiece) {
    for (const TClientSkin& Client : ClientSkins()) {
        SCOPED_TRACE(std::to_string(Client.Skin) + ": " + Client.What);
        EXPECT_STREQ(KindName(ForgedSkinPiece(Client.Skin)), KindName(Client.Kind));
    }
}

TEST(ForgedSkins, EverySkinTheClientDrawsHasInkOnTheSheet) {
    // Drawn once before the loop, as all skins are rectangles on this one sheet.
    const TImage Sheet = InterfaceSheet({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "fonts-dejavu-core"});
    for (const TClientSkin& Client : ClientSkins()) {
        SCOPED_TRACE(std::to_string(Client.Skin) + ": " + Client.What);
        const TSkinRecord* Record = RecordOf(Client.Skin);
        // Ends the whole test at the first skin without a record, because the pixel loops below
        // would dereference the null pointer. Skins later in the list are then not checked in that
        // run.
        ASSERT_NE(Record, nullptr);
        // Counts the pixels in the skin's rectangle that are not the key. Right and bottom edges
        // are excluded: a record with x 10 and width 4 covers columns 10 to 13.
        int Ink = 0;
        for (int Y = Record->y; Y < Record->y + Record->height; ++Y)
            for (int X = Record->x; X < Record->x + Record->width; ++X) Ink += Sheet.isKey(X, Y) ? 0 : 1;
        // One pixel is enough. A record with zero width or height fails too, since the loops never
        // run and the count stays 0.
        EXPECT_GT(Ink, 0);
    }
}
