// The ignore list and the white list side by side, with their switches and global settings. The dialog edits its
// own copies of both lists and writes everything back to the chat state only when the player presses Ok.
#pragma once
#include <string>
#include <vector>

#include "foundation/container.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUIListbox;
class CGUITextButton;

struct TIgnoreListEntry {
    static constexpr int NAME_SIZE = 30;  // 29 characters and the terminator

    char Name[NAME_SIZE] = {};
    bool Permanent = false;
};

class CIgnoreListDialog : public CGUIComposite {
public:
    // The body's own events; 11 comes from the list boxes, 602 from the frame's Ok.
    enum : int {
        EVENT_SELECTION = 11,
        EVENT_OK = 602,
        EVENT_IGNORE_ADD = 709,
        EVENT_IGNORE_DELETE = 710,
        EVENT_WHITE_ADD = 712,
        EVENT_WHITE_DELETE = 713,
    };
    // The line an added entry shows until the player types a name; it is never saved.
    static constexpr const char* NEW_ENTRY = "new entry";

    CIgnoreListDialog();
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Every key goes to the ignore list box, then to the white list box.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    // One half of the dialog: a list with its buttons, its permanent box and its entries.
    struct TSide {
        CGUICheckbox* Switch = nullptr;  // children
        CGUIListbox* List = nullptr;
        CGUITextButton* Add = nullptr;
        CGUITextButton* Delete = nullptr;
        CGUICheckbox* Permanent = nullptr;
        TDynamicArray<TIgnoreListEntry> Entries{0, 9, 10, TIgnoreListEntry()};
        bool IsWhiteList = false;
    };
    TSide& ignoreSide() { return Ignore; }
    TSide& whiteSide() { return White; }
    CGUICheckbox* getYellingBox() const { return Yelling; }
    CGUICheckbox* getPrivateBox() const { return Private; }
    CGUICheckbox* getVIPBox() const { return VIPs; }

private:
    void buildSide(TSide& Side, int X, const char* SwitchText, const char* LabelText, int AddEvent, int DeleteEvent,
                   const char* PermanentText, const char* SettingsText);
    void fillSide(TSide& Side, std::vector<std::string> ListNames);
    void showPermanentFlags();
    void addEntry(TSide& Side);
    void deleteEntry(TSide& Side);
    // Every entry takes its line's text; the selected one also the permanent tick.
    void takeLines(TSide& Side);
    void refill(TSide& Side);
    void writeBack();

    TSide Ignore;
    TSide White;
    CGUICheckbox* Yelling = nullptr;  // children
    CGUICheckbox* Private = nullptr;
    CGUICheckbox* VIPs = nullptr;
};
