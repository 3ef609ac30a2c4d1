// The body of an open container's side panel: a scrolled grid of slots, four to a row, over the page of the
// container view that the server shows, and a footer with the page number and page buttons while the server pages
// the container. Clicks look, use and open the object menu; drags move objects between containers, the inventory
// and the map.
#pragma once
#include "gui/content_window.h"
#include "world/object.h"

class CGUIButton;
class CGUIButtonScrollbar;
class CGUIDecorateLine;
class CGUITextRectangle;
class TContainerView;

class TContainerWindow : public CGUIContentBody {
public:
    class TWindowContent;
    class TWindowFooter;

    explicit TContainerWindow(int _ContainerID);
    // Closes the view on the server when it is still open here (the player or the column closed the window).
    ~TContainerWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    // Notices insertions and deletions by the server before drawing.
    void draw(int Surface, int x, int y) override;
    // Footer, title, icon and up button follow the view.
    void update() override;
    // 3: the up request, once until the server answers.
    void handleEvent(int Event) override;
    int getPreferredHeight() override;
    int getMaximumHeight() override;
    void scrollToTop() override;

    TWindowContent* getContent() { return Content; }
    TWindowFooter* getFooter() { return Footer; }
    bool hasFooter();

private:
    void relayout();

    int ContainerID = 0;
    int LastTotal = 0;
    bool UpAllowed = false;
    TWindowContent* Content = nullptr;  // always a child
    TWindowFooter* Footer = nullptr;    // owned; a child only while the view is paginated
};

class TContainerWindow::TWindowContent : public CGUIComposite {
public:
    explicit TWindowContent(int _ContainerID);

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    bool handleHelp(int x, int y) override;

    int getContentHeight();
    int getFilledHeight();
    void scrollToTop();
    // Clamp: the grid does not grow past its content.
    void resize(int _Width, int _Height, bool Clamp);
    // The slot of the shown page under (x, y), -1 for none (gaps, outside the grid, and, with OnlyOccupied, empty
    // slots).
    int getSlotAt(int x, int y, bool OnlyOccupied);
    // A copy; the empty object without a view or for a slot that holds none.
    TObject getSlotObject(int Slot);
    int getScrollValue();

private:
    void drawSlot(int Surface, int x, int y, const TContainerView& View, int Slot);

    int ContainerID = 0;
    CGUIButtonScrollbar* Scrollbar = nullptr;  // a child
};

class TContainerWindow::TWindowFooter : public CGUIComposite {
public:
    explicit TWindowFooter(int _ContainerID);
    ~TWindowFooter() override;

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    // 5 the previous page, 6 the next page; others are ignored.
    void handleEvent(int Event) override;

    const char* getPageText() const;
    bool hasPreviousButton();
    bool hasNextButton();

private:
    void showButton(CGUIButton* Button, bool Shown);

    int ContainerID = 0;
    CGUIDecorateLine* Line = nullptr;       // a child
    CGUITextRectangle* PageText = nullptr;  // a child
    CGUIButton* PreviousButton = nullptr;   // owned; a child while there is a previous page
    CGUIButton* NextButton = nullptr;       // owned; a child while there is a next page
    char Text[30] = {};
};
