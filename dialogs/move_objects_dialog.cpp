/*
 * Lets the player choose how many objects of a dragged stack to move and then sends that move. The
 * constructor copies source, target and stack into the dialog's own fields, and the later methods
 * work on those copies. The slider alone holds the chosen amount: keys change it, draw copies it
 * into the pictured object, and the Ok event reads it for the message.
 */
#include "dialogs/move_objects_dialog.h"

#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/drawing.h"
#include "graphics/text_style.h"
#include "gui/button_slider.h"
#include "gui/layout.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"

namespace {
constexpr int MAXIMUM_COUNT = 100;
constexpr int MOVE_OBJECTS_PICTURE_SIZE = 32, MOVE_OBJECTS_TEXT_X = 45, MOVE_OBJECTS_TEXT_Y = 2,
              MOVE_OBJECTS_TEXT_HEIGHT = 28, SLIDER_Y = 32, MOVE_OBJECTS_SLIDER_HEIGHT = 12;
constexpr int PAGE = 10;
constexpr const char* MOVE_OBJECTS_QUESTION = "Set the number of\nitems you want to move:";
}  // namespace

CMoveObjectsDialog::CMoveObjectsDialog() {
    DraggedObject = GetDragSource(FromX, FromY, FromZ, FromStack);
    ToX = MoveTargetX, ToY = MoveTargetY, ToZ = MoveTargetZ;
    CHECK_AS(DraggedObject.Type != 0, "DraggedObject!=0");
    CHECK_AS(In(DraggedObject.Data, 1, MAXIMUM_COUNT), "In(DraggedObject.Data,1,100)", DraggedObject.Data);
    setSize(BODY_WIDTH, BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, MOVE_OBJECTS_QUESTION, false, MOVE_OBJECTS_TEXT_X,
                                      MOVE_OBJECTS_TEXT_Y, BODY_WIDTH - MOVE_OBJECTS_TEXT_X, MOVE_OBJECTS_TEXT_HEIGHT));
    // Taken before the first draw, which overwrites Data with the slider's value; the full stack
    // is thus the slider's upper bound.
    const int Count = DraggedObject.Data;
    Slider = new CGUIButtonSlider(MOVE_OBJECTS_TEXT_X, SLIDER_Y, BODY_WIDTH - MOVE_OBJECTS_TEXT_X,
                                  MOVE_OBJECTS_SLIDER_HEIGHT, 1, Count, Count, 1, PAGE, 1, nullptr, 0);
    appendChild(Slider);
}

CMoveObjectsDialog::~CMoveObjectsDialog() { DraggedObject.Animation = TAnimationReference(); }

int CMoveObjectsDialog::getCount() const { return Slider->Slider->_Value; }

void CMoveObjectsDialog::draw(int Surface, int x, int y) {
    // The picture follows the slider, so Data stands for the chosen amount from here on and no
    // longer for the size of the stack.
    DraggedObject.Data = getCount();
    DrawObject(Surface, x, y, MOVE_OBJECTS_PICTURE_SIZE, DraggedObject, TColor(),
               {x, y, MOVE_OBJECTS_PICTURE_SIZE, MOVE_OBJECTS_PICTURE_SIZE}, SkinProperties.ObjectCount, true);
    CGUIComposite::draw(Surface, x, y);
}

void CMoveObjectsDialog::handleKey(int Key) try {
    CGUISlider& Amount = *Slider->Slider;
    const int Value = Amount._Value;
    if (Key == KEY_ENTER) {
        handleEvent(EVENT_OK);
    } else if (Key == KEY_ESCAPE) {
        handleEvent(EVENT_CANCEL);
    } else if (In(Key, '0', '9')) {
        const int Digit = Key - '0';
        // The previous digit becomes the tens: 4 then 2 asks for 4, then 42, and a further 5 asks
        // for 25. Other keys leave LastDigit as it is.
        Amount.setValue(Digit + 10 * LastDigit);
        LastDigit = Digit;
    } else if (Key == KEY_UP) {
        Amount.setValue(Value + 1);
    } else if (Key == KEY_DOWN) {
        Amount.setValue(Value - 1);
    } else if (Key == KEY_PAGE_UP) {
        Amount.setValue(Value + PAGE);
    } else if (Key == KEY_PAGE_DOWN) {
        Amount.setValue(Value - PAGE);
    } else if (Key == KEY_HOME) {
        // Home goes to the largest amount and End to 1.
        Amount.setValue(Amount.getMaximum());
    } else if (Key == KEY_END) {
        Amount.setValue(1);
    } else {
        Slider->handleKey(Key);
    }
}
PASS_ON(Key)

void CMoveObjectsDialog::handleEvent(int Event) try {
    // The amount comes from the slider because Data is only as recent as the last draw. Any other
    // event closes the dialog without sending.
    if (Event == EVENT_OK && getCount() > 0)
        SendMoveObject(FromX, FromY, FromZ, DraggedObject.Type, FromStack, ToX, ToY, ToZ, getCount());
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
