// The server's own dialog: its buttons and choices come from the record, the answer names the pressed button and the
// selected choice, a newer dialog replaces an open one unanswered, and a long title is cut.
#include "dialogs/server_modal_dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "dialogs/dialog_factory.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "gui/wrapping_text.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/gui/fixed_font.h"

namespace {
using TWire = std::vector<std::uint8_t>;

std::unique_ptr<TServerDialogRecord> Record(bool WithChoices, std::string Title = "Question") {
    auto Made = std::make_unique<TServerDialogRecord>();
    Made->Id = 0x01020304;
    Made->Title = std::move(Title);
    Made->Text = "Which one?";
    for (int Button = 0; Button < 5; ++Button)
        Made->Buttons.emplace_back(std::string(1, char('A' + Button)), std::uint8_t(10 + Button));
    if (WithChoices) Made->Choices.emplace_back("x", 7), Made->Choices.emplace_back("y", 8);
    Made->EscapeButtonId = 11;
    Made->EnterButtonId = 10;
    return Made;
}

class ServerModalDialogTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        SetActionState(ACTIONSTATE_NONE);
        DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
        SetClientMessageSender([this](const TWire& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        ModalWindow.reset();
        DialogHooks() = TDialogHooks();
        SetClientMessageSender(nullptr);
        GetControlMessageQueue().clear();
        DialogScene::TearDown();
    }
    // Posts the dialog as the server's message does and lets the game step open it.
    CGUIModalDialog& open(std::unique_ptr<TServerDialogRecord> Made) {
        PostControlMessage(SERVER_MODAL_DIALOG, Made.release(), 0);
        PostControlMessage(SERVER_MODAL_DIALOG_END, 0, 0);
        ProcessControlMessages();
        return dynamic_cast<CGUIModalDialog&>(*ModalWindow);
    }
    static TGUIServerModalDialog& body(CGUIModalDialog& Dialog) {
        return dynamic_cast<TGUIServerModalDialog&>(*Dialog.getDialog());
    }

    std::vector<TWire> Sent;
};

TEST_F(ServerModalDialogTest, FourButtonsAnswerWithTheirIdsAndTheChoice) {
    CGUIModalDialog& Dialog = open(Record(true));
    EXPECT_EQ(buttonTexts(Dialog), (std::vector<std::string>{"B", "A", "C", "D"})) << "the fifth is not shown";
    click(Dialog, Dialog.getCancelButton());
    EXPECT_EQ(Sent, (std::vector<TWire>{{249, 0x04, 0x03, 0x02, 0x01, 0x0b, 0x07}}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(ServerModalDialogTest, KeysAnswerTheEscapeAndEnterIdsWithTheChoiceTheArrowsSelected) {
    struct {
        const char* Name;
        bool WithChoices;
        std::vector<int> Keys;
        TWire Expected;
    } Cases[] = {
        {"Escape without choices", false, {KEY_ESCAPE}, {249, 4, 3, 2, 1, 11, 0xff}},
        {"Enter on the first choice", true, {KEY_ENTER}, {249, 4, 3, 2, 1, 10, 7}},
        {"down, then Enter", true, {KEY_DOWN, KEY_ENTER}, {249, 4, 3, 2, 1, 10, 8}},
        {"down, up, then Escape", true, {KEY_DOWN, KEY_UP, KEY_ESCAPE}, {249, 4, 3, 2, 1, 11, 7}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Sent.clear();
        CGUIModalDialog& Dialog = open(Record(Case.WithChoices));
        for (int Key : Case.Keys) Dialog.handleKey(Key);
        EXPECT_EQ(Sent, std::vector<TWire>{Case.Expected});
        ProcessControlMessages();  // drops the closed dialog and takes the marker
    }
}

// An empty text has no width to fit the body to; without choices the body keeps its first size and the keys still
// answer. With choices the list gives the width.
TEST_F(ServerModalDialogTest, AnEmptyDialogKeepsItsSizeAndIsAnswered) {
    for (const bool WithChoices : {false, true}) {
        SCOPED_TRACE(WithChoices);
        Sent.clear();
        auto Made = Record(WithChoices, "");
        Made->Text.clear();
        Made->Buttons.clear();
        CGUIModalDialog& Dialog = open(std::move(Made));
        EXPECT_EQ(body(Dialog).getWidth(), 212);
        EXPECT_EQ(body(Dialog).getHeight(), WithChoices ? body(Dialog).getChoiceList()->getHeight() : 68);
        Dialog.handleKey(KEY_ESCAPE);
        EXPECT_EQ(Sent, (std::vector<TWire>{{249, 4, 3, 2, 1, 11, std::uint8_t(WithChoices ? 7 : 0xff)}}));
        ProcessControlMessages();
    }
}

TEST_F(ServerModalDialogTest, ChoiceListShowsAtLeastThreeAndAtMostTenLines) {
    for (const auto& [Count, Visible] : {std::pair{1, 3}, std::pair{5, 5}, std::pair{12, 10}}) {
        SCOPED_TRACE(Count);
        auto Made = Record(false);
        for (int Choice = 0; Choice < Count; ++Choice) Made->Choices.emplace_back("c", std::uint8_t(Choice));
        TGUIServerModalDialog Body(Made.release());
        EXPECT_EQ(Body.getChoiceList()->getVisibleLines(), Visible);
        EXPECT_EQ(Body.getSelectedChoice(), 0);
    }
}

TEST_F(ServerModalDialogTest, ASecondDialogReplacesTheFirstAndOnlyItIsAnswered) {
    open(Record(false, "first"));
    // The server's next dialog while the first is open: the handler closes the open one.
    SetActionState(ACTIONSTATE_NONE);
    PostControlMessage(SERVER_MODAL_DIALOG, Record(false, "second").release(), 0);
    PostControlMessage(SERVER_MODAL_DIALOG_END, 0, 0);
    ProcessControlMessages();
    auto& Second = dynamic_cast<CGUIModalDialog&>(*ModalWindow);
    EXPECT_STREQ(Second.getCaption(), "second");
    EXPECT_TRUE(Sent.empty());
    Second.handleKey(KEY_ENTER);
    EXPECT_EQ(Sent, (std::vector<TWire>{{249, 4, 3, 2, 1, 10, 0xff}}));
}

TEST_F(ServerModalDialogTest, ATitleOfThreeHundredCharactersShowsNinetyNine) {
    CGUIModalDialog& Dialog = open(Record(false, std::string(300, 'T')));
    EXPECT_EQ(std::string(Dialog.getCaption()), std::string(99, 'T'));
}

// The frame's caption: the text rectangle in the title bar.
const CGUITextRectangle& ShownCaption(CGUIModalDialog& Dialog) {
    for (CGUIComponent* Child = Dialog.getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (const auto* Text = dynamic_cast<const CGUITextRectangle*>(Child); Text != nullptr) return *Text;
    throw std::logic_error("no caption");
}

// Captions longer than a button holds, with a long title and text, as a server may send them: each button shows the
// beginning of its caption and still answers its id.
TEST_F(ServerModalDialogTest, OverlongCaptionsAreCutToTheirButtonsAndAnswered) {
    const std::string Title = "Ferry" + std::string(995, '~');
    const std::string Text = "Where to? " + std::string(19990, 'w');
    for (const std::size_t Length : {std::size_t(49), std::size_t(50), std::size_t(500)}) {
        SCOPED_TRACE(Length);
        auto Made = Record(false, Title);
        Made->Text = Text;
        std::vector<std::string> Captions;
        for (std::size_t Button = 0; Button < 4; ++Button) {
            Captions.push_back(std::string(1, char('A' + Button)) + std::string(Length - 1, char('a' + Button)));
            Made->Buttons[Button].Text = Captions.back();
        }
        CGUIModalDialog& Dialog = open(std::move(Made));
        const auto Shown = [&](std::size_t Button) { return Captions[Button].substr(0, 49); };
        EXPECT_EQ(buttonTexts(Dialog), (std::vector<std::string>{Shown(1), Shown(0), Shown(2), Shown(3)}));
        EXPECT_EQ(std::string(Dialog.getCaption()), Title.substr(0, 99));
        const auto* Question = dynamic_cast<CGUIWrappingTextRectangle*>(body(Dialog).getFirstChild());
        ASSERT_NE(Question, nullptr);
        EXPECT_EQ(Question->getLines().front().substr(0, 9), "Where to?");
        click(Dialog, Dialog.getFourthButton());
        EXPECT_EQ(Sent, (std::vector<TWire>{{249, 4, 3, 2, 1, 13, 0xff}}));
        Sent.clear();
        ProcessControlMessages();
    }
}

// A title wider than the title bar would be centred and clipped at both ends, its beginning lost: it is cut at its
// end instead. A title that fits stays whole and centred.
TEST_F(ServerModalDialogTest, ATitleWiderThanTheFrameIsCutAtItsEnd) {
    struct {
        std::string Title;
        bool Cut;
    } Cases[] = {{"Ferry", false}, {"Ferry" + std::string(300, '~'), true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Title.size());
        CGUIModalDialog& Dialog = open(Record(false, Case.Title));
        const CGUITextRectangle& Caption = ShownCaption(Dialog);
        ASSERT_EQ(Caption.getNumberOfLines(), 1);
        const std::string Line = Caption.getLine(0);
        EXPECT_EQ(Caption.getStyle().Alignment, CENTER_ALIGN);
        EXPECT_LE(FixedTextWidth(int(Line.size())), Caption.getWidth());
        if (Case.Cut) {
            EXPECT_EQ(Line.substr(0, 5), "Ferry");
            EXPECT_EQ(Line.substr(Line.size() - 3), "...");
            EXPECT_TRUE(Caption.isAbbreviated());
        } else {
            EXPECT_EQ(Line, Case.Title);
        }
        Dialog.handleKey(KEY_ESCAPE);
        ProcessControlMessages();
    }
}
}  // namespace
