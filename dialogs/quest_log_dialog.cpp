/*
 * Lists the stored quest lines and opens the chosen one. Selected remembers the choice apart from
 * the list's own selection, so a refill started by draw can mark the same index again. Enter, the
 * "Show" button and a double click all lead to EVENT_SHOW, which closes the log, asks the server
 * for the missions and queues the next dialog.
 */
#include "dialogs/quest_log_dialog.h"

#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/quest_log.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/button_scrollbar.h"
#include "gui/listbox.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"

namespace {
constexpr int QUEST_LOG_BODY_WIDTH = 300, QUEST_LOG_BODY_HEIGHT = 268;
constexpr int LINE_SIZE = 62;  // 61 characters and the terminator
}  // namespace

CQuestLogDialog::CQuestLogDialog(int _Selected) : Selected(_Selected) {
    setSize(QUEST_LOG_BODY_WIDTH, QUEST_LOG_BODY_HEIGHT);
    QuestLinesList =
        new CGUIListbox(0, 0, QUEST_LOG_BODY_WIDTH, QUEST_LOG_BODY_HEIGHT, this, EVENT_SELECTION, nullptr, 0, true);
    appendChild(QuestLinesList);
    fillQuestLines();
}

void CQuestLogDialog::fillQuestLines() try {
    CHECK_AS(QuestLinesList != nullptr, "QuestLinesList != NULL");
    QuestLinesList->clear();
    QuestLinesList->selectLine(-1);
    const int Count = GetNumberOfQuestLines();
    for (int Index = 0; Index < Count; ++Index) {
        char Line[LINE_SIZE];
        // The buffer holds 61 characters and the marker takes 12, so names of up to 49 characters
        // leave room for it whole.
        FormatBounded(Line, sizeof(Line), "%s%s", GetQuestLine(Index).c_str(),
                      GetQuestLineCompleted(Index) ? " (completed)" : "");
        QuestLinesList->addFittedLine(Line, LINE_STYLE);
        if (Index == Selected) QuestLinesList->selectLine(Index);
    }
    // Reading an empty table clears nothing: the flag is cleared here for it as well.
    QuestLinesChanged = false;
}
PASS_ON(Selected)

void CQuestLogDialog::refresh() {
    if (QuestLinesChanged) fillQuestLines();
}

void CQuestLogDialog::draw(int Surface, int x, int y) try {
    refresh();
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON()

bool CQuestLogDialog::handleLeftButtonDoubleClick(int x, int y, int Flags) {
    const bool Handled = CGUIComposite::handleLeftButtonDoubleClick(x, y, Flags);
    const CGUIButtonScrollbar* Bar = QuestLinesList->getScrollbar();
    if (Bar != nullptr) {
        const TRectangle List = QuestLinesList->getRect(), Rect = Bar->getRect();
        // The bar's rectangle is relative to the list, so the list's origin is added before
        // comparing. With the list at 0 and a bar at x = 288 that is 12 wide, 288 to 299 count as
        // the bar and 300 does not.
        const int BarX = List.x + Rect.x, BarY = List.y + Rect.y;
        if (x >= BarX && x < BarX + Rect.width && y >= BarY && y < BarY + Rect.height) return Handled;
    }
    handleEvent(EVENT_SHOW);
    return true;
}

void CQuestLogDialog::handleKey(int Key) {
    if (Key == KEY_ENTER)
        handleEvent(EVENT_SHOW);
    else if (Key == KEY_ESCAPE)
        handleEvent(EVENT_CLOSE);
    else if (Key == KEY_UP || Key == KEY_DOWN)
        QuestLinesList->handleKey(Key);
}

void CQuestLogDialog::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_SHOW: {
            if (Selected < 0) break;
            const std::uint32_t QuestID = GetQuestLineID(Selected);
            // An ID of 0 gives nothing to ask the server for; like a missing choice, it leaves the
            // log open.
            if (QuestID == 0) break;
            SetActionState(ACTIONSTATE_NONE);
            // The server is asked by ID, while the next dialog gets the index in the stored table.
            SendRequestQuestLine(static_cast<int>(QuestID));
            PostControlMessage(QUEST_LINE, Selected, 0);
            break;
        }
        case EVENT_CLOSE:
            SetActionState(ACTIONSTATE_NONE);
            break;
        case EVENT_SELECTION:
            // A list without a selection, as during a refill, must not wipe the remembered choice,
            // so -1 is ignored.
            if (QuestLinesList->getSelectedLine() != -1) Selected = QuestLinesList->getSelectedLine();
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)
