/*
 * Edits the hotkey presets on a working copy that replaces the stored ones only when it is
 * applied. The constructor copies them into Presets, builds the controls and fills both lists;
 * after that SelectedName and CurrentHotkey pick the record that current() returns. A change in
 * either list runs through selectionChanged, which loads the newly selected record into the
 * controls. Ok and Select Object write the copy back through applyPresets, while Cancel drops it.
 * RememberedPreset and WaitingHotkey are static, so the next dialog can go on where one left off
 * to have an object picked.
 */
#include "dialogs/hotkey_options_dialog.h"

#include <cstring>
#include <memory>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/preset_listbox.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/checkbox.h"
#include "gui/edit.h"
#include "gui/frame_window.h"
#include "gui/listbox.h"
#include "gui/object_display.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {
constexpr TColor ACTIVE_PRESET_COLOR{176, 176, 255};
constexpr TColor AUTOMATIC_TEXT_COLOR{255, 255, 255};
constexpr TColor EQUIP_COLOR{192, 192, 0};
constexpr TColor ON_TARGET_COLOR{255, 176, 176};
constexpr TColor ON_YOURSELF_COLOR{176, 255, 176};
constexpr TColor CROSSHAIRS_COLOR{200, 125, 125};
constexpr TColor PLAIN_OBJECT_COLOR{176, 176, 255};

// The preset list ends the body exactly: 289 + 52 = 341.
constexpr int HOTKEY_OPTIONS_BODY_WIDTH = 251, HOTKEY_OPTIONS_BODY_HEIGHT = 341;
constexpr int HOTKEY_LIST_Y = 15, HOTKEY_LIST_HEIGHT = 118;
constexpr int TEXT_LABEL_Y = 138, HOTKEY_OPTIONS_EDIT_Y = 153, HOTKEY_OPTIONS_EDIT_HEIGHT = 16;
constexpr int HOTKEY_OPTIONS_CHECKBOX_Y = 174, HOTKEY_OPTIONS_CHECKBOX_HEIGHT = 22;
constexpr int OBJECT_LABEL_Y = 202, OBJECT_Y = 217, OBJECT_SIZE = 53;
constexpr int OBJECT_BUTTONS_X = 58, MODE_BUTTONS_X = 148, MODE_BUTTON_DISTANCE = 21;
constexpr int PRESET_LIST_Y = 289, PRESET_LIST_WIDTH = 139, PRESET_LIST_HEIGHT = 52;
constexpr int PRESET_BUTTONS_X = 144, PRESET_BUTTON_DISTANCE = 24;
// One less than HOTKEY_LENGTH, the same limit at which HotkeyLine cuts the text.
constexpr int EDIT_LENGTH = HOTKEY_LENGTH - 1;
constexpr int USE_WITH_FLAG = 7;
constexpr int HOTKEY_OPTIONS_PLAIN_KEY_BITS =
    0x1FF;  // the key without its modifiers  // object-type flag: the object is used on something

enum : int {
    HOTKEY_OPTIONS_EVENT_OK = 1,
    HOTKEY_OPTIONS_EVENT_CANCEL = 2,
    EVENT_SELECTION = 11,
    EVENT_SELECT_OBJECT = 34,
    EVENT_CLEAR_OBJECT = 35,
    EVENT_USE_ON_YOURSELF = 36,
    EVENT_USE_ON_TARGET = 37,
    EVENT_WITH_CROSSHAIRS = 38,
    EVENT_ADD = 49,
    EVENT_REMOVE = 50,
    EVENT_ACTIVATE = 51,
    HOTKEY_OPTIONS_EVENT_CLONE = 53,
    EVENT_EQUIP = 54,
};
// Indexes into ModeButtons, in the order in which the constructor creates them from its Modes
// table.
enum : int { BUTTON_YOURSELF, BUTTON_TARGET, BUTTON_CROSSHAIRS, BUTTON_EQUIP };

constexpr const char* ACTIVE_PRESET_REFUSAL =
    "The active hotkey preset cannot be removed! Activate another set before trying to remove it.";

// Types the data file does not know count as plain objects: a stored hotkey may outlive its type.
bool UsedWith(int ObjectType) { return IsObjectType(ObjectType) && GetObjectFlag(ObjectType, USE_WITH_FLAG); }

TTextStyle Colored(TColor Color) { return {LINE_STYLE.FontNumber, Color, LINE_STYLE.Alignment}; }

// Returns a heap copy with its terminator, so "Preset 1" takes 9 characters. The caller becomes
// the owner and passes it on in a control message.
char* NewTextFromString(const std::string& Text) {
    auto Copy = std::make_unique<char[]>(Text.size() + 1);
    std::memcpy(Copy.get(), Text.c_str(), Text.size() + 1);
    return Copy.release();
}
}  // namespace

std::string& CHotkeyOptionsDialog::RememberedPreset() {
    static std::string Name;
    return Name;
}

// The number of the hotkey that an object is being picked for, -1 before the first time. It has to
// outlive the dialog, which closes during the picking.
int& CHotkeyOptionsDialog::WaitingHotkey() {
    static int Number = -1;
    return Number;
}

std::string CHotkeyOptionsDialog::HotkeyLine(int Number, const THotkey& Hotkey, TTextStyle& Style) try {
    CHECK_AS(0 <= Number && Number < HOTKEYS, "In(Number,0,HOTKEYS-1)");
    std::string Text = Hotkey.Text.substr(0, HOTKEY_LENGTH - 1);
    Style = Hotkey.AutoSend ? Colored(AUTOMATIC_TEXT_COLOR) : LINE_STYLE;
    if (Hotkey.ObjectType != 0) {
        // Equip is tested first because it applies to both kinds of object, those used on
        // something and plain ones.
        if (Hotkey.UseMode == HOTKEY_EQUIP) {
            Text = "(equip object)", Style = Colored(EQUIP_COLOR);
        } else if (UsedWith(Hotkey.ObjectType)) {
            // A mode that is neither target nor yourself is shown as crosshairs.
            if (Hotkey.UseMode == HOTKEY_USE_ON_TARGET)
                Text = "(use object on target)", Style = Colored(ON_TARGET_COLOR);
            else if (Hotkey.UseMode == HOTKEY_USE_ON_YOURSELF)
                Text = "(use object on yourself)", Style = Colored(ON_YOURSELF_COLOR);
            else
                Text = "(use object with crosshairs)", Style = Colored(CROSSHAIRS_COLOR);
        } else {
            Text = "(use object)", Style = Colored(PLAIN_OBJECT_COLOR);
        }
    }
    // Twelve keys for each modifier: number 11 is F12, 12 is Shift+F1 (12 - 11) and 24 is
    // Control+F1 (24 - 23).
    if (Number < 12) return "F" + std::to_string(Number + 1) + ": " + Text;
    if (Number < 24) return "Shift+F" + std::to_string(Number - 11) + ": " + Text;
    return "Control+F" + std::to_string(Number - 23) + ": " + Text;
}
PASS_ON(Number)

CHotkeyOptionsDialog::CHotkeyOptionsDialog(int ObjectType, int ObjectData) {
    setSize(HOTKEY_OPTIONS_BODY_WIDTH, HOTKEY_OPTIONS_BODY_HEIGHT);
    Presets = CopyHotkeyPresets();
    ActiveName = GetActiveHotkeyPreset();
    Presets[ActiveName];  // the working presets always hold the active one

    appendChild(new CGUITextRectangle(LABEL_STYLE, "Available hotkeys:", 0, 0));
    HotkeyList = new CGUIListbox(0, HOTKEY_LIST_Y, HOTKEY_OPTIONS_BODY_WIDTH, HOTKEY_LIST_HEIGHT, this, EVENT_SELECTION,
                                 nullptr, 0, true);
    appendChild(HotkeyList);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Edit hotkey text:", 0, TEXT_LABEL_Y));
    Edit = new CGUIEdit(EDIT_LENGTH,
                        TRectangle{0, HOTKEY_OPTIONS_EDIT_Y, HOTKEY_OPTIONS_BODY_WIDTH, HOTKEY_OPTIONS_EDIT_HEIGHT});
    appendChild(Edit);
    SendAutomatically = new CGUICheckbox("Send automatically", nullptr, 0);
    appendChild(SendAutomatically);
    placeChildSized(SendAutomatically, 0, HOTKEY_OPTIONS_CHECKBOX_Y, HOTKEY_OPTIONS_BODY_WIDTH,
                    HOTKEY_OPTIONS_CHECKBOX_HEIGHT);
    SendAutomatically->setActive(false);

    appendChild(new CGUITextRectangle(LABEL_STYLE, "Edit hotkey object:", 0, OBJECT_LABEL_Y));
    ObjectDisplay = new CGUIObjectDisplay(TObject(), TColor{0, 0, 0});
    // Leaves 8 of the 53 for the frame, so the picture itself is 45 wide and high.
    ObjectDisplay->setSize(OBJECT_SIZE - 8, OBJECT_SIZE - 8);
    // The frame becomes the owner of the display; ObjectDisplay stays as a plain pointer for
    // setting the object.
    auto* ObjectFrame = new CGUIFrameWindow(std::unique_ptr<CGUIComponent>(ObjectDisplay));
    appendChild(ObjectFrame);
    placeChildSized(ObjectFrame, 0, OBJECT_Y, OBJECT_SIZE, OBJECT_SIZE);
    appendChild(new CGUITextButton("Select Object", 21, 22, nullptr, OBJECT_BUTTONS_X, OBJECT_Y, this,
                                   EVENT_SELECT_OBJECT));
    appendChild(new CGUITextButton("Clear Object", 21, 22, nullptr, OBJECT_BUTTONS_X, OBJECT_Y + 2 * 16, this,
                                   EVENT_CLEAR_OBJECT));
    const struct {
        const char* Caption;
        int Event;
    } Modes[] = {{"Use on yourself", EVENT_USE_ON_YOURSELF},
                 {"Use on target", EVENT_USE_ON_TARGET},
                 {"With crosshairs", EVENT_WITH_CROSSHAIRS},
                 {"Equip", EVENT_EQUIP}};
    for (int Number = 0; Number < 4; ++Number) {
        ModeButtons[Number] = new CGUITextButton(Modes[Number].Caption, 21, 22, nullptr, MODE_BUTTONS_X,
                                                 OBJECT_LABEL_Y + Number * MODE_BUTTON_DISTANCE, this,
                                                 Modes[Number].Event);
        ModeButtons[Number]->setRadioButtonGroup(&ModeGroup);
        // The buttons stay inactive until selectionChanged finds a hotkey with an object that they
        // apply to.
        ModeButtons[Number]->Active = false;
        appendChild(ModeButtons[Number]);
    }
    ModeGroup.Selected = nullptr;

    PresetList = new CGUIPresetListbox(this, 0, PRESET_LIST_Y, PRESET_LIST_WIDTH, PRESET_LIST_HEIGHT,
                                       EVENT_SELECTION);
    appendChild(PresetList);
    appendChild(new CGUIButton(178, 179, "Add a new hotkey preset", false, PRESET_BUTTONS_X, PRESET_LIST_Y, this,
                               EVENT_ADD));
    appendChild(new CGUIButton(176, 177, "Remove the selected hotkey preset (active preset cannot be removed)",
                               false, PRESET_BUTTONS_X + PRESET_BUTTON_DISTANCE, PRESET_LIST_Y, this,
                               EVENT_REMOVE));
    appendChild(new CGUITextButton("C", 27, 28, "Clone the selected hotkey preset", PRESET_BUTTONS_X,
                                   PRESET_LIST_Y + PRESET_BUTTON_DISTANCE, this, HOTKEY_OPTIONS_EVENT_CLONE));
    appendChild(new CGUITextButton("A", 27, 28, "Activate the selected hotkey preset",
                                   PRESET_BUTTONS_X + PRESET_BUTTON_DISTANCE, PRESET_LIST_Y + PRESET_BUTTON_DISTANCE,
                                   this, EVENT_ACTIVATE));

    fillPresetList();
    // Remembered before the first selectionChanged, which would otherwise take the line for a new
    // one and refill the hotkey list.
    SelectedPresetLine = PresetList->getSelectedLine();
    if (SelectedPresetLine >= 0) SelectedName = PresetList->getLineText(SelectedPresetLine);
    // Needs SelectedName from the line above, since the picked object is stored in that preset.
    // The result is the hotkey that received it, or -1.
    const int Received = fillHotkeyList(ObjectType, ObjectData);
    if (0 <= Received && Received < HOTKEYS) {
        HotkeyList->selectLine(Received);
        selectionChanged();
    } else {
        selectionChanged();
    }
}

CHotkeyOptionsDialog::~CHotkeyOptionsDialog() = default;

THotkey& CHotkeyOptionsDialog::current() try {
    CHECK_AS(0 <= CurrentHotkey && CurrentHotkey < HOTKEYS, "In(CurrentHotkey, 0, HOTKEYS - 1)");
    // The index operator would add a preset that does not exist, so SelectedName must always name
    // an entry of Presets; renamePreset keeps it so.
    return Presets[SelectedName][CurrentHotkey];
}
PASS_ON(CurrentHotkey)

void CHotkeyOptionsDialog::fillPresetList() {
    // The preset last selected wins over the active one, so that coming back from picking an
    // object shows the same preset.
    const std::string Wanted = !RememberedPreset().empty() ? RememberedPreset() : ActiveName;
    PresetList->clear();
    int Line = 0, Select = 0;
    for (const auto& [Name, Records] : Presets) {
        PresetList->addLine(Name.c_str(), Name == ActiveName ? Colored(ACTIVE_PRESET_COLOR) : LINE_STYLE);
        // Line counts along with the lines added, so Select is the list position of the wanted
        // name; a name that is not found leaves the first line selected.
        if (Name == Wanted) Select = Line;
        ++Line;
    }
    PresetList->selectLine(Select);
}

int CHotkeyOptionsDialog::fillHotkeyList(int ObjectType, int ObjectData) {
    HotkeyList->clear();
    int Received = -1;
    for (int Number = 0; Number < HOTKEYS; ++Number) {
        // Only a positive type delivers an object. Refills call this with 0, so they never
        // overwrite the waiting hotkey again.
        if (Number == WaitingHotkey() && ObjectType > 0) {
            THotkey& Hotkey = Presets[SelectedName][Number];
            // The data value is kept for liquid containers alone and is 0 for other types. The
            // type is checked first, as its flag is read only for a known one.
            const int Data = IsObjectType(ObjectType) && GetObjectFlag(ObjectType, LIQUIDCONTAINER) ? ObjectData : 0;
            // An object replaces the text and its automatic sending, while the mode chosen before
            // is kept.
            Hotkey.set("", false, ObjectType, Data, Hotkey.UseMode);
            Received = Number;
        }
        // formatLine sets a line that is already there, so an empty one is added first.
        HotkeyList->addLine("", LINE_STYLE);
        formatLine(Number);
    }
    return Received;
}

void CHotkeyOptionsDialog::formatLine(int Number) {
    TTextStyle Style;
    const std::string Line = HotkeyLine(Number, Presets[SelectedName][Number], Style);
    HotkeyList->setLine(Number, Line.c_str(), Style);
}

void CHotkeyOptionsDialog::storeSendAutomatically() {
    // The checkbox is copied on demand, not when it is clicked, so this must run before current()
    // moves to another record.
    if (CurrentHotkey >= 0) current().AutoSend = SendAutomatically->isChecked();
}

void CHotkeyOptionsDialog::selectionChanged() {
    const int PresetLine = PresetList->getSelectedLine();
    if (PresetLine != SelectedPresetLine) {
        SelectedPresetLine = PresetLine;
        // SelectedName changes here, so from now on current() would look into the new preset.
        if (PresetLine >= 0) RememberedPreset() = SelectedName = PresetList->getLineText(PresetLine);
        fillHotkeyList(0, 0);
        // Keeps storeSendAutomatically below from writing the old preset's checkbox into the same
        // hotkey of the new preset.
        CurrentHotkey = -1;
    }
    storeSendAutomatically();
    CurrentHotkey = HotkeyList->getSelectedLine();
    // The controls are reset to the state without an object first; the branches below only switch
    // on what applies.
    for (CGUITextButton* Button : ModeButtons) Button->Active = false;
    ModeGroup.Selected = nullptr;
    SendAutomatically->setChecked(false);
    SendAutomatically->setActive(false);
    if (CurrentHotkey < 0) {
        Edit->setFocused(true);
        ObjectDisplay->setObject(TObject());
        return;
    }
    const THotkey& Hotkey = current();
    Edit->setText(Hotkey.Text.c_str());
    if (Hotkey.ObjectType != 0) {
        // A hotkey holds an object or a text, so the field gives up the focus and handleKey
        // ignores typing.
        Edit->setFocused(false);
        ObjectDisplay->setObject(TObject(Hotkey.ObjectType, Hotkey.ObjectData));
        if (UsedWith(Hotkey.ObjectType)) {
            for (CGUITextButton* Button : ModeButtons) Button->Active = true;
            // Indexed by UseMode, so the order must follow the values of the HOTKEY_ modes: mode 0
            // presses the crosshairs button. The range test covers a stored value outside the
            // table.
            const int Pressed[] = {BUTTON_CROSSHAIRS, BUTTON_TARGET, BUTTON_YOURSELF, BUTTON_EQUIP};
            if (0 <= Hotkey.UseMode && Hotkey.UseMode <= HOTKEY_EQUIP)
                ModeGroup.Selected = ModeButtons[Pressed[Hotkey.UseMode]];
        } else {
            // An object that is not used on something has no target to choose, so Equip is the
            // only mode on offer.
            ModeButtons[BUTTON_EQUIP]->Active = true;
            if (Hotkey.UseMode == HOTKEY_EQUIP) ModeGroup.Selected = ModeButtons[BUTTON_EQUIP];
        }
    } else {
        Edit->setFocused(true);
        // An empty text cannot be sent automatically, so the box is neither checked nor active for
        // it.
        SendAutomatically->setChecked(Hotkey.AutoSend && !Hotkey.Text.empty());
        SendAutomatically->setActive(!Hotkey.Text.empty());
        ObjectDisplay->setObject(TObject());
    }
}

bool CHotkeyOptionsDialog::renamePreset(const std::string& OldName, const std::string& NewName) {
    // Refuses an empty name, one already taken and an unknown old one. Renaming to the same name
    // is refused too, as that name is taken.
    if (NewName.empty() || Presets.count(NewName) != 0 || Presets.count(OldName) == 0) return false;
    Presets[NewName] = Presets[OldName];
    Presets.erase(OldName);
    // The active, remembered and selected names are stored apart from Presets and have to follow,
    // or they would point at the erased entry.
    if (ActiveName == OldName) ActiveName = NewName;
    if (RememberedPreset() == OldName) RememberedPreset() = NewName;
    if (SelectedName == OldName) SelectedName = NewName;
    return true;
}

void CHotkeyOptionsDialog::applyPresets() {
    // Removes stored presets that the copy no longer has. A rename from "A" to "B" arrives here as
    // well: "A" is removed, and "B" is written in full below.
    for (const std::string& Name : GetHotkeyPresetNames())
        if (Presets.count(Name) == 0) RemoveHotkeyPreset(Name);
    for (const auto& [Name, Records] : Presets)
        for (int Number = 0; Number < HOTKEYS; ++Number) {
            const THotkey& Record = Records[Number];
            GetHotkey(Name, Number)
                .set(Record.Text.c_str(), Record.AutoSend, Record.ObjectType, Record.ObjectData, Record.UseMode);
        }
    // Comes last, so the preset that is switched to already holds the edited records.
    SwitchHotkeyPreset(ActiveName, false);
}

void CHotkeyOptionsDialog::close() { SetActionState(ACTIONSTATE_NONE); }

void CHotkeyOptionsDialog::ok() {
    // With the name forgotten, the next dialog opens on the active preset.
    RememberedPreset().clear();
    storeSendAutomatically();
    applyPresets();
    close();
}

bool CHotkeyOptionsDialog::handleLeftButtonUp(int x, int y, int Flags) {
    // Notes which child the button was released on, before the composite passes the event on. It
    // need not be a list: handleKey only asks whether it is PresetList.
    for (CGUIComponent* Child = getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (isPointInChild(x, y, Child)) {
            FocusedList = Child;
            break;
        }
    const bool Handled = CGUIComposite::handleLeftButtonUp(x, y, Flags);
    if (CurrentHotkey >= 0) {
        // The click may have toggled the checkbox or pressed a mode button, so the record is
        // updated first and its line is then written from it.
        storeSendAutomatically();
        formatLine(CurrentHotkey);
    }
    return Handled;
}

void CHotkeyOptionsDialog::handleKey(int Key) {
    const int Plain = Key & HOTKEY_OPTIONS_PLAIN_KEY_BITS;
    // The arrows move the preset list when it was clicked last, and the hotkey list in all other
    // cases.
    if (Plain == KEY_UP || Plain == KEY_DOWN) {
        (FocusedList == PresetList ? static_cast<CGUIListbox*>(PresetList) : HotkeyList)->handleKey(Key);
        return;
    }
    if (FocusedList == PresetList) {
        PresetList->handleKey(Key);
        return;
    }
    // Typing needs a selected hotkey without an object.
    if (CurrentHotkey < 0 || current().ObjectType != 0) return;
    Edit->handleKey(Key);
    THotkey& Hotkey = current();
    // The record follows each key press, so the text needs no separate saving step on Ok.
    Hotkey.Text = Edit->getText();
    SendAutomatically->setActive(!Hotkey.Text.empty());
    // Deleting the last character also ends automatic sending, in the record as well as in the
    // box.
    if (Hotkey.Text.empty()) {
        Hotkey.AutoSend = false;
        SendAutomatically->setChecked(false);
    }
    formatLine(CurrentHotkey);
}

void CHotkeyOptionsDialog::handleEvent(int Event) try {
    const bool Selected = CurrentHotkey >= 0;
    switch (Event) {
        case EVENT_SELECTION:
            selectionChanged();
            break;
        case EVENT_USE_ON_YOURSELF:
        case EVENT_USE_ON_TARGET:
        case EVENT_WITH_CROSSHAIRS:
            if (Selected)
                current().UseMode = Event == EVENT_USE_ON_YOURSELF  ? HOTKEY_USE_ON_YOURSELF
                                    : Event == EVENT_USE_ON_TARGET ? HOTKEY_USE_ON_TARGET
                                                                   : HOTKEY_USE_WITH_CROSSHAIRS;
            break;
        case EVENT_EQUIP:
            if (Selected) {
                THotkey& Hotkey = current();
                // For a plain object Equip works as a switch: a second press turns it off, and the
                // line reads "(use object)" again. Objects used on something leave Equip through
                // one of the other three buttons.
                if (Hotkey.UseMode == HOTKEY_EQUIP && !UsedWith(Hotkey.ObjectType)) {
                    Hotkey.UseMode = HOTKEY_USE_ON_YOURSELF;
                    ModeGroup.Selected = nullptr;
                } else {
                    Hotkey.UseMode = HOTKEY_EQUIP;
                }
            }
            break;
        case EVENT_SELECT_OBJECT:
            if (Selected) {
                storeSendAutomatically();
                // The next dialog copies the stored presets again, so edits not applied here would
                // be lost. RememberedPreset is kept, unlike in ok(), so the same preset is shown
                // afterwards.
                applyPresets();
                GetControlMessageQueue().clear();
                // Tells the next dialog which hotkey gets the object that is picked.
                WaitingHotkey() = CurrentHotkey;
                SetActionState(ACTIONSTATE_HOTKEY_OBJECT);
            }
            break;
        case EVENT_CLEAR_OBJECT:
            if (Selected && current().ObjectType != 0) {
                current().set("", false, 0, 0, 0);
                formatLine(CurrentHotkey);
                // Loads the emptied record, which gives the text field its focus back and disables
                // the mode buttons.
                selectionChanged();
            }
            break;
        case EVENT_ADD: {
            // Takes the lowest free number: with "Preset 1" and "Preset 3" present the new one is
            // "Preset 2".
            int Number = 1;
            while (Presets.count("Preset " + std::to_string(Number)) != 0) ++Number;
            Presets["Preset " + std::to_string(Number)] = THotkeyPreset();
            // Shows the new name, but the selection goes to the remembered or active preset, not
            // to the new one.
            fillPresetList();
            break;
        }
        case EVENT_REMOVE:
            if (SelectedName == ActiveName) {
                SetStatusMessage(ACTIVE_PRESET_REFUSAL);
            } else if (Presets.count(SelectedName) != 0) {
                // Copied before Ok closes the dialog, so the message below does not depend on the
                // member.
                const std::string Name = SelectedName;
                handleEvent(HOTKEY_OPTIONS_EVENT_OK);
                // Messages posted to the front are handled in reverse, so the warning comes before
                // the hotkey options return.
                PostControlMessageFront(HOTKEY_OPTIONS, 0, 0);
                PostControlMessageFront(WARNING, NewTextFromString(Name), 0);
            }
            break;
        case EVENT_ACTIVATE:
            if (SelectedName != ActiveName && Presets.count(SelectedName) != 0) {
                // Changes only the working copy; the game switches presets when applyPresets runs.
                // The list is refilled to move the colour of the active line.
                ActiveName = SelectedName;
                fillPresetList();
            }
            break;
        case HOTKEY_OPTIONS_EVENT_CLONE: {
            const std::string Name = SelectedName;
            handleEvent(HOTKEY_OPTIONS_EVENT_OK);
            PostControlMessageFront(HOTKEY_OPTIONS, 0, 0);
            // As with removing, the message posted last comes first, so the cloning is done before
            // this dialog opens again.
            PostControlMessageFront(CLONE_HOTKEY_PRESET, NewTextFromString(Name), 0);
            break;
        }
        case HOTKEY_OPTIONS_EVENT_OK:
            // While a preset's name is being edited, Ok only confirms the name and the dialog
            // stays open.
            if (PresetList->isEditing()) {
                PresetList->handleKey(KEY_ENTER);
                break;
            }
            ok();
            // Saves at once when another message than OPTIONS is next. The size is tested first,
            // so an empty queue is never peeked at.
            if (GetControlMessageQueue().size() > 0 && PeekControlMessage().Type != OPTIONS) WriteConfiguration();
            break;
        case HOTKEY_OPTIONS_EVENT_CANCEL:
            // Cancel is ignored while a name is being edited, so the working copy is not dropped
            // in the middle of it.
            if (PresetList->isEditing()) break;
            RememberedPreset().clear();
            close();
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)
