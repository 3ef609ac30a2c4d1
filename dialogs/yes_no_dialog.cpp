/*
 * Maps keys to two stored event targets below a plain text; it only sends the event, and closing
 * is left to the receiver.
 */
#include "dialogs/yes_no_dialog.h"

CYesNoDialog::CYesNoDialog(const TTextStyle& Style, const char* Text, CGUIComponent* YesReceiver, int YesEvent,
                           CGUIComponent* NoReceiver, int NoEvent)
    : CGUITextRectangle(Style, Text), YesTarget(YesReceiver, YesEvent), NoTarget(NoReceiver, NoEvent) {}

void CYesNoDialog::handleKey(int Key) {
    switch (Key) {
        // 13 and 27 are the ASCII codes of carriage return and escape.
        case 13:
        case 'y':
        case 'Y':
            YesTarget.send();
            break;
        case 27:
        case 'n':
        case 'N':
            NoTarget.send();
            break;
        default:
            break;
    }
}
