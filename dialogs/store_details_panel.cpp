/*
 * Draws the store's details panel and pages through its pictures. Each show method wraps its data
 * in a new drawer and passes it to setDrawer, which replaces the old one and brings the two image
 * buttons up to date. The panel's draw lets the drawer paint box, picture and text, then paints
 * the buttons as children on top. A button press moves the drawer's current picture, and the
 * buttons are shown or hidden again to match. DrawStoreBox paints the frame used for these boxes.
 */
#include "dialogs/store_details_panel.h"

#include <cstring>

#include "chat/ingame_shop.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/drawing.h"
#include "graphics/font.h"
#include "graphics/formatted_text.h"
#include "gui/button.h"
#include "gui/skin.h"
#include "gui/wrapping_text.h"

namespace {
constexpr int PANEL_WIDTH = 349;
// Ten more than the drawn box, so that the image buttons can reach below its lower edge and still
// lie inside the panel.
constexpr int PANEL_HEIGHT = 92;
constexpr int DRAWN_HEIGHT = 82;  // the box; the image buttons stand at its foot
constexpr int IMAGE_SIZE = 64;
constexpr int MARGIN = 8;
constexpr int BOX_GAP = 8;
constexpr TColor BOX_COLOR{64, 64, 64};
constexpr TColor TAG_COLOR{247, 175, 72};
constexpr TTextStyle STORE_DETAILS_PANEL_TITLE_STYLE{4, {230, 230, 230}, LEFT_ALIGN};
constexpr TTextStyle STORE_DETAILS_PANEL_TEXT_STYLE{4, {180, 180, 180}, LEFT_ALIGN};
constexpr int FONT = 4;

enum : int { NEXT_IMAGE = 0, PREVIOUS_IMAGE = 1 };
enum : int {
    SKIN_NEXT_UP = 459,
    SKIN_NEXT_DOWN = 460,
    SKIN_PREVIOUS_UP = 461,
    SKIN_PREVIOUS_DOWN = 462,
    SKIN_HISTORY_ICON = 452,
};
// Corners top-left, top-right, bottom-left, bottom-right; edges left, right, top, bottom.
enum : int { SKIN_BOX_FIRST = 39 };

// Indexed by an offer's label, so the order must match the SHOPLABEL values.
constexpr const char* TAG_WORDS[] = {"", "New", "Sale", "Last Chance"};

// A server's name as one line from Left to the box's right margin: a name wider than that ends in "..." there rather
// than running over the frame and what lies beside the dialog.
std::string FittedLine(const std::string& Name, int Left, int BoxRight) {
    std::string Line = Name;
    // For an offer in a panel 349 wide at x = 0 the text starts at 114, which leaves 349 - 8 - 114
    // = 227 pixels.
    const int Room = BoxRight - MARGIN - Left;
    AbbreviateText(Line.data(), GetNumberOfFittingCharacters(FONT, Line.c_str(), Room, false));
    // AbbreviateText shortens the characters in place without the string knowing, so its length is
    // set again from the terminating null.
    Line.resize(std::strlen(Line.c_str()));
    return Line;
}

// The panel's drawer until something is shown. It keeps the base class's answers about pictures,
// so both image buttons stay hidden.
class EmptyDetailsDrawer : public DetailsDrawer {
public:
    void draw(int Surface, int x, int y, int width, int height) override {
        drawBox(Surface, x, y, width, height, false);
        PrintText(Surface, x + 64, y + 32, STORE_DETAILS_PANEL_TEXT_STYLE, "Please select a category!");
    }
};

// One undivided box with the icon at the left, the name as title and the wrapped description below
// it.
class CategoryDetailsDrawer : public DetailsDrawer {
public:
    explicit CategoryDetailsDrawer(const TIngameShopCategory& Category)
        : Title(Category.Name), Description(Category.Description), Icons(Category.Icons) {}
    void draw(int Surface, int x, int y, int width, int height) override {
        drawBox(Surface, x, y, width, height, false);
        // Without icons current() is null and the place stays blank; the text does not move.
        if (const std::string* Icon = Icons.current()) DrawImageFromProvider(Surface, x + MARGIN, y + MARGIN, *Icon);
        // 64 + 3 * 8 = 88: a margin left of the icon and two between icon and text.
        const int TextX = x + IMAGE_SIZE + 3 * MARGIN;
        const int TextY = y + IMAGE_SIZE / 4;
        PrintText(Surface, TextX, TextY, STORE_DETAILS_PANEL_TITLE_STYLE, FittedLine(Title, TextX, x + width).c_str());
        const int LineHeight = GetFontLineHeight(FONT);
        std::vector<std::string> Lines{Description};
        // Splits the single entry into lines. At 349 by 82 the width is 349 - 16 - 82 = 251, so
        // text from 88 ends by 339, inside the right margin at 341.
        WrapTextLines(Lines, FONT, width - 2 * MARGIN - height);
        // A server's description of many lines shows those the box holds, instead of running down over the page.
        for (std::size_t Index = 0; Index < Lines.size(); ++Index) {
            // Index + 1 skips the title's line. With a line height of 14 in a box 82 high the
            // lines start at 30, 44 and 58; a fourth at 72 would end at 86 and is left out.
            const int LineY = TextY + int(Index + 1) * LineHeight;
            if (LineY + LineHeight > y + height) break;
            PrintText(Surface, TextX, LineY, STORE_DETAILS_PANEL_TEXT_STYLE, Lines[Index].c_str());
        }
    }
    bool hasNextImage() override { return Icons.hasNext(); }
    bool hasPreviousImage() override { return Icons.hasPrevious(); }
    void nextImage() override { Icons.next(); }
    void previousImage() override { Icons.previous(); }

private:
    std::string Title;
    std::string Description;
    TImagePaging Icons;
};

// Two boxes, the picture in the left one; the right one holds an optional tag, the name and the
// price.
class OfferDetailsDrawer : public DetailsDrawer {
public:
    explicit OfferDetailsDrawer(const TIngameShopOffer& Offer)
        : Name(Offer.Name), Images(Offer.Images), Price(Offer.Price), Tag(Offer.Label) {}
    void draw(int Surface, int x, int y, int width, int height) override {
        drawBox(Surface, x, y, width, height, true);
        if (const std::string* Image = Images.current())
            DrawImageFromProvider(Surface, x + MARGIN, y + MARGIN, *Image);
        // 64 + 56 - 6 = 114, which is 24 inside the text box that drawBox starts at 90.
        const int TextX = x + IMAGE_SIZE + 7 * MARGIN - 6;
        const int TextY = y + IMAGE_SIZE / 4;
        const int LineHeight = GetFontLineHeight(FONT);
        // Half a row of line height plus 6, which keeps the remaining two rows centred. With a
        // line height of 14 the shift is -10: the name moves from 36 to 26 and the price from 56
        // to 46.
        int Shift = -(LineHeight + 6) / 2;  // without a tag the name and the price move up
        // The check also keeps TAG_WORDS from being indexed with a label that has no word.
        if (In(Tag, SHOPLABEL_NEW, SHOPLABEL_LAST_CHANCE)) {
            TFormattedText TagText;
            TagText.add(MakeTextSection(TAG_WORDS[Tag], TAG_COLOR));
            PrintText(Surface, TextX, TextY, STORE_DETAILS_PANEL_TITLE_STYLE, TagText, WHOLE_TEXT);
            Shift = 0;
        }
        PrintText(Surface, TextX, TextY + LineHeight + Shift + 6, STORE_DETAILS_PANEL_TEXT_STYLE,
                  FittedLine(Name, TextX, x + width).c_str());
        const std::string PriceText = "Price: " + std::to_string(Price) + " Coins";
        PrintText(Surface, TextX, TextY + 2 * LineHeight + Shift + 12, STORE_DETAILS_PANEL_TEXT_STYLE,
                  PriceText.c_str());
    }
    bool hasNextImage() override { return Images.hasNext(); }
    bool hasPreviousImage() override { return Images.hasPrevious(); }
    void nextImage() override { Images.next(); }
    void previousImage() override { Images.previous(); }

private:
    std::string Name;
    TImagePaging Images;
    int Price = 0;
    int Tag = SHOPLABEL_NONE;
};

// Holds no data: icon and text are fixed, and the sentence is split by hand into two lines because
// nothing wraps it here.
class TransactionHistoryDetailsDrawer : public DetailsDrawer {
public:
    void draw(int Surface, int x, int y, int width, int height) override {
        drawBox(Surface, x, y, width, height, false);
        // The icon is drawn at the size its skin has, not stretched to IMAGE_SIZE.
        const TSkin& Icon = Skins[SKIN_HISTORY_ICON];
        DrawSkin(Surface, x + MARGIN, y + MARGIN, Icon.width, Icon.height, SKIN_HISTORY_ICON, 0, 0);
        const int TextX = x + IMAGE_SIZE + 3 * MARGIN;
        const int TextY = y + IMAGE_SIZE / 4;
        const int LineHeight = GetFontLineHeight(FONT);
        PrintText(Surface, TextX, TextY, STORE_DETAILS_PANEL_TITLE_STYLE, "Olvek Coins History");
        PrintText(Surface, TextX, TextY + LineHeight, STORE_DETAILS_PANEL_TEXT_STYLE,
                  "In this list you can see all of your");
        PrintText(Surface, TextX, TextY + 2 * LineHeight, STORE_DETAILS_PANEL_TEXT_STYLE, "Olvek Coins transactions.");
    }
};

CGUISwitchableComponent<CGUIButton>* ImageButton(int UpSkin, int DownSkin, const char* HelpText, int X,
                                                 CGUIComponent* Receiver, int Event) {
    // All image buttons share y = 68, so they straddle the foot of the box, which ends at 82.
    auto Button = std::make_unique<CGUIButton>(UpSkin, DownSkin, HelpText, false, X, 68, Receiver, Event);
    // The wrapper takes over the button and adds the show and hide that updateImageButtons relies
    // on.
    return new CGUISwitchableComponent<CGUIButton>(Button.release());
}
}  // namespace

void DrawStoreBox(int Surface, int x, int y, int width, int height) {
    // Fills only the inside, leaving a one-pixel rim for the eight skins below. They are
    // consecutive from SKIN_BOX_FIRST, 39 to 46: four corners, then four edges, each edge two
    // pixels shorter than its side so that it does not cover the corners.
    GetCurrentSurface()->fillRectangle(Surface, x + 1, y + 1, width - 2, height - 2, BOX_COLOR.R, BOX_COLOR.G,
                                       BOX_COLOR.B, 255);
    const int Right = x + width - 1;
    const int Bottom = y + height - 1;
    DrawSkin(Surface, x, y, 1, 1, SKIN_BOX_FIRST, 0, 0);
    DrawSkin(Surface, Right, y, 1, 1, SKIN_BOX_FIRST + 1, 0, 0);
    DrawSkin(Surface, x, Bottom, 1, 1, SKIN_BOX_FIRST + 2, 0, 0);
    DrawSkin(Surface, Right, Bottom, 1, 1, SKIN_BOX_FIRST + 3, 0, 0);
    DrawSkin(Surface, x, y + 1, 1, height - 2, SKIN_BOX_FIRST + 4, 0, 0);
    DrawSkin(Surface, Right, y + 1, 1, height - 2, SKIN_BOX_FIRST + 5, 0, 0);
    DrawSkin(Surface, x + 1, y, width - 2, 1, SKIN_BOX_FIRST + 6, 0, 0);
    DrawSkin(Surface, x + 1, Bottom, width - 2, 1, SKIN_BOX_FIRST + 7, 0, 0);
}

void DetailsDrawer::drawBox(int Surface, int x, int y, int width, int height, bool SplitForImage) {
    if (!SplitForImage) {
        DrawStoreBox(Surface, x, y, width, height);
        return;
    }
    // The height serves as the side of the square. At 349 by 82 the picture box is 82 by 82, and
    // the text box starts at 82 + 8 = 90 and is 259 wide.
    DrawStoreBox(Surface, x, y, height, height);
    DrawStoreBox(Surface, x + height + BOX_GAP, y, width - height - BOX_GAP, height);
}

CIngameShopItemDetails::CIngameShopItemDetails() : Drawer(std::make_unique<EmptyDetailsDrawer>()) {
    setSize(PANEL_WIDTH, PANEL_HEIGHT);
    PreviousImageButton =
        ImageButton(SKIN_PREVIOUS_UP, SKIN_PREVIOUS_DOWN, "Previous Image", 4, this, PREVIOUS_IMAGE);
    appendChild(PreviousImageButton);
    PreviousImageButton->syncChildren();
    // At 72 the button begins where the picture ends, 8 + 64; its counterpart at 4 stands near the
    // picture's left edge.
    NextImageButton = ImageButton(SKIN_NEXT_UP, SKIN_NEXT_DOWN, "Next Image", 72, this, NEXT_IMAGE);
    appendChild(NextImageButton);
    NextImageButton->syncChildren();
    update();
    // Has to come last, as it uses the drawer and both buttons.
    updateImageButtons();
}

CIngameShopItemDetails::~CIngameShopItemDetails() = default;

void CIngameShopItemDetails::showCategory(const TIngameShopCategory& Category) {
    setDrawer(std::make_unique<CategoryDetailsDrawer>(Category));
}

void CIngameShopItemDetails::showOffer(const TIngameShopOffer& Offer) {
    setDrawer(std::make_unique<OfferDetailsDrawer>(Offer));
}

void CIngameShopItemDetails::showHistory() { setDrawer(std::make_unique<TransactionHistoryDetailsDrawer>()); }

void CIngameShopItemDetails::setDrawer(std::unique_ptr<DetailsDrawer> NewDrawer) {
    // The old drawer is destroyed with its paging position, so showing the same offer again starts
    // at its first picture.
    Drawer = std::move(NewDrawer);
    updateImageButtons();
}

void CIngameShopItemDetails::updateImageButtons() {
    // Must run after each change of the drawer or its current picture, because the buttons do not
    // follow by themselves.
    if (Drawer->hasNextImage())
        NextImageButton->show();
    else
        NextImageButton->hide();
    if (Drawer->hasPreviousImage())
        PreviousImageButton->show();
    else
        PreviousImageButton->hide();
}

void CIngameShopItemDetails::draw(int Surface, int x, int y) {
    // The drawer gets 82 as height, not the panel's 92, and runs before the children so that the
    // box does not cover the buttons.
    Drawer->draw(Surface, x, y, getWidth(), DRAWN_HEIGHT);
    CGUIComposite::draw(Surface, x, y);
}

void CIngameShopItemDetails::handleEvent(int Event) {
    if (Event == NEXT_IMAGE)
        Drawer->nextImage();
    else if (Event == PREVIOUS_IMAGE)
        Drawer->previousImage();
    else
        THROW_ERROR("CIngameShopItemDetails::handleEvent - Invalid event", "", Event);
    // With three pictures, the second press on "Next Image" reaches the last one: hasNextImage()
    // turns false and that button disappears, while "Previous Image" stays.
    updateImageButtons();
}
