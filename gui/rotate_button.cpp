/*
 * Runs clicks through a ring of states: the constructor copies the skins and targets into arrays,
 * and CurrentState picks the entry in use from all of them.
 */
#include "gui/rotate_button.h"

#include "foundation/error.h"

CGUIRotateButton::CGUIRotateButton(int X, int Y, const TRotateButtonState States[NUMBER_OF_STATES])
    : CGUIButton(States[0].UpSkin, States[0].DownSkin, "Adjust volume", false, X, Y, States[0].Receiver,
                 States[0].Event) {
    for (int State = 0; State < NUMBER_OF_STATES; ++State) {
        UpSkins[State] = States[State].UpSkin;
        DownSkins[State] = States[State].DownSkin;
        Targets[State] = {States[State].Receiver, States[State].Event};
    }
}

bool CGUIRotateButton::handleLeftButtonUp(int x, int y, int) try {
    if (!takeClick(x, y, false)) return true;
    // Copied before CurrentState moves on, so the click sends the event of the state it was made
    // on, and the send needs no member of the button.
    const CGUIEventTarget Clicked = Targets[CurrentState];
    // The last state leads back to the first: (2 + 1) % 3 = 0.
    CurrentState = (CurrentState + 1) % NumberOfStates;
    setSkins(UpSkins[CurrentState], DownSkins[CurrentState]);
    // Last: the receiver may close the window that holds this button.
    Clicked.send();
    return true;
}
PASS_ON(x, y)

void CGUIRotateButton::reset() {
    CurrentState = 0;
    setSkins(UpSkins[0], DownSkins[0]);
}
