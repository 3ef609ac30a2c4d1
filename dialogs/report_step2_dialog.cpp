/*
 * Collects the comment and, where the report takes one, a translation, and copies them into the
 * report while the player types. The constructor stacks the statement, the translation and the
 * comment from top to bottom, leaving out what this report does not need, and loads the text the
 * report already holds. A key goes to the focused area, then the texts are stored and the hints
 * brought up to date. Because typing already stores the texts, the step events have nothing left
 * to save.
 */
#include "dialogs/report_step2_dialog.h"

#include <cstring>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/report_step1_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/edit_area.h"
#include "gui/focus_group.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int REPORT_STEP2_BODY_WIDTH = 512, REPORT_STEP2_BODY_HEIGHT = 356;
constexpr int REPORT_STEP2_HEADER_HEIGHT = 28, REPORT_STEP2_LINE_Y = 32, REPORT_STEP2_FIRST_Y = 40,
              REPORT_STEP2_LABEL_HEIGHT = 14, REPORT_STEP2_GAP = 4;
constexpr int STATEMENT_LENGTH = 255;
constexpr int HINT_SIZE = 40;
constexpr int REPORT_STEP2_KIND_STATEMENT = 1;
constexpr TTextStyle HEADER_STYLE{4, {192, 192, 192}, LEFT_ALIGN};

constexpr const char* STATEMENT_HEADER = "Step 2 of 3:\nAdd details on the statement report.";
constexpr const char* NAME_HEADER = "Step 2 of 3:\nAdd details on the report of \"%s\".";
constexpr const char* TRANSLATION_LABEL = "Please give a translation if you report something that is not in English:";
constexpr const char* COMMENT_LABEL = "Please give us more details about your report:";
constexpr const char* COMMENT_MISSING = "Please enter a comment.";

int CharactersLeft(const CGUIEditArea& Area, int MaxLength) {
    return MaxLength - static_cast<int>(std::strlen(Area.getText()));
}

void ShowCharactersLeft(CGUITextRectangle& Hint, int Left) {
    // The number needs at most 11 characters and the words 16, so 40 bytes are enough.
    char Text[HINT_SIZE];
    FormatBounded(Text, sizeof(Text), "%d characters left", Left);
    Hint.setText(Text, false);
}
}  // namespace

CReportStep2Dialog::CReportStep2Dialog(TReport* _Report) try
    : Report(_Report), FocusGroup(std::make_unique<CGUIFocusGroup>()) {
    CHECK_AS(Report != nullptr, "Report!=NULL");
    // The context supplies the name and the statement below, so it is checked before either is
    // read.
    CHECK_AS(Report->Context != nullptr, "Report->Context!=NULL");
    setSize(REPORT_STEP2_BODY_WIDTH, REPORT_STEP2_BODY_HEIGHT);
    const bool IsStatement = Report->getKind() == REPORT_STEP2_KIND_STATEMENT;
    const bool TakesTranslation = Report->TranslationLength > 0;

    // The fixed words take at most 49 characters, well within the 112 bytes set aside in addition
    // to the name.
    char Header[REPORT_STEP2_HEADER_HEIGHT * 4 + TReportContext::NAME_SIZE];
    if (IsStatement)
        CopyBounded(Header, STATEMENT_HEADER, sizeof(Header));
    else
        FormatBounded(Header, sizeof(Header), NAME_HEADER, Report->Context->Name);
    appendChild(
        new CGUITextRectangle(HEADER_STYLE, Header, false, 0, 0, REPORT_STEP2_BODY_WIDTH, REPORT_STEP2_HEADER_HEIGHT));
    auto* Line = new CGUIDecorateLine(true);
    appendChild(Line);
    placeChildSized(Line, 0, REPORT_STEP2_LINE_Y, REPORT_STEP2_BODY_WIDTH, 2);

    // The text areas share the height the labels, hints and gaps leave.
    const int Areas = 1 + (IsStatement ? 1 : 0) + (TakesTranslation ? 1 : 0);
    // The comment needs a label and a hint, the statement only a label, the translation again
    // both.
    const int Lines = 2 + (IsStatement ? 1 : 0) + (TakesTranslation ? 2 : 0);
    const int Items = Areas + Lines;
    // There is one gap fewer than there are items. With all three areas there are 5 lines and 8
    // items: 316 - 70 - 28 = 218, and a third of that is 72, with 2 pixels left over at the
    // bottom. With the comment alone it is 316 - 28 - 8 = 280.
    const int AreaHeight = (REPORT_STEP2_BODY_HEIGHT - REPORT_STEP2_FIRST_Y - Lines * REPORT_STEP2_LABEL_HEIGHT -
                            (Items - 1) * REPORT_STEP2_GAP) /
                           Areas;

    int y = REPORT_STEP2_FIRST_Y;
    if (IsStatement) {
        y = addLabel("Statement:", y);
        addArea(STATEMENT_LENGTH, true, y, AreaHeight)->replaceText(Report->Context->Statement, false);
        y += AreaHeight + REPORT_STEP2_GAP;
    }
    if (TakesTranslation) {
        y = addLabel(TRANSLATION_LABEL, y);
        Translation = addArea(Report->TranslationLength, false, y, AreaHeight);
        Translation->setText(Report->Translation.get());
        y += AreaHeight + REPORT_STEP2_GAP;
        TranslationHint =
            new CGUITextRectangle(LABEL_STYLE, "", false, 0, y, REPORT_STEP2_BODY_WIDTH, REPORT_STEP2_LABEL_HEIGHT);
        appendChild(TranslationHint);
        y += REPORT_STEP2_LABEL_HEIGHT + REPORT_STEP2_GAP;
    }
    y = addLabel(COMMENT_LABEL, y);
    Comment = addArea(TReport::COMMENT_LENGTH, false, y, AreaHeight);
    Comment->setText(Report->Comment);
    y += AreaHeight + REPORT_STEP2_GAP;
    CommentHint =
        new CGUITextRectangle(LABEL_STYLE, "", false, 0, y, REPORT_STEP2_BODY_WIDTH, REPORT_STEP2_LABEL_HEIGHT);
    appendChild(CommentHint);

    FocusGroup->setFocus(Translation != nullptr ? Translation : Comment);
    updateHints();
}
PASS_ON()

// The areas outlive the group by a moment; nothing of them reaches it while they are deleted.
CReportStep2Dialog::~CReportStep2Dialog() = default;

int CReportStep2Dialog::addLabel(const char* Text, int y) {
    appendChild(
        new CGUITextRectangle(LABEL_STYLE, Text, false, 0, y, REPORT_STEP2_BODY_WIDTH, REPORT_STEP2_LABEL_HEIGHT));
    return y + REPORT_STEP2_LABEL_HEIGHT + REPORT_STEP2_GAP;
}

CGUIEditArea* CReportStep2Dialog::addArea(int MaxLength, bool ReadOnly, int y, int Height) {
    auto* Area = new CGUIEditArea(MaxLength, ReadOnly);
    appendChild(Area);
    placeChildSized(Area, 0, y, REPORT_STEP2_BODY_WIDTH, Height);
    // The read-only statement stays out of the group, so it cannot become the active area and
    // receive keys.
    if (!ReadOnly) Area->setFocusGroup(FocusGroup.get());
    return Area;
}

CGUIEditArea* CReportStep2Dialog::getFocused() const { return dynamic_cast<CGUIEditArea*>(FocusGroup->getActive()); }

void CReportStep2Dialog::updateHints() {
    if (TranslationHint != nullptr)
        ShowCharactersLeft(*TranslationHint, CharactersLeft(*Translation, Report->TranslationLength));
    // Whether there is a comment is asked of the report, so the text must be stored before this
    // runs. The count comes from the area, where blanks trimmed from the stored copy still take up
    // room.
    if (Report->hasComment())
        ShowCharactersLeft(*CommentHint, CharactersLeft(*Comment, TReport::COMMENT_LENGTH));
    else
        CommentHint->setText(COMMENT_MISSING, false);
}

void CReportStep2Dialog::handleKey(int Key) {
    CGUIEditArea* Focused = getFocused();
    if (Focused == nullptr) return;
    // A blank is dropped while the area is empty: a space typed first does nothing, but after "a"
    // it goes in. The range check comes before the cast, which would otherwise cut a key code such
    // as 288 down to 32, a space.
    const bool Blank = Key > 0 && Key < 256 && IsSpace(static_cast<char>(Key));
    if (!(Blank && Focused->getText()[0] == 0)) Focused->handleKey(Key);
    // A text over the limit is not copied, and the report keeps the comment it had.
    if (std::strlen(Comment->getText()) <= static_cast<std::size_t>(TReport::COMMENT_LENGTH))
        TrimCopy(Report->Comment, Comment->getText());
    if (Translation != nullptr) Report->setTranslation(Translation->getText());
    updateHints();
}

void CReportStep2Dialog::handleEvent(int Event) {
    switch (Event) {
        case REPORT_EVENT_NEXT:
            // Only the comment is required; an empty translation does not hold the player here.
            if (!Report->hasComment()) break;
            PostControlMessage(REPORT_RULE_VIOLATION, 3, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case REPORT_EVENT_PREVIOUS:
            PostControlMessage(REPORT_RULE_VIOLATION, 1, 0);
            SetActionState(ACTIONSTATE_NONE);
            break;
        case REPORT_EVENT_CANCEL:
            SetActionState(ACTIONSTATE_NONE);
            break;
        default:
            break;
    }
}
