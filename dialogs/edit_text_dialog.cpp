/*
 * Adapts the simple text dialog to an object in the world. The base class gets the ID, the length
 * and whether writing is barred; the constructor then moves the edit down, colours and fills it,
 * and puts the object's picture and the header above it.
 */
#include "dialogs/edit_text_dialog.h"

#include "dialogs/composed_dialogs.h"
#include "dialogs/dialog_styles.h"
#include "graphics/text_style.h"
#include "gui/edit_area.h"
#include "gui/sprite_resizer.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"

namespace {
constexpr int EDIT_TEXT_PICTURE_SIZE = 32, EDIT_TEXT_EDIT_Y = 59, EDIT_TEXT_EDIT_HEIGHT = 132, HEADER_X = 45,
              EDIT_TEXT_HEADER_HEIGHT = 56;
constexpr int WRITABLE_GREY = 224, READ_ONLY_GREY = 176;
constexpr TColor PICTURE_BACKGROUND{71, 71, 71};
}  // namespace

// IsTextEditable is asked twice because the base is built before the member Editable: once negated
// for the base, once for the member. A null Text counts as empty in both calls, so the two answers
// rest on the same input.
CEditTextDialog::CEditTextDialog(int MaxLength, const char* Text, std::uint32_t _TextID, TObject Object,
                                 const char* Header)
    : CSimpleEditTextDialog(_TextID, MaxLength, "", !IsTextEditable(Object.Type, Text != nullptr ? Text : "")),
      Editable(IsTextEditable(Object.Type, Text != nullptr ? Text : "")) {
    setResult(SendEditText);
    placeChildSized(Edit, 0, EDIT_TEXT_EDIT_Y, BODY_WIDTH, EDIT_TEXT_EDIT_HEIGHT);
    const int Grey = Editable ? WRITABLE_GREY : READ_ONLY_GREY;
    Edit->setTextStyle(4, Grey, Grey, Grey, LEFT_ALIGN);
    // The base was given an empty text, so the object's own text enters the edit only here.
    Edit->replaceText(Text != nullptr ? Text : "", false);
    auto* Picture = new CGUISpriteResizer(Object, PICTURE_BACKGROUND);
    appendChild(Picture);
    placeChildSized(Picture, 0, 0, EDIT_TEXT_PICTURE_SIZE, EDIT_TEXT_PICTURE_SIZE);
    if (Header != nullptr)
        appendChild(new CGUITextRectangle(LABEL_STYLE, Header, false, HEADER_X, 0, BODY_WIDTH - HEADER_X,
                                          EDIT_TEXT_HEADER_HEIGHT));
}

CEditTextDialog::~CEditTextDialog() = default;
