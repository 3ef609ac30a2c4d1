/*
 * Lets the player choose between window and full screen and pick a full-screen mode. The
 * constructor asks the current surface for its modes and adds one list line for each, so a line
 * number is also an index into Modes. Ok applies the selected mode first and the view mode after
 * it. The button for advanced settings closes this dialog and queues messages that bring it back
 * later.
 */
#include "dialogs/graphics_options_dialog.h"

#include "app/control.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/general_options_dialog.h"
#include "foundation/text.h"
#include "graphics/surface.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr int GRAPHICS_OPTIONS_BODY_WIDTH = 200, GRAPHICS_OPTIONS_BODY_HEIGHT = 185;
constexpr int GRAPHICS_OPTIONS_CHECKBOX_HEIGHT = 22, GRAPHICS_OPTIONS_LABEL_Y = 30, GRAPHICS_OPTIONS_LIST_Y = 45,
              GRAPHICS_OPTIONS_LIST_HEIGHT = 104, BOTTOM_Y = 160;
constexpr int ADVANCED_BUTTON_X = 114;
constexpr int GRAPHICS_OPTIONS_PLAIN_KEY_BITS = 0x1FF;  // the key without its modifiers

enum : int { GRAPHICS_OPTIONS_EVENT_OK = 1, EVENT_ADVANCED = 407, GRAPHICS_OPTIONS_EVENT_HELP = 701 };
}  // namespace

std::string CGraphicsOptionsDialog::ModeLine(const TDisplayMode& Mode) {
    std::string Line = std::to_string(Mode.Width) + "*" + std::to_string(Mode.Height) + ", " +
                       std::to_string(Mode.BitsPerPixel) + " Bits";
    // A mode of 800 by 600 with 16 bits reads "800*600, 16 Bits" when its rate is 0, and gets ",
    // 75 Hz" added when it is 75.
    if (Mode.RefreshRate != 0) Line += ", " + std::to_string(Mode.RefreshRate) + " Hz";
    return Line;
}

CGraphicsOptionsDialog::CGraphicsOptionsDialog() {
    setSize(GRAPHICS_OPTIONS_BODY_WIDTH, GRAPHICS_OPTIONS_BODY_HEIGHT);
    Fullscreen = new CGUICheckbox("Fullscreen", nullptr, 0);
    appendChild(Fullscreen);
    placeChildSized(Fullscreen, 0, 0, GRAPHICS_OPTIONS_BODY_WIDTH, GRAPHICS_OPTIONS_CHECKBOX_HEIGHT);
    Fullscreen->setChecked(Preferences.ViewMode == FULLSCREEN_MODE);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Available resolutions:", 0, GRAPHICS_OPTIONS_LABEL_Y));
    ModeList = new CGUIListbox(0, GRAPHICS_OPTIONS_LIST_Y, GRAPHICS_OPTIONS_BODY_WIDTH, GRAPHICS_OPTIONS_LIST_HEIGHT,
                               nullptr, 0, nullptr, 0, true);
    appendChild(ModeList);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Advanced settings", 0, BOTTOM_Y + 4));
    appendChild(new CGUITextButton("Advanced", 21, 22, nullptr, ADVANCED_BUTTON_X, BOTTOM_Y, this, EVENT_ADVANCED));

    TDisplayMode* Listed = nullptr;
    NumberOfModes = GetCurrentSurface()->getDisplayModes(&Listed);
    // Modes takes ownership of the array and will release it with delete[].
    Modes.reset(Listed);
    for (int Number = 0; Number < NumberOfModes; ++Number) {
        ModeList->addLine(ModeLine(Modes[Number]).c_str(), LINE_STYLE);
        if (Number == 0 || Modes[Number] == Preferences.FullscreenMode) ModeList->selectLine(Number);
    }
}

CGraphicsOptionsDialog::~CGraphicsOptionsDialog() = default;

void CGraphicsOptionsDialog::handleKey(int Key) {
    const int Plain = Key & GRAPHICS_OPTIONS_PLAIN_KEY_BITS;
    // The modifiers are masked off only for the comparison; the list gets the full key.
    if (Plain == KEY_UP || Plain == KEY_DOWN) ModeList->handleKey(Key);
}

void CGraphicsOptionsDialog::handleEvent(int Event) {
    switch (Event) {
        case GRAPHICS_OPTIONS_EVENT_OK: {
            const int Line = ModeList->getSelectedLine();
            // The range test keeps a missing selection, or an empty list, from indexing Modes.
            if (Line >= 0 && Line < NumberOfModes) SetFullscreenMode(Modes[Line]);
            const bool Full = Fullscreen->isChecked();
            // Full screen without a selected line is skipped because there is no mode to enter;
            // going back to a window needs none.
            if (!(Full && Line < 0)) FrameSetViewMode(Full ? FULLSCREEN_MODE : WINDOWED_MODE);
            if (curEngine == ENGINE_DIRECTX9 && Full && Preferences.ViewMode == FULLSCREEN_MODE) ResizeMainWindow(0, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        }
        case EVENT_ADVANCED:
            // Each message goes to the front, so the one posted last is handled first: the
            // advanced options open, and this dialog follows them.
            PostControlMessageFront(GRAPHICS_OPTIONS, 0, 0);
            PostControlMessageFront(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case GRAPHICS_OPTIONS_EVENT_HELP:
            OpenWebAddress(OptionsManualAddress("#graphicsoptions").c_str());
            break;
        // Cancel has no case of its own and ends up here, closing without applying anything.
        default:
            SetActionState(ACTIONSTATE_NONE);
            break;
    }
}
