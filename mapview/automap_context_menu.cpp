/*
 * Builds the menu for one field of the automap and carries out the chosen entry. The constructor
 * copies the field and its mark into Data and offers entries according to hasMark; the number
 * given to an entry is the event that handleEvent acts on. Setting and editing post a message with
 * new records, while deleting acts at once.
 */
#include "mapview/automap_context_menu.h"

#include <memory>

#include "appstate/message_queue.h"
#include "foundation/error.h"

namespace {
enum : int {
    AUTOMAP_SET_MARK = 10400,
    AUTOMAP_EDIT_MARK = 10401,
    AUTOMAP_DELETE_MARK = 10403,
};
}  // namespace

CAutomapContextMenu::CAutomapContextMenu(TAutomapMenuData* _Data, int x, int y, int maxX, int maxY) try {
    // Takes ownership before anything can fail, so the record is freed even when a check or
    // AddEntry throws; later events use the copy in Data.
    const std::unique_ptr<TAutomapMenuData> Given(_Data);
    CHECK_AS(Given != nullptr, "_Data!=NULL");
    Data.X = Given->X;
    Data.Y = Given->Y;
    Data.Z = Given->Z;
    Data.Mark = Given->Mark;
    if (hasMark()) {
        AddEntry(AUTOMAP_EDIT_MARK, "Edit Mark");
        AddEntry(AUTOMAP_DELETE_MARK, "Delete Mark");
    } else {
        AddEntry(AUTOMAP_SET_MARK, "Set Mark");
    }
    arrange(x, y, maxX, maxY);
}
PASS_ON(x, y)

void CAutomapContextMenu::handleEvent(int Event) try {
    switch (Event) {
        case AUTOMAP_SET_MARK: {
            auto Field = std::make_unique<TFieldPosition>(TFieldPosition{Data.X, Data.Y, Data.Z});
            PostControlMessage(NEW_MARK, Field.release(), 0);  // the message owns the record
            break;
        }
        case AUTOMAP_EDIT_MARK: {
            auto Field = std::make_unique<TFieldPosition>(TFieldPosition{Data.X, Data.Y, Data.Z});
            // Both records stay in a unique_ptr until the call, so the field is freed should this
            // allocation fail.
            auto Mark = std::make_unique<TAutomapMarkRecord>();
            Mark->Mark = Data.Mark;
            // The message owns both records; it frees the mark through its base.
            PostControlMessage(EDIT_MARK, Field.release(), static_cast<TOwnedRecord*>(Mark.release()));
            break;
        }
        case AUTOMAP_DELETE_MARK:
            DeleteAutomapMark(Data.Mark.x, Data.Mark.y, Data.Z);
            break;
        default:
            CHECK_AS(false, "unknown event", Event);
    }
}
PASS_ON(Event)
