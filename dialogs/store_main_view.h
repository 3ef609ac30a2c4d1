// What the store's sidebar and pages ask of the store dialog behind them: they change the view only through it, and
// the sub-dialogs they open take the place of the store it is.
#pragma once
#include "chat/ingame_shop.h"
#include "dialogs/store_host.h"

class CMainViewController : public CStoreHost {
public:
    virtual ~CMainViewController() = default;
    virtual void selectCategory(TIngameShopCategory Category) = 0;
    virtual void showHistory() = 0;
    // Preview: the details panel shows the offer and the server learns what is looked at; else its details page.
    virtual void selectOffer(TIngameShopOffer Offer, bool Preview) = 0;
    virtual void openPaymentPage() = 0;
};

class CMainViewComponent {
public:
    CMainViewController* Controller = nullptr;  // the store dialog, which owns this component through its tree
};
