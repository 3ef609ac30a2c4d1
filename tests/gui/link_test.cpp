/*
 * Tests a link made of a text and a button, from its layout to what reaches the open function.
 * Clicks and mouse rests enter through the root, as real input would, while the event test also
 * calls the link directly. RecordOpen stands in for the open function and notes each destination
 * in the file-wide Opened, which is cleared before each test.
 */
#include "gui/link.h"

#include <string>
#include <vector>

#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "tests/gui/measured_scene.h"

namespace {
std::vector<std::string> Opened;
void RecordOpen(const char* Destination) { Opened.push_back(Destination); }
const TTextStyle LINK_STYLE{4, {224, 224, 224}, LEFT_ALIGN};
}  // namespace

class Link : public MeasuredScene {
protected:
    void SetUp() override {
        MeasuredScene::SetUp();
        Opened.clear();
    }
    CGUILink* add(const char* Text, const char* Destination) {  // the root takes ownership
        auto* NewLink = new CGUILink(Text, "Open", Destination, RecordOpen, LINK_STYLE);
        Root.appendChild(NewLink);
        return NewLink;
    }
    // The button's rectangle is relative to the link, so both origins are added to get root
    // coordinates; 5 more pixels land inside the button. Press and release at the same point make
    // up the click.
    void click(CGUILink& Target) {
        const TRectangle Button = Target.getButton()->getRect();
        const int x = Target.getRect().x + Button.x + 5, y = Target.getRect().y + Button.y + 5;
        Root.handleLeftButtonDown(x, y, 0);
        Root.handleLeftButtonUp(x, y, 0);
    }
};

TEST_F(Link, TheTextTakesTheWidthLeftOfTheButtonAndTheLowerIsCentredOnTheHigher) {
    CGUILink* One = add("Home page", "https://olvek.example/");
    ASSERT_EQ(One->getButton()->getWidth(), 86);
    const int ButtonHeight = One->getButton()->getHeight();
    const int LineHeight = GetFontLineHeight(LINK_STYLE.FontNumber);
    ASSERT_LT(LineHeight, ButtonHeight);
    // Of 300 pixels the button keeps its 86 and the text gets 300 - 86 = 214, which is also where
    // the button starts.
    One->setSize(300, ButtonHeight);
    EXPECT_EQ(One->getTextRectangle()->getRect(), (TRectangle{0, (ButtonHeight - LineHeight) / 2, 214, LineHeight}));
    EXPECT_EQ(One->getButton()->getRect(), (TRectangle{214, 0, 86, ButtonHeight}));
    EXPECT_EQ(One->getMinimumWidth(), 86);
    EXPECT_EQ(One->getMinimumHeight(), ButtonHeight);

    CGUILink* Tall = add("1\n2\n3\n4", "https://olvek.example/");
    const int TextHeight = 4 * LineHeight;
    ASSERT_GT(TextHeight, ButtonHeight);
    Tall->setSize(300, TextHeight);
    EXPECT_EQ(Tall->getTextRectangle()->getRect().y, 0);
    EXPECT_EQ(Tall->getButton()->getRect().y, (TextHeight - ButtonHeight) / 2);

    // A width of 86 is all taken by the button and leaves 0 for the text, which is refused.
    EXPECT_FAILS_WITH(One->setSize(86, ButtonHeight), "Width>0");
    EXPECT_FAILS_WITH(CGUILink("a", "b", nullptr, RecordOpen, LINK_STYLE), "_Destination!=NULL");
    EXPECT_FAILS_WITH(CGUILink("a", nullptr, "https://x/", RecordOpen, LINK_STYLE), "ButtonText!=NULL");
}

TEST_F(Link, TheButtonHandsOnlyWebAddressesToTheOpenFunction) {
    struct {
        const char* Destination;
        bool Opens;
    } Cases[] = {
        {"https://olvek.example/news", true}, {"HTTP://olvek.example/", true},
        {"file:///etc/passwd", false},        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},       {"http:/", false},
        {"https://olvek.example/a b", false}, {"", false},
    };
    // The scheme matches in either case, but "http:/" fails for its missing second slash and an
    // address with a space in it is refused too.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Destination);
        Opened.clear();
        CGUILink* Target = add("Visit", Case.Destination);
        Target->setSize(300, 30);
        click(*Target);
        EXPECT_EQ(Opened, Case.Opens ? std::vector<std::string>{Case.Destination} : std::vector<std::string>{});
        // Removed before the next round, so that no earlier link is left in the root to take the
        // click.
        Root.deleteChild(Target);
    }
}

TEST_F(Link, OnlyEventOneOpensAndTheButtonsTooltipIsTheDestination) {
    CGUILink* Target = add("Visit", "https://olvek.example/");
    Target->setSize(300, 30);
    Target->handleEvent(2);
    EXPECT_TRUE(Opened.empty());
    Target->handleEvent(1);
    EXPECT_EQ(Opened, std::vector<std::string>{"https://olvek.example/"});
    const TRectangle Button = Target->getButton()->getRect();
    Root.handleMouseIdle(Target->getRect().x + Button.x + 2, Target->getRect().y + Button.y + 2);
    EXPECT_EQ(Requests->Tooltips, std::vector<std::string>{"https://olvek.example/"});
}
