// Shows the error reports a crashed run left behind and asks what the player was doing: Send keeps them with the
// player's comment for the next game login, Cancel throws them away with the error file.
#pragma once
#include <string>

#include "gui/composite.h"

class CGUIEdit;
class CGUIEditArea;
class CGUIModalDialog;

class CErrorFileEntryDialog : public CGUIComposite {
public:
    CErrorFileEntryDialog();

    // Enter sends, Escape cancels, every other key goes to the comment.
    void handleKey(int Key) override;
    // 1 stores the comment in the newest report, 2 discards every report; every event closes.
    void handleEvent(int Event) override;

    CGUIEditArea* getReportArea() const { return ReportArea; }
    CGUIEdit* getCommentField() const { return CommentField; }

private:
    CGUIEditArea* ReportArea = nullptr;  // children
    CGUIEdit* CommentField = nullptr;
};

// The stored reports in their order, one empty line between two.
std::string StoredErrorReportsText();

namespace DialogFactory {
CGUIModalDialog* createErrorReportDialog();
}  // namespace DialogFactory
