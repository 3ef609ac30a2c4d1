/*
 * Sends keys and events straight into the yes/no question and the text prompt, without a main
 * window. The question answers by events to probes, which land in Log; the prompt answers through
 * callbacks. Closing sets the action state to none, so tests first set it to dialog.
 */
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "dialogs/enter_text_dialog.h"
#include "dialogs/yes_no_dialog.h"
#include "foundation/error.h"
#include "gui/edit.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
using GenericDialogsTest = DialogScene;

TEST_F(GenericDialogsTest, YesNoAnswersItsKeys) {
    CProbe Yes(Log, "yes", {0, 0, 1, 1});
    CProbe No(Log, "no", {0, 0, 1, 1});
    CYesNoDialog Question({}, "Sure?", &Yes, 3, &No, 4);
    // Eight keys give six calls: the first three answer yes, the next three no, and 'x' and space
    // do nothing.
    for (int Key : {13, int('y'), int('Y'), 27, int('n'), int('N'), int('x'), 32}) Question.handleKey(Key);
    std::vector<std::string> Calls;
    for (const TProbeCall& Call : Log) Calls.push_back(Call.Name + " " + std::to_string(Call.Third));
    EXPECT_EQ(Calls, (std::vector<std::string>{"yes event 3", "yes event 3", "yes event 3", "no event 4", "no event 4",
                                               "no event 4"}));

    Log.clear();
    // The receiver for yes may be null; its keys then have no effect.
    CYesNoDialog NoYes({}, "Notice", nullptr, 0, &No, 4);
    NoYes.handleKey(13);
    NoYes.handleKey('y');
    EXPECT_TRUE(Log.empty());
}

TEST_F(GenericDialogsTest, EnterTextCallsOneCallbackOnceAndMayStayOpen) {
    enum Close { ENTER, ESCAPE, OTHER_EVENT, DELETED };
    const struct {
        const char* Name;
        Close How;
        std::vector<std::string> Calls;
    } Cases[] = {
        {"Enter", ENTER, {"ok ab"}},
        {"Escape", ESCAPE, {"cancel ab"}},
        {"another event", OTHER_EVENT, {}},
        {"deleted unanswered", DELETED, {"cancel ab"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        SetActionState(ACTIONSTATE_DIALOG);
        // Declared before the dialog, because the callbacks hold a reference to it and the
        // dialog's destructor may still call one.
        std::vector<std::string> Calls;
        auto Dialog = std::make_unique<CEnterTextDialog>("Enter", "Describe", TTextStyle{}, "Label:");
        // Returning true lets the dialog close.
        Dialog->setOkCallback([&Calls](const std::string& Text) {
            Calls.push_back("ok " + Text);
            return true;
        });
        Dialog->setCancelCallback([&Calls](const std::string& Text) {
            Calls.push_back("cancel " + Text);
            return true;
        });
        Dialog->handleKey('a');
        Dialog->handleKey('b');
        if (Case.How == ENTER) Dialog->handleKey(13);
        if (Case.How == ESCAPE) Dialog->handleKey(27);
        if (Case.How == OTHER_EVENT) Dialog->handleEvent(7);
        // Checked before the dialog is destroyed, so the unanswered one is still open here.
        EXPECT_EQ(GetActionState() == ACTIONSTATE_NONE, Case.How != DELETED);
        // Destruction counts as cancelling only while nothing has closed the dialog. After Enter,
        // Escape or another event it must add no second call.
        Dialog.reset();
        EXPECT_EQ(Calls, Case.Calls);
    }

    SetActionState(ACTIONSTATE_DIALOG);
    int Refusals = 0;
    CEnterTextDialog Refusing("Enter", "", TTextStyle{}, "");
    // The first Enter counts to 1 and is refused, the second counts to 2 and is accepted.
    Refusing.setOkCallback([&Refusals](const std::string&) { return ++Refusals > 1; });
    // Throws if Enter were ever to lead to the cancel callback.
    Refusing.setCancelCallback(
        [](const std::string&) -> bool { throw TMyException(__FILE__, __LINE__, "x", "", 0, "", 0, ""); });
    Refusing.handleKey('z');
    Refusing.handleKey(13);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG) << "a refusing callback keeps the dialog open";
    EXPECT_STREQ(Refusing.getInput()->getText(), "z");
    Refusing.handleKey(13);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(GenericDialogsTest, EnterTextLaysTheFieldBesideTheLabel) {
    CEnterTextDialog Plain("Enter", "", TTextStyle{}, "");
    EXPECT_EQ(Plain.getInput()->getRect(), (TRectangle{0, 1, 250, 16}));
    // The field starts at 1 and is 16 high, so the body ends at 17.
    EXPECT_EQ(Plain.getDialog()->getHeight(), 17);
    EXPECT_TRUE(Plain.getInput()->isFocused());
    EXPECT_EQ(Plain.getInput()->getMaxLength(), 8);

    CEnterTextDialog Labelled("Enter", "", TTextStyle{}, "Name:");
    EXPECT_GT(Labelled.getInput()->getRect().x, 8);
    // The label takes its room from the left, and the field's right edge stays at 250.
    EXPECT_EQ(Labelled.getInput()->getRect().x + Labelled.getInput()->getRect().width, 250);
}

TEST_F(GenericDialogsTest, AnUnansweredDialogDropsWhatItsCancelCallbackRaises) {
    auto Dialog = std::make_unique<CEnterTextDialog>("Enter", "", TTextStyle{}, "");
    Dialog->setCancelCallback(
        [](const std::string&) -> bool { throw TMyException(__FILE__, __LINE__, "x", "", 0, "", 0, ""); });
    // A destructor does not let exceptions out by default: one that escaped would end the program,
    // so the dialog has to catch it.
    EXPECT_NO_THROW(Dialog.reset());
}
}  // namespace
