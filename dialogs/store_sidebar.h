// The store's left column: the coin balance, "History", "Get Coins", the categories with the subcategories of the
// chosen one, and the gift button. It follows the store model's balance, categories and history answers.
#pragma once
#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

#include "dialogs/store_main_view.h"
#include "gui/composite.h"
#include "gui/switchable_component.h"

class CGUIListbox;
class CGUITextButton;
class CGUITextRectangle;

// Prefix, then the amount with its unit or "-" while unknown, then " (updating)" while the model updates it.
std::string FormatBalance(const std::string& Prefix, std::int64_t Amount, bool Known, bool Updating);

class CIngameShopSidebar : public CGUIComposite, public CMainViewComponent {
public:
    CIngameShopSidebar();
    ~CIngameShopSidebar() override;

    void setBalance(std::int64_t Total, std::int64_t Transferable, bool Known, bool Updating);
    // Copies with their offers marked as not yet received, so that choosing one always asks the server.
    void setCategories(const std::vector<TIngameShopCategory>& NewCategories);
    // Empty categories when nothing is chosen.
    TIngameShopCategory getSelectedCategory() const;
    TIngameShopCategory getSelectedSubcategory() const;
    // Marks the top-level category of that name, or the one holding a subcategory of that name with the subcategory
    // marked among its own; an unknown name changes nothing.
    void selectCategory(const TIngameShopCategory& Category);
    void draw(int Surface, int x, int y) override;
    void handleEvent(int Event) override;

    std::vector<TIngameShopCategory> Categories;
    CGUITextRectangle* BalanceText = nullptr;
    CGUIListbox* CategoryList = nullptr;
    CGUITextButton* HistoryButton = nullptr;
    CGUISwitchableComponent<CGUIListbox>* SubcategoryList = nullptr;
    CGUISwitchableComponent<CGUITextRectangle>* SubcategoryLabel = nullptr;

private:
    void showSubcategories(const std::vector<TIngameShopCategory>& Children);
    void showSubcategoryArea(bool Show);
    void giveCoins();

    // Disconnected in the reverse order, before the children go.
    boost::signals2::scoped_connection BalanceConnection;
    boost::signals2::scoped_connection CategoryConnection;
    boost::signals2::scoped_connection HistoryDoneConnection;
};
