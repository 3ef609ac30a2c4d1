/*
 * Shows a running file transfer as a label and a progress bar inside a framed dialog.
 * createUpdatingDialog builds the body and makes it the receiver of the Abort button. From then on
 * each draw polls the shared PatchProgress, which either moves the bar or, once no transfer runs,
 * resets the action state.
 */
#include "dialogs/download_dialog.h"

#include <algorithm>
#include <memory>

#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/progressbar.h"
#include "gui/text_rectangle.h"
#include "net/data_transfer.h"

namespace {
// The height 29 is the bar's offset 18 plus its own height 11; the label takes the first 14.
constexpr int DOWNLOAD_BODY_WIDTH = 250, DOWNLOAD_BODY_HEIGHT = 29;
constexpr int LABEL_SIZE = 250;
constexpr int DOWNLOAD_EVENT_ABORT = 2;

constexpr const char* FILE_LABELS[] = {
    "Downloading new program version", "Downloading new patcher",         "Downloading new error dialog",
    "Downloading new object data",     "Downloading new object graphics", "Downloading new pictures",
};

// Numbers 0 to 5 have a fixed label; 6 or a negative number gets the file's path instead. Label
// must have room for LABEL_SIZE characters.
void FileLabel(int FileNumber, char* Label) {
    if (FileNumber >= 0 && FileNumber < static_cast<int>(std::size(FILE_LABELS)))
        CopyBounded(Label, FILE_LABELS[FileNumber], LABEL_SIZE);
    else
        FormatBounded(Label, LABEL_SIZE, "Downloading %s", GetFilePath(static_cast<unsigned>(FileNumber), false));
}
}  // namespace

CDownloadDialog::CDownloadDialog(int FileNumber) {
    setSize(DOWNLOAD_BODY_WIDTH, DOWNLOAD_BODY_HEIGHT);
    char Label[LABEL_SIZE];
    FileLabel(FileNumber, Label);
    appendChild(new CGUITextRectangle(LABEL_STYLE, Label, false, 0, 0, DOWNLOAD_BODY_WIDTH, 14));  // takes ownership
    Progressbar = new CGUIProgressbar();
    appendChild(Progressbar);  // takes ownership
    Progressbar->setOffset(0, 18);
    Progressbar->setSize(DOWNLOAD_BODY_WIDTH, 11);
    Progressbar->setMaximum(100);
    Progressbar->setCurrent(0);
}

void CDownloadDialog::draw(int Surface, int x, int y) {
    if (PatchProgress == PATCH_PROGRESS_NONE) {
        SetActionState(ACTIONSTATE_NONE);
    } else if (PatchProgress != ShownPercentage) {
        // The clamp keeps the bar within its range: a progress of 120 shows as 100.
        ShownPercentage = std::clamp(PatchProgress, 0, 100);
        Progressbar->setCurrent(ShownPercentage);
    }
    CGUIComposite::draw(Surface, x, y);
}

void CDownloadDialog::handleEvent(int Event) {
    if (Event != DOWNLOAD_EVENT_ABORT) return;
    CancelFileTransfer();
    SetActionState(ACTIONSTATE_NONE);
}

CGUIModalDialog* DialogFactory::createUpdatingDialog(int FileNumber) try {
    auto Body = std::make_unique<CDownloadDialog>(FileNumber);
    // Taken before the move empties Body, since the button needs the body as its receiver.
    CDownloadDialog* Receiver = Body.get();
    auto Dialog = FrameAround("Updating ... Please wait", std::move(Body));
    Dialog->setOkButton("Abort", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, DOWNLOAD_EVENT_ABORT);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    return Dialog.release();
}
PASS_ON(FileNumber)
