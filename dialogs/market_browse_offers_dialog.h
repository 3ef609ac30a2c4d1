// The body of the "Market Offers" dialog at a depot: pick an object type by category or search text, see and
// accept the market's sell and buy offers for it or its details and price statistics, and create an own offer in
// the panel at the bottom.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "gui/composite.h"
#include "gui/focus_group.h"

class CGUIButtonSlider;
class CGUIEdit;
class CGUIListbox;
class CGUITextButton;
class CGUITextCheckButton;
class CGUITextRectangle;

// The events of the market dialogs' widgets and buttons.
enum : int {
    MARKET_EVENT_CLOSE = 2,
    MARKET_EVENT_OFFERS = 901,
    MARKET_EVENT_DETAILS = 902,
    MARKET_EVENT_MY_OFFERS = 903,
    MARKET_EVENT_CURRENT_OFFERS = 903,
    MARKET_EVENT_HISTORY = 904,
    MARKET_EVENT_ONE_HANDED = 905,
    MARKET_EVENT_TWO_HANDED = 906,
    MARKET_EVENT_FILTER = 907,
    MARKET_EVENT_OBJECT_TYPE = 908,
    MARKET_EVENT_SELL_LIST = 909,
    MARKET_EVENT_SELL_SLIDER = 910,
    MARKET_EVENT_SELL_ACCEPT = 911,
    MARKET_EVENT_BUY_LIST = 912,
    MARKET_EVENT_BUY_SLIDER = 913,
    MARKET_EVENT_BUY_ACCEPT = 914,
    MARKET_EVENT_CREATE_SELL = 915,
    MARKET_EVENT_CREATE_BUY = 916,
    MARKET_EVENT_CREATE_AMOUNT = 917,
    MARKET_EVENT_CREATE = 918,
};

// How long the selection must rest on an object type before its offers are asked for.
constexpr int MARKET_BROWSE_DELAY = 300;

// The step in which amounts of the type move: the store's coin transfer step for the coin item (a step of 0 from
// the server counts as 1), else 1.
int MarketAmountStep(int ObjectType);
// "Coins: ", the grouped balance or "-" when unknown, and " (updating)" while the store updates it.
std::string MakeCoinsText(bool Updating, bool Known, std::int64_t Balance);
// The fee shown for an offer of Amount pieces at Price each: 1 % of the total, rounded up, from 20 to 1000.
std::uint32_t MarketOfferFee(std::uint32_t Price, std::uint32_t Amount);

class CMarketBrowseOffersDialog : public CGUIComposite {
public:
    CMarketBrowseOffersDialog();
    ~CMarketBrowseOffersDialog() override;
    void draw(int Surface, int x, int y) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    // What every draw does first: follows the model's changes and sends the pending browse request once its time
    // has come.
    void poll();
    void sendPendingBrowse();
    bool canCreateOffer();
    // The object type of the selected line of the object type list, 0 when none.
    int selectedObjectType() const;

    // The widgets, children of the dialog.
    CGUIListbox* CategoryList = nullptr;
    CGUITextCheckButton* LevelFilter = nullptr;
    CGUITextCheckButton* VocationFilter = nullptr;
    CGUITextCheckButton* OneHandFilter = nullptr;
    CGUITextCheckButton* TwoHandFilter = nullptr;
    CGUIListbox* TypeList = nullptr;
    std::vector<int> Types;  // line i of the object type list shows Types[i]
    CGUIEdit* SearchEdit = nullptr;
    CGUITextRectangle* GoldText = nullptr;
    CGUITextRectangle* CoinsText = nullptr;
    struct TSide {
        CGUITextRectangle* Label = nullptr;
        CGUITextRectangle* AmountText = nullptr;
        CGUITextRectangle* TotalText = nullptr;
        CGUITextRectangle* UnitText = nullptr;
        CGUIButtonSlider* Slider = nullptr;
        CGUITextButton* Accept = nullptr;
        CGUIListbox* List = nullptr;
    };
    TSide Sell;
    TSide Buy;
    CGUITextCheckButton* AnonymousButton = nullptr;
    CGUITextRectangle* CreateAmountText = nullptr;
    CGUIButtonSlider* CreateSlider = nullptr;
    CGUITextButton* CreateButton = nullptr;
    CGUITextCheckButton* SellButton = nullptr;
    CGUITextCheckButton* BuyButton = nullptr;
    CGUIEdit* PriceEdit = nullptr;
    CGUITextRectangle* FeeText = nullptr;
    bool OffersMode = true;

private:
    void buildWidgets();
    void buildSide(TSide& Side, bool IsBuy, int Top);
    void buildCreationPanel(int Top);
    void fillCategoryList();
    void fillObjectTypeList();
    void fillOfferLists();
    void selectObjectType(int ObjectType);
    void emptyBrowse();
    int selectedCategory() const;
    std::uint32_t price() const;
    void updateSideRange(bool IsBuy);
    void updateSideTexts(bool IsBuy);
    void accept(bool IsBuy);
    // Accept and Create stay disabled while a request waits for its answer, so that no offer goes out twice.
    void updateActionButtons();
    void updateCreateRange(bool IsBuy);
    void updateCreateTexts();
    void createOffer();
    void drawPreview(int Surface, int x, int y);

    CGUIFocusGroup Focus;
    int PendingType = 0;
    std::int64_t PendingDeadline = 0;
    boost::signals2::scoped_connection BalanceConnection;
};
