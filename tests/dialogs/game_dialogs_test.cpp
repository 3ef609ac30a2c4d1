// The dialogs of the running game that edit or choose something: what their keys and buttons do, what they send
// and what they refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "chat/buddy_list.h"
#include "chat/status_line.h"
#include "dialogs/channel_dialog.h"
#include "dialogs/edit_automap_flag_dialog.h"
#include "dialogs/edit_buddy_dialog.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/edit_text_dialog.h"
#include "dialogs/game_dialog_factories.h"
#include "dialogs/move_objects_dialog.h"
#include "dialogs/select_outfit_dialog.h"
#include "foundation/outfit_color.h"
#include "foundation/paths.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/creature_display.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/app/component_search.h"
#include "tests/support/support.h"
#include "tools/forge/demo_types.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// Opens the dialogs through their factories with the demo object types loaded. Messages to the
// server are caught as byte vectors in Sent, so a test can compare exactly what a dialog sends.
class GameDialogsTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        LoadObjectTypes((std::string(OLVEK_DATA_DIR) + "/Olvek.dat").c_str());
        // The sender captures this fixture, so TearDown has to remove it before the fixture is
        // gone.
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        SetClientMessageSender(nullptr);
        SetDragSource(TObject(), 0, 0, 0, 0);
        GetControlMessageQueue().clear();
        SetStatusMessage(nullptr);
        FreeObjectTypes();
        DialogScene::TearDown();
    }
    static void type(CGUIComponent& Target, const char* Keys) {
        // The cast keeps bytes above 127 positive where char is signed; otherwise they would
        // arrive as negative key codes.
        for (const char* Key = Keys; *Key != 0; ++Key) Target.handleKey(static_cast<unsigned char>(*Key));
    }
    // The lines of the body's text rectangles, each rectangle's lines joined by line breaks.
    static std::vector<std::string> texts(CGUIComponent* Body) {
        std::vector<std::string> Texts;
        // The callback returns false to keep the search going, so the rectangles are all collected
        // instead of stopping at the first.
        Find<CGUITextRectangle>(Body, [&Texts](CGUITextRectangle& Text) {
            std::string Joined;
            for (int Line = 0; Line < Text.getNumberOfLines(); ++Line)
                Joined += (Line > 0 ? "\n" : "") + std::string(Text.getLine(Line));
            Texts.push_back(Joined);
            return false;
        });
        return Texts;
    }
    // A click on a button inside the body, in the button's own coordinates.
    static void press(CGUIComponent* Button) {
        // Down and up both land in the middle of the button, since a release elsewhere need not
        // count as a click.
        const int x = Button->getWidth() / 2, y = Button->getHeight() / 2;
        Button->handleLeftButtonDown(x, y, 0);
        Button->handleLeftButtonUp(x, y, 0);
    }
    // Messages in the order they were sent, each beginning with its type byte. Tests clear it
    // between cases.
    std::vector<TMessage> Sent;
};

TEST_F(GameDialogsTest, AmountDialogTakesKeysAndDigitsAndSendsTheCount) {
    // The dialog starts at the full stack of 100 and stays within 1 to 100. The expected counts
    // match keeping the last two digits typed and raising 0 to 1: "427" gives 27, and "100" gives
    // 00 and so 1. End goes to 1, so End, Up, Up, Down runs 1, 2, 3, 2.
    const struct {
        const char* Name;
        std::vector<int> Keys;
        int Count;
    } Cases[] = {
        {"Home", {KEY_END, KEY_HOME}, 100},
        {"End", {KEY_END}, 1},
        {"42", {'4', '2'}, 42},
        {"427", {'4', '2', '7'}, 27},
        {"0 first", {'0'}, 1},
        {"100", {'1', '0', '0'}, 1},
        {"Page Down from 5", {'5', KEY_PAGE_DOWN}, 1},
        {"Up, Down", {KEY_END, KEY_UP, KEY_UP, KEY_DOWN}, 2},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The factory takes no arguments: it reads the dragged object and the target from these
        // globals, so they must be set before it is called.
        SetDragSource(TObject(DEMO_COPPER_COIN, 100), 100, 101, 7, 1);
        MoveTargetX = 102, MoveTargetY = 103, MoveTargetZ = 7;
        std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createMoveObjectsDialog());
        ASSERT_NE(Dialog, nullptr);
        EXPECT_STREQ(Dialog->getCaption(), "Move Objects");
        auto& Body = dynamic_cast<CMoveObjectsDialog&>(*Dialog->getDialog());
        EXPECT_EQ(Body.getCount(), 100);
        for (int Key : Case.Keys) Dialog->handleKey(Key);
        EXPECT_EQ(Body.getCount(), Case.Count);
    }
    SetDragSource(TObject(DEMO_COPPER_COIN, 100), 100, 101, 7, 1);
    // 0 closes by Escape and 1 by the Cancel button. The action state is set after the dialog is
    // built, so its return to none is the work of the close.
    for (int Close : {0, 1}) {
        std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createMoveObjectsDialog());
        SetActionState(ACTIONSTATE_DIALOG);
        if (Close == 0) Dialog->handleKey(27);
        if (Close == 1) click(*Dialog, Dialog->getCancelButton());
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
    EXPECT_TRUE(Sent.empty()) << "Cancel and Escape send nothing";
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createMoveObjectsDialog());
    type(*Dialog, "427");
    Dialog->handleKey(13);
    ASSERT_EQ(Sent.size(), 1u);
    // Positions and the object type are two bytes each, low byte first: from 100, 101, 7, the coin
    // at stack place 1, to 102, 103, 7. The last byte 0x1b is 27, what is left of "427".
    EXPECT_EQ(Sent[0], (TMessage{120, 100, 0, 101, 0, 7, DEMO_COPPER_COIN, 0, 1, 102, 0, 103, 0, 7, 0x1b}));

    // A count outside 1 to 100 gives no dialog. The factory must then also end the dialog state,
    // as there is no window left to do it.
    for (int Count : {0, 101}) {
        SetDragSource(TObject(DEMO_COPPER_COIN, Count), 100, 101, 7, 1);
        SetActionState(ACTIONSTATE_DIALOG);
        EXPECT_EQ(DialogFactory::createMoveObjectsDialog(), nullptr) << Count;
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
}

TEST_F(GameDialogsTest, TextObjectsOpenToShowOrToEdit) {
    // A book that already holds text can only be read, so the dialog has a lone Ok button and
    // names the writer and the date.
    TTextRequest Written{7, DEMO_BOOK, 500, "Anna", "x", "D"};
    std::unique_ptr<CGUIModalDialog> Shown(DialogFactory::createTextDialog(Written));
    EXPECT_STREQ(Shown->getCaption(), "Show Text");
    EXPECT_EQ(buttonTexts(*Shown), std::vector<std::string>{"Ok"});
    auto& ShownBody = dynamic_cast<CEditTextDialog&>(*Shown->getDialog());
    EXPECT_FALSE(ShownBody.isEditable());
    EXPECT_EQ(texts(&ShownBody), std::vector<std::string>{"You read the following, written by\nAnna\non D."});
    click(*Shown, Shown->getOkButton());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    // The letter may be written again and again, the empty book once.
    for (TTextRequest Request :
         {TTextRequest{9, DEMO_BOOK, 500, "", "", ""}, TTextRequest{9, DEMO_LETTER, 500, "Anna", "x", "D"}}) {
        Sent.clear();
        SetActionState(ACTIONSTATE_DIALOG);
        std::unique_ptr<CGUIModalDialog> Edited(DialogFactory::createTextDialog(Request));
        EXPECT_STREQ(Edited->getCaption(), "Edit Text");
        EXPECT_EQ(buttonTexts(*Edited), (std::vector<std::string>{"Cancel", "Ok"}));
        auto& Body = dynamic_cast<CEditTextDialog&>(*Edited->getDialog());
        type(*Edited, "a");
        Edited->handleKey(13);
        type(*Edited, "b");
        // The typed text goes behind what was there: the letter's "x" becomes "xa\nb", the empty
        // book gives "a\nb".
        EXPECT_EQ(std::string(Body.getEdit()->getText()), Request.Text + "a\nb") << "Enter is a line break";
        click(*Edited, Edited->getOkButton());
        const std::string Text = Request.Text + "a\nb";
        // Type 137, the id 9 in four bytes and the text length in two, low byte first, then the
        // text without a closing zero. The length is 4 for the letter and 3 for the book.
        TMessage Expected{137, 9, 0, 0, 0, static_cast<std::uint8_t>(Text.size()), 0};
        Expected.insert(Expected.end(), Text.begin(), Text.end());
        EXPECT_EQ(Sent, std::vector<TMessage>{Expected});
    }
}

TEST_F(GameDialogsTest, TextLengthsAreCutToWhatTheDialogsCanCarry) {
    // The server's maximum beyond one message's room is cut to that room, so an edited text is never cut later.
    CEditTextDialog Large(60000, "", 1, TObject(DEMO_LETTER, 0), nullptr);
    EXPECT_EQ(Large.getEdit()->getMaxLength(), LargestEditedText());
    CEditTextDialog Small(50, "", 1, TObject(DEMO_LETTER, 0), nullptr);
    // A maximum below the room of one message is kept as it is.
    EXPECT_EQ(Small.getEdit()->getMaxLength(), 50);
    const std::string Whole(LargestEditedText(), 'w');
    Large.getEdit()->setText(Whole.c_str());
    // Sent straight to the body, which needs no frame to answer Ok.
    Large.handleEvent(CEditTextDialog::EVENT_OK);
    ASSERT_EQ(Sent.size(), 1u);
    // One type byte, four for the id and two for the length come before the text, so a text of the
    // largest size goes out whole.
    EXPECT_EQ(Sent[0].size(), 1 + 4 + 2 + Whole.size());

    // A list of 2,000 characters or more opens, cut to 1,999.
    Sent.clear();
    const std::string List(2500, 'n');
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditListDialog(TListRequest{3, 77, List}));
    EXPECT_STREQ(Dialog->getCaption(), "Edit List");
    auto& Body = dynamic_cast<CEditListDialog&>(*Dialog->getDialog());
    EXPECT_EQ(std::strlen(Body.getEdit()->getText()), 1999u);
    click(*Dialog, Dialog->getOkButton());
    ASSERT_EQ(Sent.size(), 1u);
    // The length bytes 0xCF, 0x07 read low byte first as 0x07CF, which is 1999. The length sent is
    // therefore that of the cut list, not the 2500 characters given.
    EXPECT_EQ((TMessage(Sent[0].begin(), Sent[0].begin() + 8)), (TMessage{138, 3, 77, 0, 0, 0, 0xCF, 0x07}));
}

TEST_F(GameDialogsTest, MarkEditorKeepsNinetyNineCharactersAndReplacesTheFieldsMarks) {
    TTemporaryFolder Folder;
    // The path is set before the map starts, and Folder is declared first so that it outlives the
    // map's use of it.
    InitPaths(Folder.path());
    InitMap();
    // Two marks share one field and a third lies beside it, to show that the editor replaces by
    // exact position.
    AddAutomapMark(300, 300, 7, "one", 1);
    AddAutomapMark(300, 300, 7, "two", 2);
    AddAutomapMark(301, 300, 7, "other", 3);
    // The mark record and the position are allocated here and handed to the factory; the test does
    // not delete them.
    auto* Mark = new TAutomapMarkRecord;
    Mark->Mark = {300, 300, 2, "two"};
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditMarkDialog(new TFieldPosition{300, 300, 7}, Mark));
    EXPECT_STREQ(Dialog->getCaption(), "Edit Mark");
    auto& Body = dynamic_cast<CEditAutomapFlagDialog&>(*Dialog->getDialog());
    EXPECT_STREQ(Body.getEdit()->getText(), "two");
    const std::string Long(150, 'l');
    Body.getEdit()->setText(Long.c_str());
    press(Body.getIconButton(15));
    Dialog->handleKey(13);
    TDynamicArray<TAutomapMark> Marks(0, 0, 10);
    int Count = 0;
    // Marks are fetched by sector: 300 / 256 is 1, and sector 1 covers 256 to 511, so both 300 and
    // 301 are found in it.
    GetAutomapMarks(300 / 256, 300 / 256, 7, Marks, Count);
    std::vector<std::string> Live;
    // Slots whose x is 0 hold no mark and are skipped, so the result does not depend on how many
    // freed slots remain.
    for (int Slot = 0; Slot < Count; ++Slot)
        if (Marks.at(Slot).x != 0)
            Live.push_back(std::to_string(Marks.at(Slot).x) + " " + std::to_string(Marks.at(Slot).Type) + " " +
                           Marks.at(Slot).Text);
    // "one" and "two" are both gone, replaced by a single mark with the chosen icon 15 and 99 of
    // the 150 characters. The neighbour keeps its place and text.
    EXPECT_EQ(Live, (std::vector<std::string>{"301 3 other", "300 15 " + std::string(99, 'l')}));
    ClearMap();
}

TEST_F(GameDialogsTest, OutfitDialogWrapsChoosesColoursAndAddonsAndSendsTheChoice) {
    const struct {
        int Color;
        TColor Expected;
    } Palette[] = {{0, {255, 255, 255}}, {19, {218, 218, 218}}, {1, {255, 212, 191}},
                   {94, {255, 0, 0}},    {132, {127, 0, 0}},    {133, {255, 255, 255}}};
    // 133 does not follow 132 into dark red but gives the same white as 0.
    for (const auto& Case : Palette) EXPECT_EQ(GetOutfitColor(Case.Color), Case.Expected) << Case.Color;

    TOutfitChoice Choice;
    Choice.OutfitType = DEMO_OUTFIT_WANDERER;
    // One palette number for each part of the outfit, the head first. The different values make it
    // visible which part a later step changes.
    Choice.Colors[0] = 94, Choice.Colors[1] = 1, Choice.Colors[2] = 2, Choice.Colors[3] = 3;
    Choice.Addons = 3;
    // The wanderer has one add-on row: the second bit is never available.
    Choice.Outfits = {{DEMO_OUTFIT_CITIZEN, "Citizen", 3}, {DEMO_OUTFIT_WANDERER, "Wanderer", 3}};
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createSelectOutfitDialog(&Choice));
    EXPECT_STREQ(Dialog->getCaption(), "Select Outfit");
    auto& Body = dynamic_cast<CSelectOutfitDialog&>(*Dialog->getDialog());
    EXPECT_EQ(Body.getOutfitName(), "Wanderer");
    // The choice asks for add-ons 3, but only the first bit is available to the wanderer, so 3 is
    // reduced to 1.
    EXPECT_EQ(Body.getSelectedAddons(), 1);
    EXPECT_EQ(Body.getMountName(), "No Mount");
    EXPECT_EQ(Body.getPalette().Selected, Body.getPaletteButton(94)) << "the head's colour";
    EXPECT_FALSE(Body.getAddonBox(1)->isActive());

    // The wanderer is the last of the two outfits, so the next one is the first again.
    Body.handleEvent(CSelectOutfitDialog::EVENT_NEXT_OUTFIT);
    EXPECT_EQ(Body.getOutfitName(), "Citizen") << "wraps to the first";
    EXPECT_EQ(Body.getSelectedAddons(), 3) << "every add-on offered is on";
    EXPECT_TRUE(Body.getAddonBox(1)->isActive());
    // The citizen's add-on value 3 has two bits set, so a third box has nothing to stand for.
    EXPECT_FALSE(Body.getAddonBox(2)->isActive());
    Body.handleEvent(CSelectOutfitDialog::EVENT_PREVIOUS_OUTFIT);
    // Two steps back over two outfits: from the citizen to the wanderer, then round to the citizen
    // again. Its add-ons are all on once more.
    Body.handleEvent(CSelectOutfitDialog::EVENT_PREVIOUS_OUTFIT);
    EXPECT_EQ(Body.getOutfitName(), "Citizen") << "wraps to the last";
    Body.getAddonBox(0)->setChecked(false);
    // The box is changed first, and the event then makes the body take over its state: 3 without
    // the first bit leaves 2.
    Body.handleEvent(CSelectOutfitDialog::EVENT_ADDON);
    EXPECT_EQ(Body.getSelectedAddons(), 2);
    // The event number carries the part as an offset. Part 1 has colour 1, so the palette's mark
    // moves to that button.
    Body.handleEvent(CSelectOutfitDialog::EVENT_PART + 1);
    EXPECT_EQ(Body.getPalette().Selected, Body.getPaletteButton(1));
    // The colour goes to the part selected just before, so only Colors[1] changes, from 1 to 19.
    Body.handleEvent(CSelectOutfitDialog::EVENT_COLOR + 19);
    Body.handleEvent(CSelectOutfitDialog::EVENT_NEXT_MOUNT);
    EXPECT_EQ(Body.getMountName(), "No Mount");
    click(*Dialog, Dialog->getOkButton());
    // Type 211, the outfit in two bytes, the four colours with 19 in second place, add-ons 2, and
    // mount 0 in two bytes.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{211, DEMO_OUTFIT_CITIZEN, 0, 94, 19, 2, 3, 2, 0, 0}}));
}

TEST_F(GameDialogsTest, OutfitOfferWithoutOutfitsShowsTheCurrentOneAndSendsNothing) {
    TOutfitChoice Choice;
    Choice.OutfitType = DEMO_OUTFIT_CITIZEN;
    Choice.Mount = 0;
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createSelectOutfitDialog(&Choice));
    auto& Body = dynamic_cast<CSelectOutfitDialog&>(*Dialog->getDialog());
    EXPECT_EQ(Body.getOutfitPreview()->Outfit, DEMO_OUTFIT_CITIZEN);
    EXPECT_EQ(Body.getOutfitName(), "");
    // With an empty list there is no outfit to step to or wrap around to, so both events must
    // leave the preview unchanged.
    Body.handleEvent(CSelectOutfitDialog::EVENT_NEXT_OUTFIT);
    Body.handleEvent(CSelectOutfitDialog::EVENT_PREVIOUS_OUTFIT);
    EXPECT_EQ(Body.getOutfitPreview()->Outfit, DEMO_OUTFIT_CITIZEN);
    Body.handleEvent(CSelectOutfitDialog::EVENT_OK);
    // Ok still closes the dialog, but without an offered outfit there is no choice to send.
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(GameDialogsTest, ChannelDialogOpensJoinsOrRefusesOnesOwnName) {
    // The creature table is global. It is emptied here so that only Bob's record can match, and
    // again at the end for later tests.
    for (TCreature& Creature : Creatures) Creature = TCreature();
    PlayerID = 0x10000001;
    TCreature* Player = ReplaceCreature(0, PlayerID);
    Player->CreatureID = PlayerID;
    std::strcpy(Player->Name, "Bob");
    const int IDs[] = {5, 0xFFFF};
    // The names lie in one flat array of fields, each NAME_FIELD characters wide, so the second
    // name starts exactly at that offset. The rest is zero, which ends both names.
    char Names[2 * CChannelDialog::NAME_FIELD] = "Trade";
    std::strcpy(Names + CChannelDialog::NAME_FIELD, "Private Chat Channel");
    const struct {
        const char* Name;
        const char* Typed;
        int Line;
        std::vector<TMessage> Sent;
        std::vector<int> Posted;
        const char* Status;
    } Cases[] = {
        {"own name", "bOB", 0, {}, {}, "You cannot set up a private message channel with yourself."},
        {"other name", "Al", 0, {{154, 2, 0, 'A', 'l'}}, {}, ""},
        {"channel 5", "", 0, {{152, 5, 0}}, {}, ""},
        {"own channel", "", 1, {{170}}, {}, ""},
        {"NPCs", "", 2, {}, {OPEN_NPC_CHANNEL}, ""},
    };
    // The own name is known by the player's record, and without it (the server gave the record to a monster) by the
    // name of the character logged in with.
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    Account.addCharacter("Bob", "Ardor", 0, THostData());
    Account.selectCharacter(0);
    for (const bool WithRecord : {true, false}) {
        // The record is not given back, so the round without it has to be the second one.
        if (!WithRecord) ReplaceCreature(PlayerID, 0x40000009);
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Case.Name) + (WithRecord ? "" : ", without the player's record"));
            Sent.clear();
            // Removes the message of the previous case, so that a text found below was set by this
            // one.
            SetStatusMessage(nullptr);
            SetActionState(ACTIONSTATE_DIALOG);
            std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createNewChannelDialog(2, IDs, Names));
            EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Open"}));
            auto& Body = dynamic_cast<CChannelDialog&>(*Dialog->getDialog());
            Body.getList()->selectLine(Case.Line);
            type(*Dialog, Case.Typed);
            Dialog->handleKey(13);
            // Each case closes the dialog, the refused own name included.
            EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
            EXPECT_EQ(Sent, Case.Sent);
            // Emptying the queue also gives the next case a clean start. Only the message types
            // are compared.
            std::vector<int> Posted;
            while (GetControlMessageQueue().size() > 0) Posted.push_back(GetControlMessageQueue().pop().Type);
            EXPECT_EQ(Posted, Case.Posted);
            // Without ticks left no message is showing, which counts as an empty text here.
            EXPECT_STREQ(GetStatusMessageTicks() > 0 ? GetStatusMessage() : "", Case.Status);
        }
    }
    Account.clearCharacters();
    // A list without server channels still offers the NPCs.
    std::unique_ptr<CGUIModalDialog> Empty(DialogFactory::createNewChannelDialog(0, nullptr, nullptr));
    auto& Body = dynamic_cast<CChannelDialog&>(*Empty->getDialog());
    // With a count of 0 both arrays may be null, and the NPC entry is the only line.
    ASSERT_EQ(Body.getList()->getNumberOfLines(), 1);
    EXPECT_EQ(Body.getList()->getLineText(0), "NPCs");
    PlayerID = 0;
    for (TCreature& Creature : Creatures) Creature = TCreature();
}

TEST_F(GameDialogsTest, VipDialogsEditTheEntryAndTellTheServer) {
    EXPECT_EQ(BuddyIconSkin(0), 0);
    // Icon types 1 to 10 lie on consecutive skins from 264 to 273, while 0 means skin 0 and does
    // not follow that sum.
    for (int Type = 1; Type <= 10; ++Type) EXPECT_EQ(BuddyIconSkin(Type), 263 + Type);

    TBuddyData& Buddy = GetBuddyList().addBuddy(42);
    GetBuddyList().setName(Buddy, "Anna");
    GetBuddyList().setIcon(Buddy, 3);
    std::unique_ptr<CGUIModalDialog> Dialog(DialogFactory::createEditBuddyDialog(42));
    ASSERT_NE(Dialog, nullptr);
    auto& Body = dynamic_cast<CEditBuddyDialog&>(*Dialog->getDialog());
    // The keys pass through the frame into the description, which is why Enter ends up there as
    // the third character.
    type(*Dialog, "hi");
    Dialog->handleKey(13);  // a line break, not Ok
    press(Body.getIconButton(10));
    Body.getNotify()->setChecked(true);
    click(*Dialog, Dialog->getOkButton());
    EXPECT_EQ(GetBuddyList().findBuddy(42).Description, "hi\n");
    EXPECT_EQ(GetBuddyList().findBuddy(42).getIcon(), 10);
    EXPECT_TRUE(GetBuddyList().findBuddy(42).Notify);
    // Type 222, the id 42 in four bytes, the length 3 in two, the text, icon 10 in four bytes and
    // 1 for the notify box.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{222, 42, 0, 0, 0, 3, 0, 'h', 'i', '\n', 10, 0, 0, 0, 1}}));

    // Removed while open: still sent, nothing changed locally.
    Sent.clear();
    std::unique_ptr<CGUIModalDialog> Late(DialogFactory::createEditBuddyDialog(42));
    GetBuddyList().removeBuddy(42);
    // Event 1 is Ok for the body. The dialog has to look the entry up again by its id at this
    // point, since the one it was opened for no longer exists.
    Late->getDialog()->handleEvent(1);
    EXPECT_EQ(Sent.size(), 1u);
    // Answering the dialog must not bring the removed entry back.
    EXPECT_FALSE(GetBuddyList().isBuddy(42));
    // Without an entry there is nothing to edit, so callers have to expect a null dialog.
    EXPECT_EQ(DialogFactory::createEditBuddyDialog(42), nullptr);

    Sent.clear();
    std::unique_ptr<CGUIModalDialog> Add(DialogFactory::createAddBuddyDialog());
    EXPECT_STREQ(Add->getCaption(), "Add to VIP list");
    // Set after the dialog is built, so the state returning to none below shows that Enter closed
    // it.
    SetActionState(ACTIONSTATE_DIALOG);
    Add->handleKey(13);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE) << "closes with an empty name";
    EXPECT_TRUE(Sent.empty());
}
}  // namespace
