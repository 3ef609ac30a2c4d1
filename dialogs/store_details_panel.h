// The store's details panel: what the player looks at (a category, an offer, the coin history, or nothing yet),
// drawn by an exchangeable drawer, with two buttons that page through the pictures. Also the framed box that the
// store draws its parts on.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/composite.h"
#include "gui/switchable_component.h"

class CGUIButton;
struct TIngameShopCategory;
struct TIngameShopOffer;

// The grey box with a one-pixel frame behind the store's parts.
void DrawStoreBox(int Surface, int x, int y, int width, int height);

// Draws one kind of details; the drawers copy what they show, so they outlive changes of the store model.
class DetailsDrawer {
public:
    virtual ~DetailsDrawer() = default;
    virtual void draw(int Surface, int x, int y, int width, int height) = 0;
    // With SplitForImage a square box for the picture first, then the text's box beside it.
    void drawBox(int Surface, int x, int y, int width, int height, bool SplitForImage);
    virtual bool hasNextImage() { return false; }
    virtual bool hasPreviousImage() { return false; }
    virtual void nextImage() {}
    virtual void previousImage() {}
};

// The pictures of a category or an offer, one shown at a time.
class TImagePaging {
public:
    explicit TImagePaging(std::vector<std::string> _Images) : Images(std::move(_Images)) {}
    bool hasNext() const { return Current + 1 < Images.size(); }
    bool hasPrevious() const { return Current > 0; }
    void next() { Current += hasNext() ? 1 : 0; }
    void previous() { Current -= hasPrevious() ? 1 : 0; }
    // Null without pictures.
    const std::string* current() const { return Current < Images.size() ? &Images[Current] : nullptr; }

private:
    std::vector<std::string> Images;
    std::size_t Current = 0;
};

class CIngameShopItemDetails : public CGUIComposite {
public:
    CIngameShopItemDetails();
    ~CIngameShopItemDetails() override;

    void showCategory(const TIngameShopCategory& Category);
    void showOffer(const TIngameShopOffer& Offer);
    void showHistory();
    void draw(int Surface, int x, int y) override;
    void handleEvent(int Event) override;

    CGUISwitchableComponent<CGUIButton>* PreviousImageButton = nullptr;
    CGUISwitchableComponent<CGUIButton>* NextImageButton = nullptr;

private:
    void setDrawer(std::unique_ptr<DetailsDrawer> NewDrawer);
    void updateImageButtons();

    std::unique_ptr<DetailsDrawer> Drawer;  // never null
};
