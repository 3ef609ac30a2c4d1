/*
 * Builds the body of the store window and acts as the controller for its sidebar, details panel
 * and four stacked pages. Choices made in the children arrive through the controller methods,
 * which either send a request to the server or fill a page and bring it to the front. Answers come
 * back through signals of the TIngameShopManager singleton and update the history page or open a
 * sub-dialog over the store. refreshAfterSubDialog then asks again for the data that the answer
 * may have outdated. The signal handlers reach the pages through raw pointers, so the pages have
 * to exist before subscribe() runs.
 */
#include "dialogs/ingame_shop_dialog.h"

#include <memory>

#include "dialogs/bundle_offer_details_page.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/offer_list_page.h"
#include "dialogs/plain_offer_details_page.h"
#include "dialogs/store_details_panel.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_name_change_dialog.h"
#include "dialogs/store_sidebar.h"
#include "dialogs/store_sub_dialogs.h"
#include "dialogs/transaction_history_page.h"
#include "appstate/action_state.h"
#include "foundation/error.h"
#include "gui/listbox.h"
#include "gui/stacked_component.h"
#include "gui/text_button.h"
#include "net/store_messages.h"

namespace {
constexpr int INGAME_SHOP_WIDTH = 514;
constexpr int INGAME_SHOP_HEIGHT = 374;
constexpr int CONTENT_X = 165;
constexpr int PAGE_Y = 86;
constexpr int INGAME_SHOP_PAGE_WIDTH = 350;
constexpr int INGAME_SHOP_PAGE_HEIGHT = 294;
constexpr const char* PAYMENT_PATH = "account/index.php?target=payment&selection=SC";

// A result that is neither success nor failure gets the neutral caption, and the result handler in
// subscribe() treats it like a success when it decides on refreshing the history.
const char* PurchaseCaption(EPurchaseResult Result) {
    if (Result == PURCHASERESULT_SUCCESS) return "Purchase completed successfully";
    if (Result == PURCHASERESULT_FAILURE) return "Purchase failed";
    return "Information";
}
}  // namespace

CIngameShopDialog::CIngameShopDialog(TOpenURL _OpenURLCallback) : OpenURLCallback(_OpenURLCallback) {
    setSize(INGAME_SHOP_WIDTH, INGAME_SHOP_HEIGHT);
    Sidebar = new CIngameShopSidebar();
    Sidebar->Controller = this;
    appendChild(Sidebar);
    Sidebar->setOffset(0, 0);
    ItemDetails = new CIngameShopItemDetails();
    appendChild(ItemDetails);
    ItemDetails->setOffset(CONTENT_X, 0);
    PageStack = new CGUIStackedComponent();
    PageStack->setSize(INGAME_SHOP_PAGE_WIDTH, INGAME_SHOP_PAGE_HEIGHT);
    appendChild(PageStack);
    PageStack->setOffset(CONTENT_X, PAGE_Y);
    OfferListPage = new COfferListPage();
    PlainOfferPage = new CPlainOfferDetailsPage();
    BundleOfferPage = new CBundleOfferDetailsPage();
    HistoryPage = new CTransactionHistoryPage();
    // A page stands here twice because the stack wants it as a CGUIComponent and the controller
    // link as a CMainViewComponent; both conversions are made while the concrete type is still
    // known.
    const std::pair<EStorePage, std::pair<CGUIComponent*, CMainViewComponent*>> Pages[] = {
        {OFFER_LIST_PAGE, {OfferListPage, OfferListPage}},
        {PLAIN_OFFER_PAGE, {PlainOfferPage, PlainOfferPage}},
        {BUNDLE_OFFER_PAGE, {BundleOfferPage, BundleOfferPage}},
        {HISTORY_PAGE, {HistoryPage, HistoryPage}},
    };
    for (const auto& [Id, Page] : Pages) {
        Page.second->Controller = this;
        // The ids cannot serve as positions, as HISTORY_PAGE is 4 although it is the fourth page,
        // so the index that the stack hands out is kept for showPage and getShownPage.
        PageIndices[Id] = PageStack->addComponent(Page.first);
    }
    PageStack->syncChildren();
    update();
    const TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    // None of the handlers in subscribe() feeds the sidebar, so the balance and the categories
    // known at this moment are handed over directly.
    Sidebar->setBalance(Shop.Balance.Coins, Shop.Balance.TransferableCoins, Shop.BalanceKnown, Shop.BalanceUpdating);
    Sidebar->setCategories(Shop.getCategories());
    subscribe();
    // Comes last, so that whatever the notification sets off meets a finished dialog with its
    // handlers connected.
    TIngameShopManager::getInstance()->notifyCurrentCategory();
}

CIngameShopDialog::~CIngameShopDialog() = default;

// The handlers capture this, so their connections are kept in the scoped members; a connection
// left unscoped would go on calling into a destroyed dialog.
void CIngameShopDialog::subscribe() {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    HistoryConnection = Shop.HistorySignal.connect(
        [this](std::uint32_t Page, std::uint32_t PageCount, bool MorePages,
               const std::vector<TIngameShopHistoryEntry>& Entries) {
            HistoryPage->setEntries(Entries);
            HistoryPage->setPage(int(Page), int(PageCount));
            if (MorePages)
                HistoryPage->NextButton->show();
            else
                HistoryPage->NextButton->hide();
        });
    HistoryErrorConnection = Shop.HistoryErrorSignal.connect([this](const std::string& Message) {
        // When older entries are still listed, the page's message is emptied and the error appears
        // in the sub-dialog alone; an empty list keeps the message it has.
        if (HistoryPage->HistoryList->getNumberOfLines() > 0) HistoryPage->showMessage("");
        showMessage("Failed to retrieve Olvek Coins History", Message, false, false);
    });
    PurchaseDataConnection = Shop.PurchaseDataRequestSignal.connect(
        [this](std::uint32_t OfferID) { ShowStoreSubDialog(this, MakeNameChangeDialog(OfferID, this)); });
    PurchaseResultConnection =
        Shop.PurchaseResultSignal.connect([this](EPurchaseResult Result, const std::string& Message) {
            // A failure is written on the history page as well as in the sub-dialog. It passes
            // false for the history and true for the offers, so refreshAfterSubDialog asks for
            // offers even while the history page is shown.
            if (Result == PURCHASERESULT_FAILURE) HistoryPage->showMessage(Message);
            showMessage(PurchaseCaption(Result), Message, Result != PURCHASERESULT_FAILURE, true);
        });
    SuccessConnection = Shop.SuccessMessageSignal.connect(
        [this](const std::string& Message) { showMessage("Success!", Message, true, false); });
    FailureConnection = Shop.FailureMessageSignal.connect(
        [this](const std::string& Message) { showMessage("Failure!", Message, false, false); });
}

void CIngameShopDialog::showMessage(const char* Caption, const std::string& Text, bool RefreshHistory,
                                    bool RefreshOffers) {
    ShowStoreSubDialog(this, MakeStoreMessageDialog(Caption, Text, "OK", RefreshHistory, RefreshOffers));
}

// at() throws std::out_of_range for an id that was not registered in the constructor, such as the
// unused 3.
void CIngameShopDialog::showPage(EStorePage Page) { PageStack->select(PageIndices.at(Page), false); }

// Looks the stack's index up backwards in PageIndices, since the map leads from id to index.
int CIngameShopDialog::getShownPage() const {
    const int Index = PageStack->getSelectedIndex();
    for (const auto& [Id, PageIndex] : PageIndices)
        if (PageIndex == Index) return Id;
    return -1;
}

// A category without loaded offers changes nothing on screen: the request goes out, and the page
// appears when this is called again with OffersLoaded set.
void CIngameShopDialog::selectCategory(TIngameShopCategory Category) {
    if (!Category.OffersLoaded) {
        SendRequestShopOffers(Category.Name);
        return;
    }
    showPage(OFFER_LIST_PAGE);
    ItemDetails->showCategory(Category);
    // selectOffer reads the category back from this page, so it has to be set before an offer can
    // be opened from it.
    OfferListPage->setCategory(Category);
    Sidebar->selectCategory(Category);
}

void CIngameShopDialog::showHistory() {
    showPage(HISTORY_PAGE);
    ItemDetails->showHistory();
}

// A preview changes the details panel and leaves the page alone; without Preview the offer's own
// page opens too.
void CIngameShopDialog::selectOffer(TIngameShopOffer Offer, bool Preview) {
    ItemDetails->showOffer(Offer);
    if (Preview) {
        // Holds back a repeated message for the same offer in a row: previewing A, A, B, A sends
        // A, B, A.
        if (Offer.Id == LastPreviewedOfferID) return;
        SendSelectShopOffer(Offer.Id);
        LastPreviewedOfferID = Offer.Id;
        return;
    }
    const TIngameShopCategory Category = OfferListPage->getCategory();
    // Two or more products make a bundle; an offer with one product, or with none, goes to the
    // plain page.
    if (Offer.Products.size() > 1) {
        BundleOfferPage->setOffer(Offer, Category);
        showPage(BUNDLE_OFFER_PAGE);
    } else {
        PlainOfferPage->setOffer(Offer, Category);
        showPage(PLAIN_OFFER_PAGE);
    }
}

void CIngameShopDialog::openPaymentPage() {
    if (OpenURLCallback == nullptr) return;
    // The address is a temporary that lives until the callback returns, so a callback must copy
    // the text if it wants to keep it.
    OpenURLCallback((WebsiteAddress() + PAYMENT_PATH).c_str());
}

void CIngameShopDialog::handleEvent(int Event) {
    if (Event != STORE_CLOSE) THROW_ERROR("CIngameShopDialog::handleEvent - Invalid event", "", Event);
    SetActionState(ACTIONSTATE_NONE);
}

// Down to the innermost composite of the store that holds a capture, whose chain then goes up to the store.
void CIngameShopDialog::releaseInnerCapture() {
    CGUIComposite* Current = this;
    while (auto* Inner = dynamic_cast<CGUIComposite*>(Current->getCapture())) {
        // An inner composite that holds no capture is itself the captured end of the chain, so its
        // parent stays Current and lets go of it. With store, stack, page and button in a chain,
        // the walk stops at the page and releases the button.
        if (Inner->getCapture() == nullptr) break;
        Current = Inner;
    }
    if (CGUIComponent* Captured = Current->getCapture()) Current->releaseCapture(Captured);
}

void CIngameShopDialog::refreshAfterSubDialog(bool RefreshHistory, bool RefreshOffers) {
    // Both conditions must hold for the history request; when either fails, the offers are still
    // refreshed if RefreshOffers is set.
    if (getShownPage() == HISTORY_PAGE && RefreshHistory)
        SendOpenTransactionHistory();
    else if (RefreshOffers) {
        // The subcategory chosen, when there is one: its offers are those shown, and the answer keeps it marked.
        const TIngameShopCategory Chosen = Sidebar->getSelectedSubcategory();
        SendRequestShopOffers(Chosen.Name.empty() ? Sidebar->getSelectedCategory().Name : Chosen.Name);
    }
}

CGUIModalDialog* CreateStoreDialog(const CMessageQueue::TMessageData&) {
    CIngameShopDialog* Body = nullptr;
    // Body is filled by this call and is the receiver of the close event below, so the frame has
    // to be made before the button.
    auto Frame = FrameAround("Store", std::make_unique<CIngameShopDialog>(OpenWebAddress), Body);
    Frame->setOkButton(nullptr, 0, 0, nullptr, 0);
    Frame->setCancelButton("Close", Body, STORE_CLOSE);
    return Frame.release();
}
