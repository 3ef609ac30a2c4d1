/*
 * Shows one rectangle of the tutorial picture sheet. The constructor checks the image number and
 * takes the element's size from the table; draw looks up the same entry again and passes its
 * rectangle on to be drawn. The pointer handlers return false to report the event as not taken.
 */
#include "gui/tutorial_hint_image_display.h"

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/tutorial_hint_images.h"

CGUITutorialHintImageDisplay::CGUITutorialHintImageDisplay(int _TutorialHintImage) try {
    CHECK_AS(In(_TutorialHintImage, 0, TUTORIALHINTIMAGE_BEYONDLAST - 1),
             "In(_TutorialHintImage,0,TUTORIALHINTIMAGE_BEYONDLAST-1)", _TutorialHintImage);
    TutorialHintImage = _TutorialHintImage;
    // Must follow the check, since the number indexes the table directly. Number 0, for example,
    // gives an element of 43 by 30 pixels, found at (237, 355) on the sheet.
    const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[TutorialHintImage];
    setSize(Image.width, Image.height);
}
PASS_ON(_TutorialHintImage)

void CGUITutorialHintImageDisplay::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    CHECK_AS(In(TutorialHintImage, 0, TUTORIALHINTIMAGE_BEYONDLAST - 1),
             "In(TutorialHintImage,0,TUTORIALHINTIMAGE_BEYONDLAST-1)", TutorialHintImage);
    const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[TutorialHintImage];
    DrawPicture(Surface, x, y, TUTORIAL_PICTURE, Image.x, Image.y, Image.width, Image.height);
}
PASS_ON(Surface)

bool CGUITutorialHintImageDisplay::handleMouseMove(int, int) { return false; }
bool CGUITutorialHintImageDisplay::handleLeftButtonDown(int, int, int) { return false; }
bool CGUITutorialHintImageDisplay::handleLeftButtonUp(int, int, int) { return false; }
bool CGUITutorialHintImageDisplay::handleRightButtonUp(int, int, int) { return false; }
bool CGUITutorialHintImageDisplay::handleMouseWheel(int, int, int) { return false; }
