// The tab order of a dialog's text edits and which of them has the keyboard focus.
#pragma once
#include "foundation/container.h"

class CGUIEdit;

class CGUIFocusGroup {
public:
    // Once per edit, by the edit's setFocusGroup; the members are not owned.
    void addMember(CGUIEdit* Member);
    // The old edit loses the focus first, so focusing the active edit again clears its selection. The edit need
    // not be a member.
    void setFocus(CGUIEdit* Edit);
    // Around the members in the order they joined.
    void focusNext();
    void focusPrevious();

    CGUIEdit* getActive() const { return Active; }
    int getNumberOfMembers() const { return NumberOfMembers; }

private:
    // The index of the active edit among the members.
    int activeIndex();

    CGUIEdit* Active = nullptr;  // null until the first setFocus
    TDynamicArray<CGUIEdit*> MemberList{0, 2, 2, nullptr};
    int NumberOfMembers = 0;
};
