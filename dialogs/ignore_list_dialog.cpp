/*
 * Lets the player edit two name lists, where line i of a list box and entry i of that side's
 * Entries stand for the same name. The line text leads for the name, the entry for its permanent
 * flag, and names are copied into entries when a line is added, deleted or re-ticked. A click goes
 * to the base class first; a difference between tick box and selected entry afterwards counts as
 * the player's change. Ok ends open edits, then rebuilds the chat lists from the lines, while
 * other closing events leave them as they were.
 */
#include "dialogs/ignore_list_dialog.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "appstate/action_state.h"
#include "chat/ignore_list.h"
#include "chat/talk_mode.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int IGNORE_LIST_BODY_WIDTH = 498, IGNORE_LIST_BODY_HEIGHT = 272;
// The white side starts at 256 and is 242 wide, so it ends at 498, exactly the body width; the
// ignore side ends at 242, which leaves a gap of 14 between them. A change to one of these numbers
// has to be balanced in the others.
constexpr int SIDE_WIDTH = 242, WHITE_SIDE_X = 256;
constexpr int IGNORE_LIST_BOX_HEIGHT = 22, IGNORE_LIST_LABEL_HEIGHT = 14, IGNORE_LIST_BUTTON_GAP = 4;
constexpr int SWITCH_Y = 0, IGNORE_LIST_LABEL_Y = 26, IGNORE_LIST_LIST_Y = 42, IGNORE_LIST_LIST_HEIGHT = 104,
              PERMANENT_Y = 152;
constexpr int SETTINGS_LABEL_Y = 184, FIRST_SETTING_Y = 202, SECOND_SETTING_Y = 228;

constexpr TTextStyle PLAIN_STYLE{4, TEXT_COLOR, LEFT_ALIGN};
constexpr TTextStyle IGNORED_STYLE{4, {248, 96, 96}, LEFT_ALIGN};
constexpr TTextStyle ALLOWED_STYLE{4, {96, 248, 96}, LEFT_ALIGN};

// The colour marks permanence, not the list alone: a temporary name looks the same on both sides,
// and a permanent one turns green on the white list and red on the ignore list.
const TTextStyle& LineStyle(bool IsWhiteList, bool Permanent) {
    if (!Permanent) return PLAIN_STYLE;
    return IsWhiteList ? ALLOWED_STYLE : IGNORED_STYLE;
}

void SetEntry(TIgnoreListEntry& Entry, const std::string& Name, bool Permanent) {
    CopyBounded(Entry.Name, Name.c_str(), TIgnoreListEntry::NAME_SIZE);
    Entry.Permanent = Permanent;
}

// Sorted without regard to case.
std::vector<std::string> SortedNames(std::vector<std::string> Names) {
    // Names that differ only in case compare as equal, and the stable sort leaves those in the
    // order they came in.
    std::stable_sort(Names.begin(), Names.end(), [](const std::string& A, const std::string& B) {
        return CompareNoCase(A.c_str(), B.c_str(), -1) < 0;
    });
    return Names;
}

// A line's text as an entry keeps it.
std::string EntryName(CGUIListbox& List, int Line) {
    // Cuts at 29 characters, the room an entry has beside its terminator, so a 35-character line
    // gives its first 29. Saving and re-ticking both read names through here and therefore agree
    // on the same cut.
    return List.getLineText(Line).substr(0, TIgnoreListEntry::NAME_SIZE - 1);
}
}  // namespace

CIgnoreListDialog::CIgnoreListDialog() {
    setSize(IGNORE_LIST_BODY_WIDTH, IGNORE_LIST_BODY_HEIGHT);
    White.IsWhiteList = true;
    // Both sides are built before either is filled, because a selection event makes
    // showPermanentFlags read both list boxes.
    buildSide(Ignore, 0, "Activate Ignore List", "Characters you wish to ignore:", EVENT_IGNORE_ADD,
              EVENT_IGNORE_DELETE, "Ignore Permanently", "Global settings for ignoring messages:");
    buildSide(White, WHITE_SIDE_X, "Activate White List", "Characters you allow to message you:", EVENT_WHITE_ADD,
              EVENT_WHITE_DELETE, "Allow Permanently", "Global settings for allowing messages:");
    Yelling = new CGUICheckbox("Ignore Yelling", nullptr, 0);
    appendChild(Yelling);
    placeChildSized(Yelling, 0, FIRST_SETTING_Y, SIDE_WIDTH, IGNORE_LIST_BOX_HEIGHT);
    Private = new CGUICheckbox("Ignore Private Messages", nullptr, 0);
    appendChild(Private);
    placeChildSized(Private, 0, SECOND_SETTING_Y, SIDE_WIDTH, IGNORE_LIST_BOX_HEIGHT);
    VIPs = new CGUICheckbox("Allow VIPs to message you", nullptr, 0);
    appendChild(VIPs);
    placeChildSized(VIPs, WHITE_SIDE_X, FIRST_SETTING_Y, SIDE_WIDTH, IGNORE_LIST_BOX_HEIGHT);

    Ignore.Switch->setChecked(IgnoreListActive);
    White.Switch->setChecked(WhiteListActive);
    Yelling->setChecked(IsModeIgnored(TALK_YELL));
    Private->setChecked(IsModeIgnored(TALK_PRIVATE_MESSAGE));
    VIPs->setChecked(AllowVIPs);
    fillSide(Ignore, GetIgnoreListNames());
    fillSide(White, GetWhiteListNames());
    // Run once by hand so that both permanent boxes match the lines that fillSide selected.
    handleEvent(EVENT_SELECTION);
}

void CIgnoreListDialog::buildSide(TSide& Side, int X, const char* SwitchText, const char* LabelText, int AddEvent,
                                  int DeleteEvent, const char* PermanentText, const char* SettingsText) {
    Side.Switch = new CGUICheckbox(SwitchText, nullptr, 0);
    appendChild(Side.Switch);
    placeChildSized(Side.Switch, X, SWITCH_Y, SIDE_WIDTH, IGNORE_LIST_BOX_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, LabelText, false, X, IGNORE_LIST_LABEL_Y, SIDE_WIDTH,
                                      IGNORE_LIST_LABEL_HEIGHT));
    Side.List = new CGUIListbox(X, IGNORE_LIST_LIST_Y, SIDE_WIDTH, IGNORE_LIST_LIST_HEIGHT, this, EVENT_SELECTION,
                                nullptr, 0, true);
    Side.List->Editable = true;
    appendChild(Side.List);
    // Created at x 0 and moved right after, since the right-aligned position depends on the
    // button's own width. Add is placed from Delete's width in the same way, so Delete has to
    // exist first.
    Side.Delete =
        new CGUITextButton("Delete", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, nullptr, 0, PERMANENT_Y, this, DeleteEvent);
    Side.Delete->setOffset(X + SIDE_WIDTH - Side.Delete->getWidth(), PERMANENT_Y);
    appendChild(Side.Delete);
    Side.Add = new CGUITextButton("Add", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, nullptr, 0, PERMANENT_Y, this, AddEvent);
    Side.Add->setOffset(X + SIDE_WIDTH - Side.Delete->getWidth() - IGNORE_LIST_BUTTON_GAP - Side.Add->getWidth(),
                        PERMANENT_Y);
    appendChild(Side.Add);
    Side.Permanent = new CGUICheckbox(PermanentText, nullptr, 0);
    appendChild(Side.Permanent);
    // The box gets what the two buttons and two gaps leave over: with buttons 50 and 40 wide that
    // would be 242 - 50 - 40 - 8 = 144.
    placeChildSized(Side.Permanent, X, PERMANENT_Y,
                    SIDE_WIDTH - Side.Delete->getWidth() - Side.Add->getWidth() - 2 * IGNORE_LIST_BUTTON_GAP,
                    IGNORE_LIST_BOX_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, SettingsText, false, X, SETTINGS_LABEL_Y, SIDE_WIDTH,
                                      IGNORE_LIST_LABEL_HEIGHT));
}

void CIgnoreListDialog::fillSide(TSide& Side, std::vector<std::string> ListNames) {
    const std::vector<std::string> Names = SortedNames(std::move(ListNames));
    for (int Index = 0; Index < static_cast<int>(Names.size()); ++Index) {
        // The flag is looked up under the full name, before SetEntry fits the name into the entry.
        const bool Permanent =
            Side.IsWhiteList ? GetWhiteListFlag(Names[Index].c_str()) : GetIgnoreListFlag(Names[Index].c_str());
        TIgnoreListEntry& Entry = Side.Entries.at(Index);
        SetEntry(Entry, Names[Index], Permanent);
        Side.List->addLine(Entry.Name, LineStyle(Side.IsWhiteList, Permanent));
    }
    Side.List->selectLine(Side.List->getNumberOfLines() > 0 ? 0 : -1);
}

void CIgnoreListDialog::showPermanentFlags() {
    for (TSide* Side : {&Ignore, &White}) {
        const int Line = Side->List->getSelectedLine();
        // A side without a selected line keeps whatever tick its box last had.
        if (Line >= 0) Side->Permanent->setChecked(Side->Entries.at(Line).Permanent);
    }
}

void CIgnoreListDialog::takeLines(TSide& Side) {
    const int Selected = Side.List->getSelectedLine();
    for (int Line = 0; Line < Side.List->getNumberOfLines(); ++Line) {
        TIgnoreListEntry& Entry = Side.Entries.at(Line);
        // The tick box speaks for the selected line only; the other lines keep the flag already in
        // their entry.
        SetEntry(Entry, EntryName(*Side.List, Line), Line == Selected ? Side.Permanent->isChecked() : Entry.Permanent);
    }
}

void CIgnoreListDialog::addEntry(TSide& Side) {
    // Edits end on both sides, not just this one, because handleKey passes each key to both list
    // boxes and the new line is about to be edited.
    Ignore.List->endEdit();
    White.List->endEdit();
    const int Selected = Side.List->getSelectedLine();
    // The old selection is stored before it moves, while the tick box still belongs to it.
    if (Selected >= 0)
        SetEntry(Side.Entries.at(Selected), EntryName(*Side.List, Selected), Side.Permanent->isChecked());
    const int Line = Side.List->getNumberOfLines();
    // The line count is also the index of the line about to be added, so the entry is ready before
    // the line exists and can be selected.
    SetEntry(Side.Entries.at(Line), NEW_ENTRY, false);
    Side.List->addLine(NEW_ENTRY, PLAIN_STYLE);
    Side.List->selectLine(Line);
    // A tick left over from the previous line would differ from the new entry's flag, and the next
    // click would make the new entry permanent.
    Side.Permanent->setChecked(false);
    Side.List->beginEdit();
}

// Every entry first takes its line's text, so that a name edited in place on another line survives the refill;
// the refill also closes the gaps of names edited away, so that entry i stays the entry of line i.
void CIgnoreListDialog::deleteEntry(TSide& Side) {
    Side.List->endEdit();
    const int Selected = Side.List->getSelectedLine();
    if (Selected >= 0) {
        takeLines(Side);
        const int Count = Side.List->getNumberOfLines();
        for (int Index = Selected; Index < Count - 1; ++Index) Side.Entries.at(Index) = Side.Entries.at(Index + 1);
        Side.Entries.at(Count - 1) = TIgnoreListEntry();
        refill(Side);
    }
    Side.List->selectLine(-1);
}

void CIgnoreListDialog::refill(TSide& Side) {
    // Read before the clear, since it bounds both the entries to collect and the old slots to
    // reset. Entries named "A", "" and "C" become "A", "C" and a blank one, shown as two lines.
    const int Count = Side.List->getNumberOfLines();
    std::vector<TIgnoreListEntry> Kept;
    for (int Index = 0; Index < Count; ++Index)
        if (Side.Entries.at(Index).Name[0] != 0) Kept.push_back(Side.Entries.at(Index));
    Side.List->clear();
    for (int Index = 0; Index < Count; ++Index)
        Side.Entries.at(Index) = Index < static_cast<int>(Kept.size()) ? Kept[Index] : TIgnoreListEntry();
    for (const TIgnoreListEntry& Entry : Kept)
        Side.List->addLine(Entry.Name, LineStyle(Side.IsWhiteList, Entry.Permanent));
}

bool CIgnoreListDialog::handleLeftButtonUp(int x, int y, int Flags) {
    // The base class has to handle the click first, so that the tick box already shows its new
    // state when it is compared below.
    if (!CGUIComposite::handleLeftButtonUp(x, y, Flags)) return false;
    for (TSide* Side : {&Ignore, &White}) {
        const int Line = Side->List->getSelectedLine();
        if (Line < 0) continue;
        TIgnoreListEntry& Entry = Side->Entries.at(Line);
        const bool Ticked = Side->Permanent->isChecked();
        if (Entry.Permanent == Ticked) continue;
        // Ending the edit comes before reading the name, so that text still being typed goes into
        // the restyled line and the entry.
        Side->List->endEdit();
        const std::string Name = EntryName(*Side->List, Line);
        Side->List->setLine(Line, Name.c_str(), LineStyle(Side->IsWhiteList, Ticked));
        SetEntry(Entry, Name, Ticked);
    }
    return true;
}

void CIgnoreListDialog::handleKey(int Key) {
    Ignore.List->handleKey(Key);
    White.List->handleKey(Key);
}

void CIgnoreListDialog::writeBack() {
    // An open edit is closed first so that its text is part of the line read below.
    Ignore.List->endEdit();
    ClearIgnoreList();
    for (int Line = 0; Line < Ignore.List->getNumberOfLines(); ++Line) {
        const std::string Name = EntryName(*Ignore.List, Line);
        // Blank lines and untouched new entries are skipped. The comparison is exact, so "New
        // Entry" would be saved as a name.
        if (!Name.empty() && Name != NEW_ENTRY) AddToIgnoreList(Name.c_str(), Ignore.Entries.at(Line).Permanent);
    }
    IgnoreListActive = Ignore.Switch->isChecked();
    // Clearing the list took the talk modes with it: they come back as ticked.
    if (Yelling->isChecked())
        IgnoreMode(TALK_YELL);
    else
        UnignoreMode(TALK_YELL);
    if (Private->isChecked())
        IgnoreMode(TALK_PRIVATE_MESSAGE);
    else
        UnignoreMode(TALK_PRIVATE_MESSAGE);

    // Same order as for the ignore list: end the edit, clear, add from the lines, then take over
    // the switch.
    White.List->endEdit();
    ClearWhiteList();
    for (int Line = 0; Line < White.List->getNumberOfLines(); ++Line) {
        const std::string Name = EntryName(*White.List, Line);
        if (!Name.empty() && Name != NEW_ENTRY) AddToWhiteList(Name.c_str(), White.Entries.at(Line).Permanent);
    }
    WhiteListActive = White.Switch->isChecked();
    AllowVIPs = VIPs->isChecked();
}

void CIgnoreListDialog::handleEvent(int Event) {
    switch (Event) {
        case EVENT_SELECTION:
            showPermanentFlags();
            break;
        case EVENT_IGNORE_ADD:
            addEntry(Ignore);
            break;
        case EVENT_IGNORE_DELETE:
            deleteEntry(Ignore);
            break;
        case EVENT_WHITE_ADD:
            addEntry(White);
            break;
        case EVENT_WHITE_DELETE:
            deleteEntry(White);
            break;
        case EVENT_OK:
            // Saving comes before the action state is reset, while the list boxes are still there
            // to be read.
            writeBack();
            SetActionState(ACTIONSTATE_NONE);
            break;
        // Any other event number resets the action state without writing back, which discards the
        // edits.
        default:
            SetActionState(ACTIONSTATE_NONE);
            break;
    }
}
