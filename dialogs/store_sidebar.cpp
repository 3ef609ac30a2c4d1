/*
 * Keeps the two category lists, the balance and the history button in step with the shop manager,
 * and turns clicks into calls on Controller. Clicks arrive in handleEvent; answers arrive through
 * three signals connected in the constructor, and a category answer goes to Controller, not
 * straight to the lists. A line number in a list is the index into Categories or into the marked
 * category's Children, so lists and data must be filled together. Controller must be set before an
 * event is handled.
 */
#include "dialogs/store_sidebar.h"

#include <memory>

#include "dialogs/dialog_styles.h"
#include "dialogs/store_details_panel.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "dialogs/store_transfer_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/store_messages.h"

namespace {
constexpr int STORE_SIDEBAR_WIDTH = 155;
constexpr int STORE_SIDEBAR_HEIGHT = 374;
constexpr int STORE_SIDEBAR_HEADER_HEIGHT = 48;
constexpr int STORE_SIDEBAR_GAP = 16;
constexpr int STORE_SIDEBAR_LABEL_HEIGHT = 14;
constexpr int CATEGORY_LIST_HEIGHT = 150;
constexpr int SUBCATEGORY_LIST_HEIGHT = 63;
// The sum of half a gap, the label, one spare row and the list: 8 + 14 + 1 + 63 = 86. Grown to 150
// + 86 = 236, the category list ends exactly where the subcategory list would, so the gift button
// need not move.
constexpr int SUBCATEGORY_AREA_HEIGHT = 86;  // what the category list grows by while the subcategories are hidden
constexpr TTextStyle BALANCE_STYLE{4, {192, 192, 192}, CENTER_ALIGN};
constexpr TTextStyle STORE_SIDEBAR_LABEL_STYLE{4, {144, 144, 144}, CENTER_ALIGN};
constexpr TColor HIGHLIGHT_COLOR_OF_CATEGORY{247, 175, 72};

enum : int { GET_COINS = 0, CATEGORY_CHOSEN = 1, SUBCATEGORY_CHOSEN = 2, HISTORY = 3, STORE_SIDEBAR_GIFT = 4 };
enum : int {
    STORE_SIDEBAR_SKIN_BUTTON_UP = 19,
    STORE_SIDEBAR_SKIN_BUTTON_DOWN = 20,
    SKIN_GIFT_UP = 455,
    SKIN_GIFT_DOWN = 456,
    SKIN_GET_COINS_UP = 457,
    SKIN_GET_COINS_DOWN = 458,
};

const char* const BALANCE_PREFIX = "Your current balance:\n";
const char* const TRANSFERABLE_PREFIX = "Transferable Olvek Coins: ";

// Searches depth first through all levels, so a name deep in the tree also counts as held by its
// top-level ancestor.
bool IsOrHolds(const TIngameShopCategory& Category, const std::string& Name) {
    if (Category.Name == Name) return true;
    for (const TIngameShopCategory& Child : Category.Children)
        if (IsOrHolds(Child, Name)) return true;
    return false;
}

// The first entry that is the named category or holds it among its descendants; -1 when none does.
int EntryHolding(const std::vector<TIngameShopCategory>& List, const std::string& Name) {
    for (std::size_t Index = 0; Index < List.size(); ++Index)
        if (IsOrHolds(List[Index], Name)) return int(Index);
    return -1;
}
}  // namespace

std::string FormatBalance(const std::string& Prefix, std::int64_t Amount, bool Known, bool Updating) {
    std::string Text = Prefix;
    // An amount of 1 takes the singular; an unknown amount gives "-" whatever Amount holds, as in
    // the constructor's call with 0.
    if (Known)
        Text += FormatNumber(Amount, false) + (Amount == 1 ? " Coin" : " Coins");
    else
        Text += "-";
    if (Updating) Text += " (updating)";
    return Text;
}

CIngameShopSidebar::CIngameShopSidebar() {
    setSize(STORE_SIDEBAR_WIDTH, STORE_SIDEBAR_HEIGHT);
    const std::string Unknown = FormatBalance(BALANCE_PREFIX, 0, false, false);
    BalanceText = new CGUITextRectangle(BALANCE_STYLE, Unknown.c_str(), false, 11, 8, 132, 32);
    appendChild(BalanceText);
    const int ButtonY = BalanceText->getRect().bottom() + STORE_SIDEBAR_GAP;
    HistoryButton = new CGUITextButton("History", STORE_SIDEBAR_SKIN_BUTTON_UP, STORE_SIDEBAR_SKIN_BUTTON_DOWN, nullptr,
                                       10, ButtonY, this, HISTORY);
    appendChild(HistoryButton);
    auto* GetCoins = new CGUITextButton("Get Coins", SKIN_GET_COINS_UP, SKIN_GET_COINS_DOWN, nullptr, 88, ButtonY,
                                        this, GET_COINS);
    appendChild(GetCoins);
    const int LabelY = HistoryButton->getRect().bottom() + STORE_SIDEBAR_GAP;
    appendChild(new CGUITextRectangle(STORE_SIDEBAR_LABEL_STYLE, "Categories:", false, 0, LabelY, STORE_SIDEBAR_WIDTH,
                                      STORE_SIDEBAR_LABEL_HEIGHT));
    const int ListY = LabelY + STORE_SIDEBAR_LABEL_HEIGHT + 1;
    CategoryList =
        new CGUIListbox(0, ListY, STORE_SIDEBAR_WIDTH, CATEGORY_LIST_HEIGHT, this, CATEGORY_CHOSEN, nullptr, 0, true);
    appendChild(CategoryList);
    const int SubLabelY = ListY + CATEGORY_LIST_HEIGHT + STORE_SIDEBAR_GAP / 2;
    SubcategoryLabel = new CGUISwitchableComponent<CGUITextRectangle>(
        new CGUITextRectangle(STORE_SIDEBAR_LABEL_STYLE, "Subcategories:", false, 0, SubLabelY, STORE_SIDEBAR_WIDTH,
                              STORE_SIDEBAR_LABEL_HEIGHT));
    appendChild(SubcategoryLabel);
    SubcategoryLabel->syncChildren();
    SubcategoryList = new CGUISwitchableComponent<CGUIListbox>(
        new CGUIListbox(0, SubLabelY + STORE_SIDEBAR_LABEL_HEIGHT + 1, STORE_SIDEBAR_WIDTH, SUBCATEGORY_LIST_HEIGHT,
                        this, SUBCATEGORY_CHOSEN, nullptr, 0, true));
    appendChild(SubcategoryList);
    SubcategoryList->syncChildren();
    const int GiftY = SubLabelY + STORE_SIDEBAR_LABEL_HEIGHT + SUBCATEGORY_LIST_HEIGHT + 1 + STORE_SIDEBAR_GAP / 2;
    appendChild(new CGUITextButton("", SKIN_GIFT_UP, SKIN_GIFT_DOWN, nullptr, 0, GiftY, this, STORE_SIDEBAR_GIFT));
    // The sidebar starts without subcategories. The category list must get its grown height here,
    // since showSubcategoryArea changes the height by a difference and relies on hidden meaning
    // 236 and shown meaning 150.
    SubcategoryLabel->hide();
    SubcategoryList->hide();
    CategoryList->setSize(STORE_SIDEBAR_WIDTH, CATEGORY_LIST_HEIGHT + SUBCATEGORY_AREA_HEIGHT);
    update();
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    // The callbacks capture this, so the connections are members that disconnect with the sidebar;
    // otherwise a later signal would call into a destroyed object.
    BalanceConnection = Shop.BalanceSignal.connect([this](TIngameShopBalance Balance, bool Known, bool Updating) {
        setBalance(Balance.Coins, Balance.TransferableCoins, Known, Updating);
    });
    CategoryConnection = Shop.CategorySignal.connect([this](TIngameShopCategory Category) {
        // A signal that comes before Controller is set is dropped.
        if (Controller != nullptr) Controller->selectCategory(std::move(Category));
    });
    // The counterpart of the HISTORY event, which turns the button off until this signal.
    HistoryDoneConnection = Shop.HistoryFinishedSignal.connect([this] { HistoryButton->Active = true; });
}

CIngameShopSidebar::~CIngameShopSidebar() = default;

void CIngameShopSidebar::setBalance(std::int64_t Total, std::int64_t Transferable, bool Known, bool Updating) {
    BalanceText->setText(FormatBalance(BALANCE_PREFIX, Total, Known, Updating).c_str(), false);
    BalanceText->Tooltip = FormatBalance(TRANSFERABLE_PREFIX, Transferable, Known, Updating);
}

void CIngameShopSidebar::setCategories(const std::vector<TIngameShopCategory>& NewCategories) {
    CategoryList->clear();
    SubcategoryList->get()->clear();
    // The sidebar works on its own copy, so resetting OffersLoaded below leaves the caller's list
    // untouched.
    Categories = NewCategories;
    for (TIngameShopCategory& Category : Categories) {
        Category.OffersLoaded = false;
        TFormattedText Line;
        Line.add(Category.Highlight != 0 ? MakeTextSection(Category.Name, HIGHLIGHT_COLOR_OF_CATEGORY)
                                         : MakeTextSection(Category.Name));
        CategoryList->addTextLine(Line);
    }
    if (Categories.empty()) return;
    CategoryList->selectLine(0);
    // The subcategories shown are those of the marked category from the start: a subcategory the model announces
    // next is then marked among them.
    showSubcategories(Categories[0].Children);
}

TIngameShopCategory CIngameShopSidebar::getSelectedCategory() const {
    const int Line = CategoryList->getSelectedLine();
    if (Line < 0) return {};
    return Categories.at(Line);
}

TIngameShopCategory CIngameShopSidebar::getSelectedSubcategory() const {
    const int Line = SubcategoryList->get()->getSelectedLine();
    // A hidden list counts as having no choice, even if a line is still marked in it: the HISTORY
    // event hides the area without clearing the list.
    if (!SubcategoryList->isShown() || Line < 0) return {};
    return getSelectedCategory().Children.at(Line);
}

void CIngameShopSidebar::selectCategory(const TIngameShopCategory& Category) {
    // A top-level category of that name, else the one that holds it: the page then shows a subcategory, which is
    // marked in the subcategories of the category marked above it.
    int Index = -1;
    // Top-level names are tried first, so a name used both there and as a subcategory marks the
    // top-level entry.
    for (std::size_t Entry = 0; Entry < Categories.size() && Index < 0; ++Entry)
        if (Categories[Entry].Name == Category.Name) Index = int(Entry);
    if (Index < 0) Index = EntryHolding(Categories, Category.Name);
    if (Index < 0) return;
    // An answer may come late, after another category was chosen: the subcategories shown must be those of the
    // marked category, or a click on them would name a child of the other one. The category already marked keeps
    // the subcategory chosen in it.
    if (CategoryList->getSelectedLine() != Index) {
        CategoryList->selectLine(Index);
        showSubcategories(Categories[Index].Children);
    }
    if (Categories[Index].Name == Category.Name) return;
    CGUIListbox& List = *SubcategoryList->get();
    // The name is not the top-level one, so EntryHolding found Index through a child and finds
    // that child again: Child is not negative. A name two levels down marks the direct child that
    // holds it.
    const int Child = EntryHolding(Categories[Index].Children, Category.Name);
    if (Child < List.getNumberOfLines() && Child != List.getSelectedLine()) List.selectLine(Child);
}

void CIngameShopSidebar::showSubcategoryArea(bool Show) {
    // Without this test a repeated call would add or subtract the 86 twice. Showing takes the
    // category list from 236 down to 150, hiding brings it back.
    if (Show == SubcategoryList->isShown()) return;
    const int Change = Show ? -SUBCATEGORY_AREA_HEIGHT : SUBCATEGORY_AREA_HEIGHT;
    CategoryList->setSize(STORE_SIDEBAR_WIDTH, CategoryList->getHeight() + Change);
    if (Show) {
        SubcategoryLabel->show();
        SubcategoryList->show();
    } else {
        SubcategoryLabel->hide();
        SubcategoryList->hide();
    }
}

void CIngameShopSidebar::showSubcategories(const std::vector<TIngameShopCategory>& Children) {
    showSubcategoryArea(!Children.empty());
    CGUIListbox& List = *SubcategoryList->get();
    // The mark goes before the lines do, so that an old index does not carry over to a child of
    // another category. With no children the area is hidden and the list stays empty.
    List.selectLine(-1);
    List.clear();
    for (const TIngameShopCategory& Child : Children) List.addLine(Child.Name.c_str(), LINE_STYLE);
}

void CIngameShopSidebar::draw(int Surface, int x, int y) {
    // The box lies behind the balance and is drawn first, or it would cover the text.
    DrawStoreBox(Surface, x, y, STORE_SIDEBAR_WIDTH, STORE_SIDEBAR_HEADER_HEIGHT);
    CGUIComposite::draw(Surface, x, y);
}

void CIngameShopSidebar::giveCoins() {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    CHECK(Controller != nullptr);
    // The gift dialog needs room for at least one whole step, which its constructor checks. With a
    // step of 25, 25 coins open the dialog and 24 lead to the message.
    if (Shop.Balance.TransferableCoins >= GiftCoinStep()) {
        ShowStoreSubDialog(Controller, MakeGiftDialog());
        return;
    }
    ShowStoreSubDialog(Controller, MakeStoreMessageDialog("Transfer not possible", "You don't have enough coins to transfer.",
                                              "OK", false, false));
}

void CIngameShopSidebar::handleEvent(int Event) {
    CHECK(Controller != nullptr);
    switch (Event) {
        case GET_COINS:
            Controller->openPaymentPage();
            break;
        case CATEGORY_CHOSEN:
            // The click has already moved the mark, so a later selectCategory for this category
            // sees it as marked and leaves the subcategories alone. They have to be replaced here.
            showSubcategories(getSelectedCategory().Children);
            Controller->selectCategory(getSelectedCategory());
            break;
        case SUBCATEGORY_CHOSEN:
            Controller->selectCategory(getSelectedSubcategory());
            break;
        case HISTORY:
            showSubcategoryArea(false);
            // Off until HistoryFinishedSignal, which keeps a second click from sending another
            // request meanwhile.
            HistoryButton->Active = false;
            // With no category marked, the next selectCategory with a known name differs from the
            // mark, so it rebuilds the subcategories and shows their area again if there are any.
            CategoryList->selectLine(-1);
            Controller->showHistory();
            SendOpenTransactionHistory();
            break;
        case STORE_SIDEBAR_GIFT:
            giveCoins();
            break;
        default:
            THROW_ERROR("CIngameShopSidebar::handleEvent - Invalid event", "", Event);
    }
}
