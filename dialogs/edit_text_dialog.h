// A readable or writable object's text under its picture and a header: editable when the object's type may be
// written, else shown only.
#pragma once
#include <cstdint>

#include "dialogs/simple_edit_text_dialog.h"
#include "world/object.h"

class CEditTextDialog : public CSimpleEditTextDialog {
public:
    // Header: null for none.
    CEditTextDialog(int MaxLength, const char* Text, std::uint32_t TextID, TObject Object, const char* Header);
    ~CEditTextDialog() override;

    bool isEditable() const { return Editable; }

private:
    bool Editable = false;
};
