/*
 * Moves the keyboard focus between edits and remembers the active one. focusNext and focusPrevious
 * look up the active edit's index and hand its neighbour to setFocus, so both need an earlier
 * setFocus with a member.
 */
#include "gui/focus_group.h"

#include "foundation/error.h"
#include "gui/edit.h"

void CGUIFocusGroup::addMember(CGUIEdit* Member) try {
    for (int i = 0; i < NumberOfMembers; ++i) CHECK_AS(MemberList.at(i) != Member, "MemberList(i) != Member", i);
    CHECK_AS(Member != nullptr, "Member!=NULL");
    MemberList.at(NumberOfMembers) = Member;
    ++NumberOfMembers;
}
PASS_ON()

void CGUIFocusGroup::setFocus(CGUIEdit* Edit) try {
    CHECK_AS(Edit != nullptr, "Edit!=NULL");
    if (Active != nullptr) Active->setFocused(false);
    Active = Edit;
    Active->setFocused(true);
}
PASS_ON()

int CGUIFocusGroup::activeIndex() {
    CHECK_AS(Active != nullptr, "Active!=NULL");
    int Next = -1;
    for (int k = 0; k < NumberOfMembers && Next == -1; ++k)
        if (MemberList.at(k) == Active) Next = k;
    // setFocus accepts an edit that is not a member; stepping on from such an edit fails here.
    CHECK_AS(Next != -1, "Next != -1");
    return Next;
}

void CGUIFocusGroup::focusNext() try {
    const int k = activeIndex();
    // With three members, index 2 is followed by 0.
    setFocus(MemberList.at(k == NumberOfMembers - 1 ? 0 : k + 1));
}
PASS_ON()

void CGUIFocusGroup::focusPrevious() try {
    const int k = activeIndex();
    setFocus(MemberList.at(k == 0 ? NumberOfMembers - 1 : k - 1));
}
PASS_ON()
