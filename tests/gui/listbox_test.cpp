/*
 * Tests the list box in two settings. The Listbox tests drive it with keys, clicks and scrolling,
 * and read back the selection, the scrollbar and the SELECT and ACTIVATE events gathered by one
 * receiver. The ListboxDrawing tests draw onto a recording surface and compare the calls with text
 * printed directly. Both need the layout and fonts set up before a box is built, since line
 * heights, margins and styles come from them.
 */
#include "gui/listbox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "graphics/font.h"
#include "graphics/image_provider.h"
#include "gui/button_scrollbar.h"
#include "gui/edit.h"
#include "gui/image_listbox.h"
#include "gui/layout.h"
#include "gui/scrollbar.h"
#include "gui/skin.h"
#include "platform/key_codes.h"
#include "tests/gui/drawn_area.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/measured_scene.h"
#include "tests/gui/skin_scene.h"

namespace {
constexpr int SELECT = 7, ACTIVATE = 8;
constexpr int RETURN_KEY = 13;
// Differs from the list's usual line style, so a test can tell a kept style from a default one.
const TTextStyle RED_STYLE{4, {200, 125, 125}, LEFT_ALIGN};

// Notes the events it is sent.
class CReceiver : public CGUIElement {
public:
    void handleEvent(int Event) override { Events.push_back(Event); }
    std::vector<int> Events;
};
}  // namespace

class Listbox : public MeasuredScene {
protected:
    // A list box in the root, 200 wide and three lines high, holding the given lines.
    CGUIListbox& add(const std::vector<const char*>& Lines, bool WithScrollbar = true) {
        auto* Box = new CGUIListbox(10, 20, 200, 100, &Receiver, SELECT, &Receiver, ACTIVATE, WithScrollbar);
        Root.appendChild(Box);
        Box->setHeightInLines(3);
        for (const char* Line : Lines) Box->addLine(Line, SkinProperties.Listbox.LineText);
        return *Box;
    }
    // The point of the root on the middle of visible line Row of Box.
    int rowY(CGUIListbox& Box, int Row) {
        // Row counts from the top of the view, not from the first line, so after a scroll the same
        // Row names another line.
        return Box.getRect().y + SkinProperties.Listbox.Margin + Row * Box.getLineHeight() + Box.getLineHeight() / 2;
    }

    CReceiver Receiver;
};

TEST_F(Listbox, ATypedLetterSelectsTheFirstLineNotBelowIt) {
    CGUIListbox& Box = add({"apple", "Melon", "zebra"});
    struct {
        int Key;
        int Selected;
    } Cases[] = {{'m', 1}, {'q', 2}, {'a', 0}, {'Z', 2}, {'M' | KEY_SHIFT, 1}, {'{', 1}};
    // The order of the cases matters. 'q' has no line of its own and goes on to "zebra"; '{' sorts
    // after 'z', so no line qualifies and the selection stays at 1 from the case before.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        Box.handleKey(Case.Key);
        EXPECT_EQ(Box.getSelectedLine(), Case.Selected);
    }
    // One event for each of the six keys, including '{', which left the selection where it was.
    EXPECT_EQ(Receiver.Events, std::vector<int>(6, SELECT));

    // First characters from 128 up count as below every letter.
    CGUIListbox& High = add({"\xE4pfel",
                             "\xDC"
                             "ber",
                             "\xF6l"});
    for (int Key : {'a', 'z'}) High.handleKey(Key);
    EXPECT_EQ(High.getSelectedLine(), -1);
    // An empty list selects nothing with any key, yet tells its owner every time.
    CGUIListbox& Empty = add({});
    // The keys sent to the list above have added events to the same receiver.
    Receiver.Events.clear();
    for (int Key : {int(KEY_UP), int(KEY_DOWN), int('a')}) Empty.handleKey(Key);
    EXPECT_EQ(Empty.getSelectedLine(), -1);
    EXPECT_EQ(Receiver.Events, std::vector<int>(3, SELECT));
}

TEST_F(Listbox, TheSelectionScrollsIntoViewAtTheTopOrTheBottom) {
    CGUIListbox& Box = add({"a", "b", "c", "d", "e"});
    CGUIScrollbar& Bar = *Box.getScrollbar()->Scrollbar;
    EXPECT_EQ(Box.getVisibleLines(), 3);
    EXPECT_EQ(Bar.getMinimum(), 0);
    // Five lines less the three visible give 2 as the furthest scroll.
    EXPECT_EQ(Bar.getMaximum(), 2);
    EXPECT_EQ(Bar.getPageSize(), 3);
    // Both margins of 3 and the 12 pixels of the scrollbar come off: 200 - 6 - 12 = 182.
    EXPECT_EQ(Box.getTextWidth(), 200 - 2 * 3 - 12);

    Box.selectLine(2);
    EXPECT_EQ(Bar._Value, 0);
    Box.handleKey(KEY_DOWN);
    EXPECT_EQ(Box.getSelectedLine(), 3);
    EXPECT_EQ(Bar._Value, 1);
    Box.selectLine(4);
    EXPECT_EQ(Bar._Value, 2);
    Box.selectLine(0);
    EXPECT_EQ(Bar._Value, 0);
    EXPECT_EQ(Receiver.Events, std::vector<int>{SELECT});  // selectLine sends nothing

    // A click picks the visible line under the pointer, the scroll counted in.
    Bar.setValue(2);
    Root.handleLeftButtonDown(20, rowY(Box, 1), 0);
    EXPECT_EQ(Box.getSelectedLine(), 3);
    // A point in the top margin, here y = 2 of 3, counts as the first visible line. The next check
    // takes the first pixel below the third row, where there is no line.
    EXPECT_EQ(Box.getLineAt(5, 2), 2);
    EXPECT_EQ(Box.getLineAt(5, 3 + 3 * Box.getLineHeight()), -1);
}

TEST_F(Listbox, UnselectableLinesArePassedOverByKeysClicksAndSelectLine) {
    CGUIListbox& Box = add({"zero", "one", "two", "three"});
    Box.getLine(1).Selectable = false;
    Box.getLine(2).Selectable = false;
    Box.selectLine(0);
    Box.handleKey(KEY_DOWN);
    EXPECT_EQ(Box.getSelectedLine(), 3);
    Box.handleKey(KEY_UP);
    EXPECT_EQ(Box.getSelectedLine(), 0);
    Receiver.Events.clear();
    Root.handleLeftButtonDown(20, rowY(Box, 1), 0);
    EXPECT_EQ(Box.getSelectedLine(), 0);
    EXPECT_TRUE(Receiver.Events.empty());
    // Asking for an unselectable line by number does not move on to a neighbour; the selection
    // simply stays.
    Box.selectLine(2);
    EXPECT_EQ(Box.getSelectedLine(), 0);
    // A double click below the last line tells the owner and changes nothing else.
    CGUIListbox& Short = add({"only"});
    Short.selectLine(0);
    Root.handleLeftButtonDoubleClick(20, rowY(Short, 2), 0);
    EXPECT_EQ(Receiver.Events, std::vector<int>{ACTIVATE});
    EXPECT_EQ(Short.getSelectedLine(), 0);
}

TEST_F(Listbox, AClearedListKeepsTheSelectionsNumberForWhenItIsRefilled) {
    CGUIListbox& Box = add({"a", "b", "c", "d", "e"});
    Box.selectLine(4);
    Box.clear();
    EXPECT_EQ(Box.getNumberOfLines(), 0);
    for (const char* Line : {"f", "g"}) Box.addLine(Line, SkinProperties.Listbox.LineText);
    // The number 4 is kept but lies past the two lines, so it reads as -1 until a fifth line makes
    // it valid again.
    EXPECT_EQ(Box.getSelectedLine(), -1);
    for (const char* Line : {"h", "i", "j"}) Box.addLine(Line, SkinProperties.Listbox.LineText);
    EXPECT_EQ(Box.getSelectedLine(), 4);
}

TEST_F(Listbox, BadLineNumbersAndTextsAreRefusedAndChangeNothing) {
    CGUIListbox& Box = add({"a", "b"});
    EXPECT_FAILS_WITH(Box.addLine(nullptr, RED_STYLE), "Text!=NULL");
    EXPECT_FAILS_WITH(Box.setLine(0, nullptr, RED_STYLE), "Text!=NULL");
    // With two lines the valid numbers are 0 and 1, so 2 is the first one refused.
    EXPECT_FAILS_WITH(Box.setLine(2, "x", RED_STYLE), "In(Number,0,Lines-1)");
    EXPECT_FAILS_WITH(Box.selectLine(-2), "In(Number,0,Lines-1)");
    EXPECT_FAILS_WITH(Box.getLineText(2), "In(Number, 0, Lines-1)");
    EXPECT_EQ(Box.getNumberOfLines(), 2);
    EXPECT_EQ(Box.getLineText(0), "a");
    // setLine keeps the line's flags and tooltip.
    Box.getLine(1).Tooltip = "note";
    Box.getLine(1).Selectable = false;
    Box.setLine(1, "c", RED_STYLE);
    EXPECT_EQ(Box.getLineText(1), "c");
    EXPECT_EQ(Box.getLine(1).getTextStyle(), RED_STYLE);
    EXPECT_EQ(Box.getLine(1).Tooltip, "note");
    EXPECT_FALSE(Box.getLine(1).Selectable);
}

TEST_F(Listbox, ALineCutAtTheWidthShowsItsWholeTextOrItsTooltipWhenThePointerRests) {
    const std::string Long(40, 'w');  // 279 pixels in a 182-pixel text width
    CGUIListbox& Box = add({Long.c_str(), "short", "noted", "forced"});
    Box.getLine(2).Tooltip = "a note";
    Box.getLine(3).ShowTooltip = true;
    // Only the first of these rows gives a tooltip. "short" and "noted" fit the width, and a line
    // that fits stays silent even if it has a tooltip text.
    for (int Row = 0; Row < 3; ++Row) Root.handleMouseIdle(20, rowY(Box, Row));
    Box.getScrollbar()->Scrollbar->setValue(1);
    Root.handleMouseIdle(20, rowY(Box, 2));
    EXPECT_EQ(Requests->Tooltips, (std::vector<std::string>{Long, "forced"}));
    Box.getLine(2).ShowTooltip = true;
    Box.getScrollbar()->Scrollbar->setValue(0);
    Root.handleMouseIdle(20, rowY(Box, 2));
    EXPECT_EQ(Requests->Tooltips.back(), "a note");
}

TEST_F(Listbox, TextLinesAnswerForTheirContentAndImageLinesMakeRoomForThePicture) {
    CGUIListbox::TListboxTextLine Empty;
    EXPECT_EQ(Empty.getLength(), 0);
    EXPECT_EQ(Empty.getText(), "");
    EXPECT_EQ(Empty.getHeight(), FIXED_FONT_HEIGHT);
    EXPECT_EQ(Empty.getTextStyle(), SkinProperties.Listbox.LineText);

    CGUIListbox::TListboxTextLine Line("abcdef", RED_STYLE);
    EXPECT_EQ(Line.getNumberOfFittingCharacters(FixedTextWidth(4)), 4);
    TFormattedText Sections;
    Sections.add(MakeTextSection("ab", {1, 2, 3}));
    Sections.add(MakeTextSection("cde"));
    Line.setFormattedText(Sections);
    EXPECT_EQ(Line.getLength(), 5);
    EXPECT_EQ(Line.getText(), "abcde");
    // Formatted text replaces the red style given earlier: the line goes back to the list's
    // default, and the first section's colour does not become the line's style.
    EXPECT_EQ(Line.getTextStyle(), SkinProperties.Listbox.LineText);
    Line.setText("", RED_STYLE);
    EXPECT_EQ(Line.getLength(), 0);
    // An empty line still takes up a full line's height.
    EXPECT_EQ(Line.getHeight(), FIXED_FONT_HEIGHT);

    CGUIImageListbox::TListboxImageLine Image(64);
    Image.setText("abcdef", RED_STYLE);
    EXPECT_EQ(Image.getHeight(), 64);
    // The picture's 64 pixels come off the width first, so only the room for two characters is
    // left for the text.
    EXPECT_EQ(Image.getNumberOfFittingCharacters(64 + FixedTextWidth(2)), 2);

    CGUIImageListbox Store(0, 0, 300, 200, &Receiver, SELECT, &Receiver, SELECT, true, 64);
    Store.addImageLine("sword.png", Sections);
    // 194 / 64 rounds down to 3, so a row that would show only in part is not counted.
    EXPECT_EQ(Store.getVisibleLines(), (200 - 6) / 64);
    EXPECT_EQ(Store.getLine(0).getHeight(), 64);
    // The single line covers 64 pixels below the margin, offsets 0 to 63; offset 64 is already the
    // next, empty row.
    EXPECT_EQ(Store.getLineAt(0, 3 + 64), -1);
    EXPECT_EQ(Store.getLineAt(0, 3 + 63), 0);
}

TEST_F(Listbox, AnEditableListEditsTheSelectedLineInPlace) {
    CGUIListbox& Box = add({"first", "a rather long name of more than thirty", "third", "d", "e"});
    // Gives the line a style of its own, so that the check after the edit can show the style
    // survived.
    Box.setLine(1, Box.getLineText(1).c_str(), RED_STYLE);
    Box.Editable = true;
    Root.handleLeftButtonDoubleClick(20, rowY(Box, 1), 0);
    ASSERT_TRUE(Box.isEditing());
    EXPECT_EQ(Receiver.Events, std::vector<int>{ACTIVATE});
    CGUIEdit& Edit = *Box.getEdit();
    EXPECT_TRUE(Box.hasChild(&Edit));
    // The edit holds 30 characters, so the longer name is cut, and all 30 start out selected.
    EXPECT_EQ(std::string(Edit.getText()), "a rather long name of more tha");
    EXPECT_EQ(Edit.getSelectionLength(), 30);
    EXPECT_EQ(Edit.getRect(), (TRectangle{0, Box.getLineHeight(), 200 - 12, 16}));
    // The cut text fills the edit; Backspace removes the selection, and the typed text takes its place.
    for (int Key : {int(KEY_BACKSPACE), int('N'), int('e'), int('w')}) Box.handleKey(Key);
    // Keys go to the box, which passes them to its edit while editing; Return writes the text to
    // the line and closes the edit.
    Box.handleKey(RETURN_KEY);
    EXPECT_FALSE(Box.isEditing());
    // Edit may still be named here because the box keeps the object and only takes it out of its
    // children.
    EXPECT_FALSE(Box.hasChild(&Edit));
    EXPECT_EQ(Box.getLineText(1), "New");
    EXPECT_EQ(Box.getLine(1).getTextStyle(), RED_STYLE);

    // A click on another line ends the edit and writes it.
    Root.handleLeftButtonDoubleClick(20, rowY(Box, 0), 0);
    // The whole of "first" is selected when the edit opens, so a single letter replaces it.
    Box.handleKey('x');
    Root.handleLeftButtonDown(20, rowY(Box, 2), 0);
    EXPECT_FALSE(Box.isEditing());
    EXPECT_EQ(Box.getLineText(0), "x");
    EXPECT_EQ(Box.getSelectedLine(), 2);
}

TEST_F(Listbox, AListSizedLaterComputesNothingUntilThen) {
    auto* Box = new CGUIListbox(&Receiver, SELECT, &Receiver, ACTIVATE);
    Root.appendChild(Box);
    Box->addLine("a", RED_STYLE);
    // Without a size there is no room to divide into lines, so the count stays 0 until setSize
    // works it out.
    EXPECT_EQ(Box->getVisibleLines(), 0);
    EXPECT_EQ(Box->getEdit()->getWidth(), 32);
    Box->setSize(120, 60);
    EXPECT_EQ(Box->getVisibleLines(), (60 - 6) / Box->getLineHeight());
    // Destroyed while editing: the edit goes once, with the list.
    Box->Editable = true;
    Box->handleLeftButtonDoubleClick(5, 5, 0);
    ASSERT_TRUE(Box->isEditing());
    Root.deleteChild(Box);
}

class ListboxDrawing : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitGUILayout();
        InitFonts();
    }
    // Keeps the copies that come from font pictures. Copies out of INTERFACE_PICTURE, which holds
    // the skin, are dropped so that scrollbar parts do not count as text.
    std::vector<TDrawCall> glyphs(const std::vector<TDrawCall>& Calls) {
        std::vector<TDrawCall> Glyphs;
        for (const TDrawCall& Call : Calls)
            if (Call.Kind == EDrawCall::COPY && Call.Picture != INTERFACE_PICTURE) Glyphs.push_back(Call);
        return Glyphs;
    }
    // The glyph copies of Text printed plainly in Color at (X, Y).
    std::vector<TDrawCall> printed(int X, int Y, const char* Text, TColor Color) {
        // Empties the recorder first, so the result holds this print alone. Calls recorded earlier
        // are lost, so expected glyphs must be printed before the box is drawn.
        takeCalls();
        PrintText(SCREEN_SURFACE, X, Y, 4, Color, Text, LEFT_ALIGN);
        return glyphs(takeCalls());
    }
};

TEST_F(ListboxDrawing, SectionsKeepTheirColoursAndTheSelectedLineLiesOnTheBar) {
    CGUIListbox Box(0, 0, 200, 100, nullptr, 0, nullptr, 0, true);
    TFormattedText Text;
    Text.add(MakeTextSection("Re", {255, 0, 0}));
    Text.add(MakeTextSection("st"));
    Box.addTextLine(Text);
    Box.addLine("Grey", SkinProperties.GreyText);
    Box.selectLine(1);
    const int LineY = 3 + GetFontLineHeight(4);
    std::vector<TDrawCall> Expected = printed(3, 3, "Re", {255, 0, 0});
    // The measured width ends at the last letter of "Re", so the font's spacing is added to reach
    // the start of "st".
    const std::vector<TDrawCall> Rest = printed(3 + GetTextWidth(4, "Re", WHOLE_TEXT, false) + Fonts[3].Spacing, 3,
                                                "st", SkinProperties.Listbox.LineText.Color);
    Expected.insert(Expected.end(), Rest.begin(), Rest.end());
    const std::vector<TDrawCall> Grey = printed(3, LineY, "Grey", SkinProperties.GreyText.Color);
    Expected.insert(Expected.end(), Grey.begin(), Grey.end());

    Box.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Calls = takeCalls();
    EXPECT_EQ(glyphs(Calls), Expected);
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front().Kind, EDrawCall::FILL);
    EXPECT_EQ(Calls.front().Target, (TRectangle{0, 0, 200, 100}));
    EXPECT_EQ(Calls.front().Color, (TColor{64, 64, 64}));
    // The search starts at the second call because the first fill is the list's background.
    const auto Bar = std::find_if(Calls.begin() + 1, Calls.end(),
                                  [](const TDrawCall& Call) { return Call.Kind == EDrawCall::FILL; });
    ASSERT_NE(Bar, Calls.end());
    // The bar reaches one pixel beyond the text area on each side: x is 3 - 1 = 2 and the width
    // 182 + 2 = 184. It also starts one pixel above the line.
    EXPECT_EQ(Bar->Target, (TRectangle{2, LineY - 1, 200 - 6 - 12 + 2, GetFontHeight(4) + 2}));
    EXPECT_EQ(Bar->Color, (TColor{88, 88, 88}));
}

TEST_F(ListboxDrawing, ALineIsCutAtTheLastCharacterThatFits) {
    CGUIListbox Box(0, 0, 60, 40, nullptr, 0, nullptr, 0, false);
    const std::string Long(30, 'm');
    Box.addLine(Long.c_str(), SkinProperties.Listbox.LineText);
    // This box has no scrollbar, so only the two margins of 3 come off its width. The assertion
    // below makes sure the text is really too long.
    const int Fits = GetNumberOfFittingCharacters(4, Long.c_str(), 60 - 6, false);
    ASSERT_LT(Fits, 30);
    Box.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(int(glyphs(takeCalls()).size()), Fits);
}

TEST_F(ListboxDrawing, AScrollDuringAnEditWritesItAtTheNextFrameAndTheEditedLineIsNotDrawn) {
    // Exactly three lines and both margins, so that "d" and "e" can only be reached by scrolling.
    CGUIListbox Box(0, 0, 200, 3 * GetFontLineHeight(4) + 6, nullptr, 0, nullptr, 0, true);
    for (const char* Line : {"a", "b", "c", "d", "e"}) Box.addLine(Line, SkinProperties.Listbox.LineText);
    Box.Editable = true;
    // Two pixels into the third visible row, past the margin and two full lines: line "c".
    const int RowY = 3 + 2 * Box.getLineHeight() + 2;
    Box.handleLeftButtonDoubleClick(20, RowY, 0);
    ASSERT_TRUE(Box.isEditing());
    Box.handleKey('y');
    const std::vector<TDrawCall> LineC =
        printed(3, 3 + 2 * Box.getLineHeight(), "c", SkinProperties.Listbox.LineText.Color);
    takeCalls();
    Box.draw(SCREEN_SURFACE, 0, 0);
    // Line c lies under the edit: neither its glyph nor a selection bar in the list's colour is drawn.
    for (const TDrawCall& Call : takeCalls()) {
        EXPECT_FALSE(Call.Kind == EDrawCall::FILL && Call.Color == SkinProperties.Listbox.SelectionColor);
        EXPECT_FALSE(Call == LineC.at(0));
    }
    // The wheel moves the view but leaves the edit open; it is the next draw that notices the
    // scroll and ends the edit.
    Box.handleMouseWheel(20, 3, 2);
    EXPECT_TRUE(Box.isEditing());
    Box.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_FALSE(Box.isEditing());
    EXPECT_EQ(Box.getLineText(2), "y");
}

TEST_F(ListboxDrawing, AnImageLineShowsThePlaceholderWhileItsPictureIsOnItsWay) {
    TTemporaryFolder User;
    InitPaths(User.path());
    // Hands out each skin's own rectangle, so the placeholder's copies can be found by their place
    // in the picture.
    StoreImageHooks().SkinRectangle = [](int Skin) {
        return TRect{Skins[Skin].x, Skins[Skin].y, Skins[Skin].width, Skins[Skin].height};
    };
    CGUIImageListbox::TListboxImageLine Line(64);
    Line.ImageName = "sword";
    Line.setText("Sword", RED_STYLE);
    Line.draw(SCREEN_SURFACE, 10, 20, WHOLE_TEXT);
    // The 32-pixel placeholder is centred in the 64-pixel picture area: (64 - 32) / 2 = 16 from
    // each edge.
    EXPECT_EQ(DrawnArea(takeCalls(), PLACEHOLDER_SKIN), (TRectangle{10 + 16, 20 + 16, 32, 32}));
    Line.ImageName = "";
    Line.draw(SCREEN_SURFACE, 10, 20, WHOLE_TEXT);
    EXPECT_EQ(DrawnArea(takeCalls(), PLACEHOLDER_SKIN), (TRectangle{0, 0, 0, 0}));
}
