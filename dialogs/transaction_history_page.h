// The store's page of the coin transactions: one page of the server's history at a time.
#pragma once
#include <string>
#include <vector>

#include "dialogs/store_main_view.h"
#include "gui/composite.h"
#include "gui/switchable_component.h"

class CGUIListbox;
class CGUITextButton;
class CGUITextRectangle;

class CTransactionHistoryPage : public CGUIComposite, public CMainViewComponent {
public:
    CTransactionHistoryPage();
    void setEntries(const std::vector<TIngameShopHistoryEntry>& Entries);
    void setPage(int Page, int PageCount);
    // Replaces the list by the wrapped text and hides the page buttons; an empty text leaves the list empty.
    void showMessage(const std::string& Text);
    // 0 "Next Page", 1 "Previous Page": asks the server for that page, then setLoading.
    void handleEvent(int Event) override;
    // Until the answer: "Loading..." alone in the list, the buttons visible but unable to send a second request.
    void setLoading();

    int CurrentPage = 0;
    CGUIListbox* HistoryList = nullptr;
    CGUISwitchableComponent<CGUITextButton>* NextButton = nullptr;
    CGUISwitchableComponent<CGUITextButton>* PreviousButton = nullptr;
    CGUITextRectangle* PageLabel = nullptr;
};
