/*
 * Exercises the hotkey editor together with the remove warning and the clone prompt that it opens
 * through the control queue. The editor works on a copy of the presets, so the tests compare its
 * lists with the stored hotkeys before and after Ok or Cancel. The fixture writes a tiny object
 * type file, because the text and the available modes of a hotkey depend on the kind of its
 * object. The remembered preset and the waiting hotkey outlive each dialog, so they are reset
 * around every test.
 */
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/hotkeys.h"
#include "chat/status_line.h"
#include "dialogs/clone_hotkey_preset_dialog.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/hotkey_options_dialog.h"
#include "dialogs/preset_listbox.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "gui/checkbox.h"
#include "gui/edit.h"
#include "gui/text_button.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/world/map_fixture.h"

namespace {
// The three object types of the file written in SetUp. They are numbered from 100 in the order of
// the entries there, and PLAIN, the last one, is also the highest number given in its header.
enum : int { USED_WITH = 100, LIQUID = 101, PLAIN = 102 };

// Editor points into the dialog opened last and is only valid while the test still holds that
// dialog.
class HotkeyOptionsTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        // Puts the program's paths into a temporary folder, so that whatever a test saves does not
        // touch real files.
        InitPaths(Folder.path());
        TObjectTypeFileWriter File;
        File.quad(0x12345678);
        File.word(PLAIN);
        File.word(1), File.word(1), File.word(1);  // an outfit, an effect, a missile
        // Written in the order USED_WITH, LIQUID, PLAIN. Changing the order would give the numbers
        // 100 to 102 to other kinds and break the expected texts.
        for (const TTestType& Kind : std::vector<TTestType>{{{7}}, {{LIQUIDCONTAINER}}, {{}}}) File.entry(Kind);
        File.byte(FLAGS), File.byte(0);
        File.entry({}), File.entry({});
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before it is loaded. Binary mode keeps the bytes from being translated as text.
        std::ofstream(Folder.file("types.dat"), std::ios::binary)
            .write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
        LoadObjectTypes(Folder.file("types.dat").c_str());
        ClearHotkeys();
        GetControlMessageQueue().clear();
        // Both functions hand out a reference to state shared by all editors. Left alone, a preset
        // or hotkey from an earlier test would decide what the next editor selects; -1 means that
        // no hotkey is waiting.
        CHotkeyOptionsDialog::RememberedPreset().clear();
        CHotkeyOptionsDialog::WaitingHotkey() = -1;
        SetStatusMessage(nullptr);
    }
    void TearDown() override {
        GetControlMessageQueue().clear();
        ClearHotkeys();
        CHotkeyOptionsDialog::RememberedPreset().clear();
        CHotkeyOptionsDialog::WaitingHotkey() = -1;
        DialogScene::TearDown();
    }

    // Data1 and Data2 carry what the queue would deliver: object type and data for the editor, or
    // the preset name for the warning and the clone prompt.
    std::unique_ptr<CGUIModalDialog> open(int Type = HOTKEY_OPTIONS, TDataWord Data1 = 0, TDataWord Data2 = 0) {
        SetActionState(ACTIONSTATE_DIALOG);
        CMessageQueue::TMessageData Message{Type, Data1, Data2};
        auto Dialog = std::unique_ptr<CGUIModalDialog>(DialogFactory::createDialog({&Message}));
        // Null when the dialog is not the editor, as with the warning and the clone prompt. After
        // opening one of those, a test has to call open() for the editor again before it uses
        // Editor.
        Editor = dynamic_cast<CHotkeyOptionsDialog*>(Dialog->getDialog());
        return Dialog;
    }
    std::vector<std::string> presetLines() const {
        std::vector<std::string> Lines;
        for (int Line = 0; Line < Editor->getPresetList()->getNumberOfLines(); ++Line)
            Lines.push_back(Editor->getPresetList()->getLineText(Line));
        return Lines;
    }
    // Selects by name, because line numbers shift as presets are added. An unknown name leaves the
    // selection as it was. Event 11 then tells the editor about the change, as selecting a line in
    // code is not enough.
    void selectPreset(const std::string& Name) {
        for (int Line = 0; Line < Editor->getPresetList()->getNumberOfLines(); ++Line)
            if (Editor->getPresetList()->getLineText(Line) == Name) Editor->getPresetList()->selectLine(Line);
        Editor->handleEvent(11);
    }
    // The line number equals the hotkey number: 0 is F1, 13 is Shift+F2.
    void selectHotkey(int Number) {
        Editor->getHotkeyList()->selectLine(Number);
        Editor->handleEvent(11);
    }
    // Drains the queue, releasing the data of each message, so a second call in a row returns
    // nothing.
    static std::vector<int> queued() {
        std::vector<int> Types;
        while (GetControlMessageQueue().size() > 0) {
            CMessageQueue::TMessageData Message = GetControlMessageQueue().pop();
            Types.push_back(Message.Type);
            Message.freeData();
        }
        return Types;
    }

    TTemporaryFolder Folder;
    CHotkeyOptionsDialog* Editor = nullptr;
};

// Checks text and colour of a line without opening a dialog. The numbers run in three groups of
// twelve: 35 is 2 * 12 + 11, hence Control and the twelfth key. The last number of a hotkey is its
// mode, and mode 3 reads as equip for either kind of object. Modes 0 to 2 are told apart only for
// an object that is used with something; other objects just read "(use object)".
TEST_F(HotkeyOptionsTest, LinesNameTheKeyAndDescribeTheObject) {
    const struct {
        int Number;
        THotkey Hotkey;
        std::string Line;
        TColor Color;
    } Cases[] = {
        {0, THotkey("heal me", false, 0, 0), "F1: heal me", {176, 176, 176}},
        {11, THotkey("hi", true, 0, 0), "F12: hi", {255, 255, 255}},
        {12, THotkey("", false, 0, 0), "Shift+F1: ", {176, 176, 176}},
        {35, THotkey("", false, 0, 0), "Control+F12: ", {176, 176, 176}},
        {1, THotkey("", false, PLAIN, 3), "F2: (equip object)", {192, 192, 0}},
        {2, THotkey("", false, USED_WITH, 3), "F3: (equip object)", {192, 192, 0}},
        {3, THotkey("", false, USED_WITH, 1), "F4: (use object on target)", {255, 176, 176}},
        {4, THotkey("", false, USED_WITH, 2), "F5: (use object on yourself)", {176, 255, 176}},
        {5, THotkey("", false, USED_WITH, 0), "F6: (use object with crosshairs)", {200, 125, 125}},
        {6, THotkey("", false, PLAIN, 2), "F7: (use object)", {176, 176, 255}},
        {7, THotkey("", false, 5000, 1), "F8: (use object)", {176, 176, 255}},  // a type the data lacks
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Line);
        // A new style for each case, so a colour left over from the previous one cannot make the
        // check pass.
        TTextStyle Style;
        EXPECT_EQ(CHotkeyOptionsDialog::HotkeyLine(Case.Number, Case.Hotkey, Style), Case.Line);
        EXPECT_EQ(Style.Color, Case.Color);
    }
    TTextStyle Style;
    // 35 is the last valid number, and 36 throws instead of naming a key that does not exist.
    EXPECT_THROW(CHotkeyOptionsDialog::HotkeyLine(36, THotkey(), Style), TMyException);
}

// Adds a preset, is refused the removal of the active one, then removes another by way of the
// warning.
TEST_F(HotkeyOptionsTest, AddFillsTheFirstGapAndRemoveRefusesTheActivePreset) {
    // The returned hotkey is not used: asking for one is enough to create its preset. Leaving out
    // "Preset 2" makes the gap that Add has to fill.
    GetHotkey("Preset 1", 0);
    GetHotkey("Preset 3", 0);
    auto Dialog = open();
    EXPECT_STREQ(Dialog->getCaption(), "Hotkey Options");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok"}));
    EXPECT_EQ(presetLines(), (std::vector<std::string>{"Default", "Preset 1", "Preset 3"}));
    EXPECT_EQ(Editor->getPresetList()->getSelectedLine(), 0);
    EXPECT_EQ(Editor->getPresetList()->getLine(0).getTextStyle().Color, (TColor{176, 176, 255}));
    // Event 49 is Add. The numbers 1 and 3 are taken, so the new preset gets 2 and appears between
    // them, not at the end.
    Editor->handleEvent(49);
    EXPECT_EQ(presetLines(), (std::vector<std::string>{"Default", "Preset 1", "Preset 2", "Preset 3"}));

    // Event 50 is Remove. The selection is still on Default, the active preset, so the editor
    // stays open and posts nothing.
    Editor->handleEvent(50);
    EXPECT_STREQ(GetStatusMessage(),
                 "The active hotkey preset cannot be removed! Activate another set before trying to remove it.");
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_TRUE(queued().empty());

    // Another preset is asked for; the question comes first and the editor after it, before the waiting menu.
    PostControlMessage(OPTIONS, 0, 0);
    selectPreset("Preset 1");
    Editor->handleEvent(50);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    // The three are the warning, the editor to return to, and the OPTIONS message that was already
    // waiting.
    ASSERT_EQ(GetControlMessageQueue().size(), 3);
    EXPECT_EQ(PeekControlMessage().Type, WARNING);
    EXPECT_STREQ(PeekControlMessage().Data1.pointer<const char>(), "Preset 1");
    CMessageQueue::TMessageData Question = GetControlMessageQueue().pop();
    auto Warning = open(WARNING, Question.Data1);
    // The warning was built from this message, but the name is released before the question is
    // answered. The dialog therefore needs a copy of its own by the time 'y' removes the preset.
    Question.freeData();
    EXPECT_EQ(buttonTexts(*Warning), (std::vector<std::string>{"No", "Yes"}));
    Warning->handleKey('y');
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    // "Preset 2" was only added inside the editor and is stored all the same: leaving for the
    // question keeps the edits made so far.
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Default", "Preset 2", "Preset 3"}));
    EXPECT_EQ(queued(), (std::vector<int>{HOTKEY_OPTIONS, OPTIONS}));
}

// Renames in place, first with names that have to be refused and then with a valid one that only
// Ok makes permanent.
TEST_F(HotkeyOptionsTest, RenameKeepsTheOldNameForAnEmptyOrTakenNameAndOkStoresTheNewOne) {
    GetHotkey("Default", 0) = THotkey("heal me", false, 0, 0);
    GetHotkey("Other", 0);
    auto Dialog = open();
    CGUIPresetListbox* List = Editor->getPresetList();
    // The third name is the preset's own, which must neither count as a clash nor change the list.
    for (const char* Name : {"", "Other", "Default"}) {
        SCOPED_TRACE(Name);
        List->selectLine(0);
        List->beginEdit();
        List->getEdit()->setText(Name);
        List->endEdit();
        EXPECT_EQ(presetLines(), (std::vector<std::string>{"Default", "Other"}));
    }
    List->selectLine(0);
    List->beginEdit();
    List->getEdit()->setText("Main");
    // Ok while renaming ends the rename and stays open; Cancel then does nothing.
    Editor->handleEvent(1);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_EQ(List->getLineText(0), "Main");
    // The first Ok was used up by the rename, so it takes a second one to store the presets and
    // close.
    Editor->handleEvent(1);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Main", "Other"}));
    // The renamed preset was the active one, so the active name has to move along, and its hotkeys
    // with it.
    EXPECT_EQ(GetActiveHotkeyPreset(), "Main");
    EXPECT_EQ(GetHotkey("Main", 0).Text, "heal me");
}

// Edits a text hotkey and an object hotkey in the same preset, and compares the working copy with
// the stored one after each way of leaving.
TEST_F(HotkeyOptionsTest, TextsAndObjectsAreEditedOnTheCopyUntilOk) {
    // Number 13 is Shift+F2, holding a plain object in mode 3, equip.
    GetHotkey("Default", 13) = THotkey("", false, PLAIN, 3);
    auto Dialog = open();
    selectHotkey(0);
    for (int Key : {'h', 'i'}) Editor->handleKey(Key);
    EXPECT_EQ(Editor->getHotkeyList()->getLineText(0), "F1: hi");
    EXPECT_TRUE(Editor->getSendAutomatically()->isActive());
    Editor->getSendAutomatically()->setChecked(true);
    // Two backspaces for the two letters of "hi". With no text left there is nothing to send, so
    // the tick set above must not survive either.
    Editor->handleKey(8), Editor->handleKey(8);  // the last character gone clears and disables the box
    EXPECT_FALSE(Editor->getSendAutomatically()->isActive());
    EXPECT_FALSE(Editor->getSendAutomatically()->isChecked());
    Editor->handleKey('x');
    EXPECT_TRUE(GetHotkey("Default", 0).Text.empty());  // only the copy so far

    // An object hotkey ignores typing; Equip on a plain object toggles off.
    selectHotkey(13);
    // The mode buttons are numbered like the stored modes. Button 0, the crosshairs, is inactive
    // because a plain object is not used on a target.
    EXPECT_EQ(Editor->getPressedModeButton(), Editor->getModeButton(3));
    EXPECT_FALSE(Editor->getModeButton(0)->Active);
    Editor->handleKey('q');
    EXPECT_EQ(Editor->getHotkeyList()->getLineText(13), "Shift+F2: (equip object)");
    // Event 54 is Equip. Pressed a second time it leaves a plain object with no mode button down.
    Editor->handleEvent(54);
    EXPECT_EQ(Editor->getPressedModeButton(), nullptr);
    // Event 35 takes the object away, so the line goes back to the bare key name.
    Editor->handleEvent(35);
    EXPECT_EQ(Editor->getHotkeyList()->getLineText(13), "Shift+F2: ");

    // Cancel drops the copy; Ok applies it.
    Editor->handleEvent(2);
    // The 'x' typed earlier and the removed object both existed in the copy only, so after Cancel
    // (2) the stored hotkeys are as they were.
    EXPECT_TRUE(GetHotkey("Default", 0).Text.empty());
    EXPECT_EQ(GetHotkey("Default", 13).ObjectType, PLAIN);
    Dialog = open();
    selectHotkey(0);
    Editor->handleKey('x');
    Editor->handleEvent(1);
    EXPECT_EQ(GetHotkey("Default", 0).Text, "x");
}

// Leaves the editor to pick an object in the game and returns with it twice, once with a liquid
// container and once with a plain object.
TEST_F(HotkeyOptionsTest, SelectObjectWaitsAndThePickedObjectComesBackWithItsLiquidOnly) {
    PostControlMessage(OPTIONS, 0, 0);
    auto Dialog = open();
    selectHotkey(5);
    // Event 34 starts the picking. The check below also shows that the OPTIONS message posted
    // before is no longer in the queue.
    Editor->handleEvent(34);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_HOTKEY_OBJECT);
    EXPECT_TRUE(queued().empty());
    // Both objects arrive with data 7. The liquid container keeps the 7; for the plain object it
    // means nothing and 0 is stored.
    for (const auto& [Type, Data, Stored] : {std::tuple{LIQUID, 7, 7}, std::tuple{PLAIN, 7, 0}}) {
        Dialog = open(HOTKEY_OPTIONS, Type, Data);
        // Nothing selects a hotkey in this loop: number 5 was remembered when the picking began,
        // and the second pass still finds it.
        EXPECT_EQ(Editor->getSelectedHotkey(), 5);
        // Refers into the working copy of this dialog, so it must not be used after the next
        // open().
        const THotkey& Hotkey = Editor->getWorkingPresets().at("Default")[5];
        EXPECT_EQ(Hotkey.ObjectType, Type);
        EXPECT_EQ(Hotkey.ObjectData, Stored);
        // Ok with an empty queue leaves the file alone; the menu writes it later.
        Editor->handleEvent(1);
    }
    // Each pass ended with Ok, so the object of the second one is what remains stored.
    EXPECT_EQ(GetHotkey("Default", 5).ObjectType, PLAIN);
}

// Answers the clone prompt with an empty name, a taken one and a new one. Each answer closes the
// prompt, but only the new name creates a preset.
TEST_F(HotkeyOptionsTest, CloneStoresTheCopyUnderANewNameOnly) {
    GetHotkey("Default", 2) = THotkey("light", true, 0, 0);
    auto Dialog = open();
    // Event 53 is Clone. It closes the editor and queues the prompt first.
    Editor->handleEvent(53);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    ASSERT_EQ(PeekControlMessage().Type, CLONE_HOTKEY_PRESET);
    // Taken out of the queue once and used for all three prompts, so its data may only be released
    // after the loop.
    CMessageQueue::TMessageData Message = GetControlMessageQueue().pop();
    for (const char* Name : {"", "Default", "Copy"}) {
        SCOPED_TRACE(Name);
        auto Prompt = open(CLONE_HOTKEY_PRESET, Message.Data1);
        EXPECT_EQ(buttonTexts(*Prompt), (std::vector<std::string>{"Cancel", "Clone"}));
        auto* Body = dynamic_cast<CCloneHotkeyPresetDialog*>(Prompt->getDialog());
        Body->getEdit()->setText(Name);
        Prompt->handleKey(13);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
    Message.freeData();
    EXPECT_EQ(GetHotkeyPresetNames(), (std::vector<std::string>{"Copy", "Default"}));
    EXPECT_EQ(GetHotkey("Copy", 2).Text, "light");
    EXPECT_TRUE(GetHotkey("Copy", 2).AutoSend);
    // One request for the editor is left after three prompts, so it is not queued once per answer.
    EXPECT_EQ(queued(), std::vector<int>{HOTKEY_OPTIONS});
}
}  // namespace
