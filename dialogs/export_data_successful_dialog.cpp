/*
 * Tells the player where the export was saved and offers to copy that path or to open a web page.
 * The constructor places everything but the copy button's x, which update() derives from the
 * widths of body and button. The copy button reports to the body, the frame's Ok to the frame
 * itself.
 */
#include "dialogs/export_data_successful_dialog.h"

#include <cstring>
#include <memory>
#include <string>

#include "dialogs/dialog_factory.h"
#include "dialogs/modal_dialog.h"
#include "foundation/clipboard.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/edit.h"
#include "gui/link.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr TTextStyle EXPORT_DATA_SUCCESSFUL_MESSAGE_STYLE{4, {176, 176, 176}, CENTER_ALIGN};
constexpr TTextStyle LINK_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
constexpr int EXPORT_DATA_SUCCESSFUL_BODY_WIDTH = 350, EXPORT_DATA_SUCCESSFUL_BODY_HEIGHT = 111;
constexpr int ROW_Y = 30;
constexpr int EVENT_COPY = 43;
}  // namespace

TExportDataSuccessfulDialog::TExportDataSuccessfulDialog(TOpenFunction OpenURL) {
    const char* Path = GetFilePath(FILE_EXPORT, false);
    setSize(EXPORT_DATA_SUCCESSFUL_BODY_WIDTH, EXPORT_DATA_SUCCESSFUL_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(EXPORT_DATA_SUCCESSFUL_MESSAGE_STYLE,
                                      "VIP list and Automap successfully saved to file:\n", false, 0, 0,
                                      EXPORT_DATA_SUCCESSFUL_BODY_WIDTH, 70));  // takes ownership
    // The limit is the path's own length, so the whole path fits, however long it is.
    PathField = new CGUIEdit(static_cast<int>(std::strlen(Path)), true);
    appendChild(PathField);  // takes ownership
    PathField->setOffset(0, ROW_Y);
    PathField->setSize(250, 16);
    PathField->setText(Path);
    // The x of 0 is provisional; update() moves the button to the right edge.
    CopyButton = new CGUITextButton("Copy to Clipboard", DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, nullptr, 0,
                                    ROW_Y, this, EVENT_COPY);
    appendChild(CopyButton);  // takes ownership
    auto* Line = new CGUIDecorateLine(true);
    appendChild(Line);  // takes ownership
    Line->setOffset(0, 74);
    Line->setSize(EXPORT_DATA_SUCCESSFUL_BODY_WIDTH, 2);
    const std::string Address = WebsiteAddress() + "account/?page=migration";
    auto* Link = new CGUILink("Olvek Migration Tool", "Goto", Address.c_str(), OpenURL, LINK_STYLE);
    appendChild(Link);  // takes ownership
    Link->setOffset(0, 91);
    Link->setSize(EXPORT_DATA_SUCCESSFUL_BODY_WIDTH, 20);
    // Earlier calls returned before placing the button because it did not exist yet, so one more
    // is needed now.
    update();
}

void TExportDataSuccessfulDialog::update() try {
    if (CopyButton == nullptr) return CGUIComposite::update();  // while the constructor sizes the body
    // Sets the button flush with the right edge: in a body 350 wide, a button 86 wide gets x =
    // 264, clear of the path field, which ends at 250.
    const int PositionX = Width - CopyButton->getWidth();
    // Zero fails too, so the button has to be narrower than the body.
    CHECK(PositionX > 0, PositionX);
    CopyButton->setOffset(PositionX, CopyButton->getRect().y);
    CGUIComposite::update();
}
PASS_ON()

void TExportDataSuccessfulDialog::handleEvent(int Event) {
    // Copying leaves the dialog open, and other events do nothing here.
    if (Event == EVENT_COPY) SetClipboardText(PathField->getText());
}

CGUIModalDialog* DialogFactory::createExportSuccessfulDialog() try {
    auto Body = std::make_unique<TExportDataSuccessfulDialog>(OpenWebAddress);
    auto Dialog = FrameAround("Export successful", std::move(Body));
    // The receiver is the frame, not the body, because the body's handleEvent closes nothing.
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Dialog.get(), 1);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog.release();
}
PASS_ON()
