/*
 * Shows the stored missions of one quest line and keeps the list in step with the stored table.
 * draw calls refresh, which refills the list when the QuestFlagsChanged flag is set, so new data
 * appears at the next drawing without an event to the dialog. A line's number in the list is its
 * index in the stored table, and a selection event uses it to fetch the description.
 */
#include "dialogs/quest_line_dialog.h"

#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/quest_log.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr int QUEST_LINE_BODY_WIDTH = 300, QUEST_LINE_BODY_HEIGHT = 268;
constexpr int TITLE_HEIGHT = 14, QUEST_LINE_LIST_Y = 18, QUEST_LINE_LIST_HEIGHT = 123, QUEST_LINE_DESCRIPTION_Y = 145;
constexpr int QUEST_LINE_DESCRIPTION_LENGTH = 200;
constexpr TTextStyle QUEST_LINE_TITLE_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
}  // namespace

CQuestLineDialog::CQuestLineDialog(int _QuestLine) : QuestLine(_QuestLine) {
    setSize(QUEST_LINE_BODY_WIDTH, QUEST_LINE_BODY_HEIGHT);
    // A negative number has no name to look up and leaves the title empty.
    const std::string Name = QuestLine >= 0 ? GetQuestLine(QuestLine) : std::string();
    Title =
        new CGUITextRectangle(QUEST_LINE_TITLE_STYLE, Name.c_str(), true, 0, 0, QUEST_LINE_BODY_WIDTH, TITLE_HEIGHT);
    appendChild(Title);
    QuestFlagsList = new CGUIListbox(0, QUEST_LINE_LIST_Y, QUEST_LINE_BODY_WIDTH, QUEST_LINE_LIST_HEIGHT, this,
                                     EVENT_SELECTION, nullptr, 0, true);
    appendChild(QuestFlagsList);
    // The description reaches the body's bottom edge.
    Description = new CGUIEditArea(QUEST_LINE_DESCRIPTION_LENGTH, true);
    appendChild(Description);
    placeChildSized(Description, 0, QUEST_LINE_DESCRIPTION_Y, QUEST_LINE_BODY_WIDTH,
                    QUEST_LINE_BODY_HEIGHT - QUEST_LINE_DESCRIPTION_Y);
    fillQuestFlags();
}

void CQuestLineDialog::fillQuestFlags() try {
    CHECK_AS(QuestFlagsList != nullptr, "QuestFlagsList != NULL");
    QuestFlagsList->clear();
    QuestFlagsList->selectLine(-1);
    const int Count = GetNumberOfQuestFlags();
    for (int Index = 0; Index < Count; ++Index)
        QuestFlagsList->addFittedLine(GetQuestFlagName(Index).c_str(), LINE_STYLE);
    // No line is selected after a refill, so the text of the mission selected before must not
    // stay.
    Description->replaceText("", false);
    // Cleared last: if filling throws, the flag is still set and the next drawing tries again.
    QuestFlagsChanged = false;
}
PASS_ON(QuestLine)

void CQuestLineDialog::refresh() {
    if (QuestFlagsChanged) fillQuestFlags();
}

void CQuestLineDialog::draw(int Surface, int x, int y) try {
    refresh();
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON()

void CQuestLineDialog::handleKey(int Key) {
    // Enter goes back just as Escape does, since a mission has nothing further to open; keys other
    // than these and the two arrows are dropped.
    if (Key == KEY_ENTER || Key == KEY_ESCAPE)
        handleEvent(EVENT_BACK);
    else if (Key == KEY_UP || Key == KEY_DOWN)
        QuestFlagsList->handleKey(Key);
}

void CQuestLineDialog::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_BACK:
            SetActionState(ACTIONSTATE_NONE);
            PostControlMessage(QUEST_LOG, QuestLine, 0);
            break;
        case EVENT_SELECTION: {
            const int Line = QuestFlagsList->getSelectedLine();
            // The line is negative while nothing is selected, as right after a refill, and the
            // description is then left alone.
            if (Line >= 0) Description->replaceText(GetQuestFlagDescription(Line).c_str(), false);
            break;
        }
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)
