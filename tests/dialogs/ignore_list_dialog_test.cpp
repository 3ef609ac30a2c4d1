// The ignore list dialog works on copies: names sorted without regard to case, placeholders never saved, the
// global settings written back only on Ok, and names edited in place kept when another line is deleted.
#include "dialogs/ignore_list_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "chat/ignore_list.h"
#include "chat/talk_mode.h"
#include "dialogs/player_aid_factories.h"
#include "gui/checkbox.h"
#include "gui/edit.h"
#include "gui/listbox.h"
#include "gui/listbox_line.h"
#include "gui/text_button.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
// One string for each line of the list, so a name that holds a line feed still counts as one.
std::vector<std::string> Lines(CGUIListbox& List) {
    std::vector<std::string> Texts;
    for (int Line = 0; Line < List.getNumberOfLines(); ++Line) Texts.push_back(List.getLineText(Line));
    return Texts;
}

// Splits the text of a list into names, each ended by a line feed: "bob\n" gives one name, and
// characters after the last line feed are dropped. A null text gives no names. The result is
// sorted, so tests need not know the order in which the lists are stored.
std::vector<std::string> Names(char* Text) {
    // The text is an array handed over to the caller; holding it here releases it on return.
    std::unique_ptr<char[]> Owned(Text);
    std::vector<std::string> Result;
    std::string Current;
    for (const char* Character = Text; Character != nullptr && *Character != 0; ++Character) {
        if (*Character != '\n') {
            Current += *Character;
            continue;
        }
        Result.push_back(Current);
        Current.clear();
    }
    std::sort(Result.begin(), Result.end());
    return Result;
}

// The lists, the ignored modes and the switches are global, so they are cleared both before and
// after each test.
class IgnoreListDialogTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        reset();
    }
    void TearDown() override {
        // Destroys the dialog while the state it was opened on is still there.
        Dialog.reset();
        reset();
        DialogScene::TearDown();
    }
    static void reset() {
        ClearIgnoreList();
        ClearWhiteList();
        SetIgnoreDefaults();
    }
    // Only valid after open(). The sides and boxes reached through it belong to the open dialog,
    // so references to them end with it.
    CIgnoreListDialog& body() { return *dynamic_cast<CIgnoreListDialog*>(Dialog->getDialog()); }
    // The new dialog is built before the old one is destroyed, because reset() receives it as a
    // finished object.
    void open() { Dialog.reset(DialogFactory::createIgnoreListDialog()); }
    // A press and a release at the middle of a child of the body.
    void clickBody(CGUIComponent* Child) {
        // The child's rectangle is relative to the body and the body's to the frame, so both
        // offsets are added. A child at 20 and 40 wide in a body at 10 is clicked at 10 + 20 + 20
        // = 50.
        const TRectangle Body = Dialog->getDialog()->getRect(), Rect = Child->getRect();
        const int x = Body.x + Rect.x + Rect.width / 2, y = Body.y + Rect.y + Rect.height / 2;
        Dialog->handleLeftButtonDown(x, y, 0);
        Dialog->handleLeftButtonUp(x, y, 0);
    }
    // Sends the characters to the frame one by one, as typing would, so they reach whatever is
    // being edited at the time.
    void type(const char* Text) {
        for (const char* Key = Text; *Key != 0; ++Key) Dialog->handleKey(*Key);
    }

    std::unique_ptr<CGUIModalDialog> Dialog;
};

// The names go in as "bob", then "Alice", and have to come out the other way round. Permanent
// names are red on the ignore side and green on the white side, temporary ones grey.
TEST_F(IgnoreListDialogTest, NamesAreSortedWithoutRegardToCaseAndShowTheirPermanence) {
    AddToIgnoreList("bob", false);
    AddToIgnoreList("Alice", true);
    IgnoreMode(TALK_YELL);
    AddToWhiteList("Zed", true);
    open();
    EXPECT_STREQ(Dialog->getCaption(), "Edit Ignore List and White List");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok"}));
    CIgnoreListDialog::TSide& Ignore = body().ignoreSide();
    EXPECT_EQ(Lines(*Ignore.List), (std::vector<std::string>{"Alice", "bob"}));
    EXPECT_EQ(Ignore.List->getSelectedLine(), 0);
    EXPECT_TRUE(Ignore.Permanent->isChecked()) << "the first line's flag";
    EXPECT_EQ(Ignore.List->getLine(0).getTextStyle().Color, (TColor{248, 96, 96}));
    EXPECT_EQ(Ignore.List->getLine(1).getTextStyle().Color, (TColor{224, 224, 224}));
    EXPECT_EQ(body().whiteSide().List->getLine(0).getTextStyle().Color, (TColor{96, 248, 96}));
    EXPECT_TRUE(body().getYellingBox()->isChecked());
    EXPECT_FALSE(body().getPrivateBox()->isChecked());
}

// Without a line there is nothing for the permanent box to describe, so it has to be unticked and
// the selection -1 on both sides.
TEST_F(IgnoreListDialogTest, EmptyListsSelectNothing) {
    open();
    for (CIgnoreListDialog::TSide* Side : {&body().ignoreSide(), &body().whiteSide()}) {
        EXPECT_EQ(Side->List->getNumberOfLines(), 0);
        EXPECT_EQ(Side->List->getSelectedLine(), -1);
        EXPECT_FALSE(Side->Permanent->isChecked());
    }
}

TEST_F(IgnoreListDialogTest, OkWritesEverythingBackAndCancelNothing) {
    AddToIgnoreList("bob", false);
    IgnoreMode(TALK_YELL);
    // Cancel goes first: it must change nothing, so the second pass starts from the same settings
    // and no reset is needed between them.
    for (const bool PressOk : {false, true}) {
        SCOPED_TRACE(PressOk);
        open();
        // Each of these four releases flips one box, in the box's own coordinates. Yelling starts
        // ignored and the ignore list active, while private messages and the VIP box start off; so
        // after Ok all four are reversed, and after Cancel all are as before.
        body().getYellingBox()->handleLeftButtonUp(1, 1, 0);
        body().getPrivateBox()->handleLeftButtonUp(1, 1, 0);
        body().ignoreSide().Switch->handleLeftButtonUp(1, 1, 0);
        body().getVIPBox()->handleLeftButtonUp(1, 1, 0);
        // Add opens an edit on the new line at once, so the name can be typed without another
        // click.
        clickBody(body().whiteSide().Add);
        type("Carol");
        Dialog->handleKey(KEY_ENTER);  // ends the in-place edit; the frame does not answer Enter
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        if (PressOk)
            click(*Dialog, Dialog->getOkButton());
        else
            Dialog->handleKey(KEY_ESCAPE);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(IsModeIgnored(TALK_YELL), !PressOk);
        EXPECT_EQ(IsModeIgnored(TALK_PRIVATE_MESSAGE), PressOk);
        EXPECT_EQ(IgnoreListActive, !PressOk);
        EXPECT_EQ(AllowVIPs, PressOk);
        EXPECT_EQ(Names(GetIgnoreListText()), std::vector<std::string>{"bob"});
        EXPECT_EQ(Names(GetWhiteListText()), PressOk ? std::vector<std::string>{"Carol"} : std::vector<std::string>{});
        // Closing left the state at none; the next pass needs it back for its check that Enter
        // does not close the dialog.
        SetActionState(ACTIONSTATE_DIALOG);
    }
}

// Presses Ok while the new line still holds the text it was created with.
TEST_F(IgnoreListDialogTest, AnAddedLineLeftAsPlaceholderIsNotSaved) {
    AddToIgnoreList("bob", false);
    open();
    clickBody(body().ignoreSide().Add);
    CGUIListbox& List = *body().ignoreSide().List;
    EXPECT_TRUE(List.isEditing());
    EXPECT_EQ(List.getSelectedLine(), 1);
    click(*Dialog, Dialog->getOkButton());
    EXPECT_EQ(Names(GetIgnoreListText()), std::vector<std::string>{"bob"});
}

// The colour changes at once, but the stored flag only with Ok.
TEST_F(IgnoreListDialogTest, TickingPermanentRecoloursTheLineAndIsSaved) {
    AddToIgnoreList("bob", false);
    open();
    CIgnoreListDialog::TSide& Ignore = body().ignoreSide();
    clickBody(Ignore.Permanent);
    EXPECT_EQ(Ignore.List->getLine(0).getTextStyle().Color, (TColor{248, 96, 96}));
    EXPECT_FALSE(GetIgnoreListFlag("bob")) << "nothing before Ok";
    click(*Dialog, Dialog->getOkButton());
    EXPECT_TRUE(GetIgnoreListFlag("bob"));
}

// A name typed over another line survives a delete, which refills the list from the entries.
TEST_F(IgnoreListDialogTest, DeletingKeepsNamesEditedOnOtherLines) {
    AddToIgnoreList("Anna", false);
    AddToIgnoreList("Bert", false);
    AddToIgnoreList("Cleo", false);
    open();
    CGUIListbox& List = *body().ignoreSide().List;
    List.beginEdit();  // on line 0, as a double click does
    type("Dora");
    List.endEdit();
    // Moves on to "Bert" before deleting, so that the edited line is not the deleted one.
    List.selectLine(1);
    clickBody(body().ignoreSide().Delete);
    // "Dora" stays where "Anna" was: refilling the list does not sort it again. Afterwards no line
    // is selected.
    EXPECT_EQ(Lines(List), (std::vector<std::string>{"Dora", "Cleo"}));
    EXPECT_EQ(List.getSelectedLine(), -1);
    click(*Dialog, Dialog->getOkButton());
    EXPECT_EQ(Names(GetIgnoreListText()), (std::vector<std::string>{"Cleo", "Dora"}));
}

// A name may hold a line feed (speaker names come from the server as they are): it is one line of the list, and Ok
// keeps it as it was, permanence included.
TEST_F(IgnoreListDialogTest, ANameWithALineFeedStaysOneEntry) {
    // One line feed sits inside a name and one at its start, where splitting the text would leave
    // an empty first name.
    AddToIgnoreList("Ann\nBob", true);
    AddToWhiteList("\nCid", true);
    open();
    EXPECT_EQ(Lines(*body().ignoreSide().List), std::vector<std::string>{"Ann\nBob"});
    EXPECT_EQ(Lines(*body().whiteSide().List), std::vector<std::string>{"\nCid"});
    EXPECT_TRUE(body().ignoreSide().Permanent->isChecked());
    click(*Dialog, Dialog->getOkButton());
    // Reads the names as a list, because Names() splits at line feeds and would turn this one
    // entry into two.
    EXPECT_EQ(GetIgnoreListNames(), std::vector<std::string>{"Ann\nBob"});
    EXPECT_EQ(GetWhiteListNames(), std::vector<std::string>{"\nCid"});
    EXPECT_TRUE(GetIgnoreListFlag("Ann\nBob"));
    EXPECT_TRUE(GetWhiteListFlag("\nCid"));
}
}  // namespace
