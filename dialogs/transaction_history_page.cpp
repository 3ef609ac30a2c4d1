/*
 * Shows one page of store transactions and requests its neighbours. The page starts with a loading
 * line and hidden buttons; setEntries then fills the list and setPage sets the number and label,
 * while showMessage puts a text in place of the list. A button press comes back through
 * handleEvent, which requests the page next to CurrentPage and locks both buttons until setEntries
 * unlocks them. CurrentPage changes only in setPage, so requests count from the page last set
 * there.
 */
#include "dialogs/transaction_history_page.h"

#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/formatted_text.h"
#include "gui/listbox.h"
#include "gui/listbox_line.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/store_messages.h"

namespace {
constexpr int TRANSACTION_HISTORY_PAGE_PAGE_WIDTH = 350;
constexpr int TRANSACTION_HISTORY_PAGE_PAGE_HEIGHT = 294;
// The list starts at 19 and ends at 257, which leaves a gap of 7 above the button row at 264.
constexpr int TRANSACTION_HISTORY_PAGE_LIST_HEIGHT = 238;
constexpr int TRANSACTION_HISTORY_PAGE_BUTTON_ROW_Y = 264;
constexpr TTextStyle TRANSACTION_HISTORY_PAGE_LABEL_STYLE{4, {144, 144, 144}, LEFT_ALIGN};
constexpr TTextStyle PAGE_LABEL_STYLE{4, {144, 144, 144}, CENTER_ALIGN};

enum : int { NEXT_PAGE = 0, PREVIOUS_PAGE = 1 };
enum : int { SKIN_WIDE_UP = 21, SKIN_WIDE_DOWN = 22 };

CGUISwitchableComponent<CGUITextButton>* PageButton(const char* Text, CGUIComponent* Receiver, int Event) {
    return new CGUISwitchableComponent<CGUITextButton>(new CGUITextButton(
        Text, SKIN_WIDE_UP, SKIN_WIDE_DOWN, nullptr, 0, TRANSACTION_HISTORY_PAGE_BUTTON_ROW_Y, Receiver, Event));
}
}  // namespace

CTransactionHistoryPage::CTransactionHistoryPage() {
    setSize(TRANSACTION_HISTORY_PAGE_PAGE_WIDTH, TRANSACTION_HISTORY_PAGE_PAGE_HEIGHT);
    appendChild(new CGUITextRectangle(TRANSACTION_HISTORY_PAGE_LABEL_STYLE, "History:", 0, 4));
    HistoryList = new CGUIListbox(0, 19, TRANSACTION_HISTORY_PAGE_PAGE_WIDTH, TRANSACTION_HISTORY_PAGE_LIST_HEIGHT,
                                  nullptr, 0, nullptr, 0, true);
    appendChild(HistoryList);
    HistoryList->addLine("Loading...", LINE_STYLE);
    NextButton = PageButton("Next Page", this, NEXT_PAGE);
    appendChild(NextButton);
    // The button is created at x 0 and moved once its width is known: one 80 wide goes to 350 - 80
    // = 270, flush with the right edge.
    NextButton->setOffset(TRANSACTION_HISTORY_PAGE_PAGE_WIDTH - NextButton->getWidth(),
                          TRANSACTION_HISTORY_PAGE_BUTTON_ROW_Y);
    NextButton->syncChildren();
    PreviousButton = PageButton("Previous Page", this, PREVIOUS_PAGE);
    appendChild(PreviousButton);
    PreviousButton->syncChildren();
    NextButton->hide();
    PreviousButton->hide();
    // The label keeps the previous button's width free on both sides, which centres it on the
    // page: with 80 it runs from 80 to 270.
    const int LabelX = PreviousButton->get()->getWidth();
    PageLabel = new CGUITextRectangle(PAGE_LABEL_STYLE, "", false, LabelX, TRANSACTION_HISTORY_PAGE_BUTTON_ROW_Y + 3,
                                      TRANSACTION_HISTORY_PAGE_PAGE_WIDTH - 2 * LabelX, 14);
    appendChild(PageLabel);
    update();
}

void CTransactionHistoryPage::setEntries(const std::vector<TIngameShopHistoryEntry>& Entries) {
    // Also removes the loading line; without entries the list stays empty.
    HistoryList->clear();
    for (const TIngameShopHistoryEntry& Entry : Entries) HistoryList->addTextLine(Entry.getListText());
    // Undoes setLoading. Whether the buttons are visible is decided elsewhere.
    NextButton->get()->Active = true;
    PreviousButton->get()->Active = true;
}

void CTransactionHistoryPage::setPage(int Page, int PageCount) {
    CurrentPage = Page;
    if (Page != 0)
        PreviousButton->show();
    else
        PreviousButton->hide();
    // Page counts from 0 and the label from 1: Page 2 of 5 pages reads "Page 3/5". A count of 0
    // blanks the label.
    const std::string Label =
        PageCount == 0 ? "" : "Page " + std::to_string(Page + 1) + "/" + std::to_string(PageCount);
    PageLabel->setText(Label.c_str(), false);
}

void CTransactionHistoryPage::showMessage(const std::string& Text) {
    HistoryList->clear();
    NextButton->hide();
    PreviousButton->hide();
    if (Text.empty()) return;
    for (const TFormattedText& Line : WrapFormattedText(MakeFormattedText(Text), HistoryList->getWidth())) {
        HistoryList->addTextLine(Line);
        // The line just added is the last one; message lines must not be selectable like entries.
        HistoryList->getLine(HistoryList->getNumberOfLines() - 1).Selectable = false;
    }
}

void CTransactionHistoryPage::handleEvent(int Event) {
    if (Event != NEXT_PAGE && Event != PREVIOUS_PAGE)
        THROW_ERROR("CTransactionHistoryPage::handleEvent - Invalid event", "", Event);
    // On page 0 the previous page would be -1, which the cast turns into 4294967295; setPage hides
    // the previous button there.
    SendRequestTransactionHistory(std::uint32_t(Event == NEXT_PAGE ? CurrentPage + 1 : CurrentPage - 1));
    setLoading();
}

void CTransactionHistoryPage::setLoading() {
    NextButton->get()->Active = false;
    PreviousButton->get()->Active = false;
    HistoryList->clear();
    HistoryList->addLine("Loading...", LINE_STYLE);
}
