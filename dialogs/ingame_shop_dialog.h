// The in-game store: the sidebar, the details panel and a stack of pages (a category's offers, an offer's or a
// bundle's details, the coin history). It follows the store model's signals and shows the server's answers as
// sub-dialogs in its own place.
#pragma once
#include <boost/signals2/connection.hpp>
#include <map>

#include "appstate/message_queue.h"
#include "dialogs/store_main_view.h"
#include "gui/composite.h"

class CBundleOfferDetailsPage;
class CGUIModalDialog;
class CGUIStackedComponent;
class CIngameShopItemDetails;
class CIngameShopSidebar;
class COfferListPage;
class CPlainOfferDetailsPage;
class CTransactionHistoryPage;

// The store's own close event: the "Close" button, Escape, or a sub-dialog that closes the store with it.
constexpr int STORE_CLOSE = 10;

enum EStorePage : int { OFFER_LIST_PAGE = 0, PLAIN_OFFER_PAGE = 1, BUNDLE_OFFER_PAGE = 2, HISTORY_PAGE = 4 };

class CIngameShopDialog : public CGUIComposite, public CMainViewController {
public:
    using TOpenURL = void (*)(const char* Address);
    explicit CIngameShopDialog(TOpenURL _OpenURLCallback);
    ~CIngameShopDialog() override;

    void selectCategory(TIngameShopCategory Category) override;
    void showHistory() override;
    void selectOffer(TIngameShopOffer Offer, bool Preview) override;
    void openPaymentPage() override;
    void handleEvent(int Event) override;
    void handleKey(int) override {}
    void releaseInnerCapture() override;
    void refreshAfterSubDialog(bool RefreshHistory, bool RefreshOffers) override;
    void closeStore() override { handleEvent(STORE_CLOSE); }
    // The page shown, -1 before any.
    int getShownPage() const;

    CIngameShopSidebar* Sidebar = nullptr;
    CIngameShopItemDetails* ItemDetails = nullptr;
    CGUIStackedComponent* PageStack = nullptr;
    COfferListPage* OfferListPage = nullptr;
    CPlainOfferDetailsPage* PlainOfferPage = nullptr;
    CBundleOfferDetailsPage* BundleOfferPage = nullptr;
    CTransactionHistoryPage* HistoryPage = nullptr;

private:
    void showPage(EStorePage Page);
    void subscribe();
    void showMessage(const char* Caption, const std::string& Text, bool RefreshHistory, bool RefreshOffers);

    std::map<int, int> PageIndices;
    TOpenURL OpenURLCallback = nullptr;
    std::int64_t LastPreviewedOfferID = -1;
    // Disconnected in the reverse order, before the children go.
    boost::signals2::scoped_connection HistoryConnection;
    boost::signals2::scoped_connection HistoryErrorConnection;
    boost::signals2::scoped_connection PurchaseDataConnection;
    boost::signals2::scoped_connection PurchaseResultConnection;
    boost::signals2::scoped_connection SuccessConnection;
    boost::signals2::scoped_connection FailureConnection;
};

// Internal message 75: the store with the model's categories, in a frame whose only button is "Close".
CGUIModalDialog* CreateStoreDialog(const CMessageQueue::TMessageData& Message);
