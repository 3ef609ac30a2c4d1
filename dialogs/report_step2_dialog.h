// The second step of a rule-violation report: the details. A statement report shows the statement; name and
// statement reports take a translation; every report needs a comment, counted down to its limit.
#pragma once
#include <memory>

#include "gui/composite.h"

class CGUIEditArea;
class CGUIFocusGroup;
class CGUITextRectangle;
class TReport;

class CReportStep2Dialog : public CGUIComposite {
public:
    // The report outlives the dialog: the current report context holds it.
    explicit CReportStep2Dialog(TReport* Report);
    ~CReportStep2Dialog() override;
    // The key goes to the focused text, but white space typed into an empty text is dropped; the report then takes
    // the texts that fit.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUIEditArea* getComment() const { return Comment; }
    CGUIEditArea* getTranslation() const { return Translation; }
    const CGUITextRectangle* getCommentHint() const { return CommentHint; }
    const CGUITextRectangle* getTranslationHint() const { return TranslationHint; }
    CGUIEditArea* getFocused() const;

private:
    // A label line at y; answers the y below it.
    int addLabel(const char* Text, int y);
    CGUIEditArea* addArea(int MaxLength, bool ReadOnly, int y, int Height);
    void updateHints();

    TReport* Report = nullptr;
    std::unique_ptr<CGUIFocusGroup> FocusGroup;
    CGUIEditArea* Comment = nullptr;  // children
    CGUIEditArea* Translation = nullptr;
    CGUITextRectangle* CommentHint = nullptr;
    CGUITextRectangle* TranslationHint = nullptr;
};
