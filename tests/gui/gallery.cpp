// Shows a component tree of the toolkit in a visible window through the chosen engine, for a screenshot, and saves
// the engine's read-back of the first frame as a BMP: the whole interface sheet drawn skin by skin, a panel framed
// by the panel skins that holds samples of the widgets' skins, text in the four fonts (plain, shortened and
// wrapped), every kind of button up, down, inactive and blinking, and check boxes, a button slider and a scroll bar
// beside the list it scrolls, moved by mouse events fed to the tree, and a form of an edit, a password edit and an
// edit area in one focus group, filled by key codes fed to it, whose copied text is read back from the clipboard,
// and list boxes (a selection, a line edited in place), progress bars and a link. Toolkit widgets join it as they
// come.
// Two side columns of content windows show one window minimised, one resized by its grip and one being dragged;
// a second read-back, "<read-back>.dropped.bmp", shows the columns after the dragged window was let go.
// A third, "<read-back>.markup.bmp", shows the tutorial pictures each at its place on the sheet and a panel of a
// mark-up text with colours, fonts, a skin and a picture inline beside the player outfit in two colour sets and an
// object with its count.
// Usage: gallery <engine 0..2> <data folder> <read-back.bmp> [seconds]
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appstate/timer_ticks.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/button.h"
#include "gui/button_scrollbar.h"
#include "gui/button_slider.h"
#include "gui/check_button.h"
#include "gui/checkbox.h"
#include "gui/colored_button.h"
#include "gui/composite.h"
#include "gui/content_window.h"
#include "gui/creature_display.h"
#include "gui/decorate_line.h"
#include "gui/dialog_window.h"
#include "gui/edit.h"
#include "gui/edit_area.h"
#include "gui/focus_group.h"
#include "gui/format_text_rectangle.h"
#include "gui/layout.h"
#include "gui/link.h"
#include "gui/listbox.h"
#include "gui/object_display.h"
#include "gui/password_edit.h"
#include "gui/progressbar.h"
#include "gui/rotate_button.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "gui/texture_button.h"
#include "gui/tutorial_hint_image_display.h"
#include "gui/tutorial_hint_images.h"
#include "gui/wrapping_text.h"
#include "platform/clipboard.h"
#include "platform/key_codes.h"
#include "tests/graphics/read_back.h"
#include "tests/gui/gui_test_hooks.h"
#include "tests/gui/pieces.h"
#include "tools/forge/demo_types.h"
#include "world/object_types.h"

namespace {

constexpr int WINDOW_WIDTH = 1200;
constexpr int WINDOW_HEIGHT = 1200;
constexpr int SHEET_LEFT = 16;
constexpr int SHEET_TOP = 16;
constexpr TColor CAPTION{224, 224, 224};

// A leaf and a composite drawn from the pieces they are given.
template <typename Base>
std::unique_ptr<CWithPieces<Base>> Make(TRectangle Rect, const std::vector<TDrawingListEntry>& Pieces) {
    auto Component = std::make_unique<CWithPieces<Base>>();
    Component->place(Rect);
    Component->setPieces(Pieces);
    return Component;
}

int W(int Skin) { return Skins[Skin].width; }
int H(int Skin) { return Skins[Skin].height; }

// A frame of nine skins around an area: corners, edges and the ground inside (0: none).
struct TNineSkins {
    int TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight, Center;
};

std::vector<TDrawingListEntry> Frame(const TNineSkins& S, int Width, int Height) {
    std::vector<TDrawingListEntry> Pieces = {
        {S.TopLeft, 0, 0},
        {S.Top, W(S.TopLeft), 0, Width - W(S.TopRight) - W(S.TopLeft), H(S.Top)},
        {S.TopRight, Width - W(S.TopRight), 0},
        {S.Left, 0, H(S.TopLeft), W(S.Left), Height - H(S.BottomLeft) - H(S.TopLeft)},
        {S.Right, Width - W(S.Right), H(S.TopRight), W(S.Right), Height - H(S.BottomRight) - H(S.TopRight)},
        {S.BottomLeft, 0, Height - H(S.BottomLeft)},
        {S.Bottom, W(S.BottomLeft), Height - H(S.Bottom), Width - W(S.BottomRight) - W(S.BottomLeft), H(S.Bottom)},
        {S.BottomRight, Width - W(S.BottomRight), Height - H(S.BottomRight)},
    };
    if (S.Center != 0)
        Pieces.push_back(
            {S.Center, W(S.Left), H(S.Top), Width - W(S.Right) - W(S.Left), Height - H(S.Bottom) - H(S.Top)});
    return Pieces;
}

constexpr TNineSkins PANEL_SKINS{57, 63, 58, 61, 62, 59, 64, 60, 65};

// Every skin at its own place, as the sheet holds it.
std::vector<TDrawingListEntry> WholeSheet() {
    std::vector<TDrawingListEntry> Pieces;
    for (int Skin = 1; Skin < NumberOfSkins; ++Skin)
        if (Skins[Skin].width > 0) Pieces.push_back({Skin, Skins[Skin].x, Skins[Skin].y});
    return Pieces;
}

// A check box's frame of one-pixel lines around its mark.
std::vector<TDrawingListEntry> CheckBox(int X, int Y, int Mark) {
    return {{190, X, Y, 18, 1},
            {188, X, Y + 1, 1, 17},
            {189, X + 17, Y + 1, 1, 17},
            {191, X + 1, Y + 17, 16, 1},
            {Mark, X + 3, Y + 3}};
}

// Samples of the widgets' skins, in rows.
std::vector<TDrawingListEntry> WidgetSamples() {
    std::vector<TDrawingListEntry> Pieces = {
        // Buttons up and pressed.
        {13, 0, 0},
        {14, 48, 0},
        {21, 96, 0},
        {22, 188, 0},
        {23, 0, 26},
        {24, 114, 26},
        {173, 228, 30},
        {174, 242, 30},
        {176, 256, 30},
        {177, 270, 30},
        // Slider with arrow buttons.
        {207, 150, 60},
        {203, 162, 60, 96, 12},
        {204, 190, 60},
        {205, 196, 60, 28, 12},
        {206, 224, 60},
        {209, 258, 60},
        // Progress bar at about two thirds.
        {324, 0, 84},
        {325, 6, 84, 188, 11},
        {326, 194, 84},
        {327, 0, 84},
        {328, 6, 84, 126, 11},
        // Hit points and mana.
        {154, 0, 102},
        {155, 14, 102, 90, 11},
        {156, 14, 102, 62, 11},
        {157, 110, 102},
        {158, 124, 102, 76, 11},
        {159, 124, 102, 40, 11},
        // Engraved line.
        {10, 0, 122, 260, 1},
        {9, 0, 123, 260, 1},
        // Pointers, icons, latency and the grip.
        {1, 0, 132},
        {2, 18, 132},
        {3, 34, 130},
        {4, 52, 132},
        {6, 76, 132},
        {154, 100, 136},
        {157, 114, 136},
        {300, 128, 136},
        {264, 142, 136},
        {265, 158, 136},
        {266, 174, 136},
        {423, 190, 136},
        {408, 208, 134},
        {409, 226, 134},
        {410, 244, 134},
        {47, 262, 134},
        // Slots and tiles.
        {114, 0, 158},
        {100, 1, 159},
        {160, 40, 158},
        {103, 41, 159},
        {114, 80, 158},
        {105, 81, 159},
        {66, 124, 154},
        {67, 176, 158},
        {69, 198, 158},
        {71, 220, 158},
        {73, 242, 158},
    };
    for (const auto& Box : {CheckBox(0, 56, 192), CheckBox(80, 56, 193)})
        Pieces.insert(Pieces.end(), Box.begin(), Box.end());
    // Scroll bar with arrow buttons at the right.
    const std::vector<TDrawingListEntry> Scrollbar = {
        {199, 284, 0}, {195, 284, 12, 12, 150}, {196, 284, 40}, {197, 284, 46, 12, 30}, {198, 284, 76}, {201, 284, 162},
    };
    Pieces.insert(Pieces.end(), Scrollbar.begin(), Scrollbar.end());
    return Pieces;
}

constexpr TTextStyle LABEL{4, {176, 176, 176}, LEFT_ALIGN};
constexpr const char* SAMPLE_TEXT = "The quick brown fox jumps over the lazy dog; 0123456789 \xC4\xD6\xDC\xDF";

// Per font: the text plain, shortened to a narrow label, and wrapped into a column.
std::unique_ptr<CGUIComposite> TextPanel(TRectangle Rect) {
    std::unique_ptr<CGUIComposite> Panel = Make<CGUIComposite>(Rect, Frame(PANEL_SKINS, Rect.width, Rect.height));
    int y = 14;
    for (int Font = 1; Font <= 4; ++Font) {
        const TTextStyle Style{Font, {224, 224, 224}, LEFT_ALIGN};
        char Plain[40];
        FormatBounded(Plain, sizeof(Plain), "Font %d: Olvek", Font);
        Panel->appendChild(new CGUITextRectangle(Style, Plain, 14, y));
        Panel->appendChild(new CGUITextRectangle(Style, SAMPLE_TEXT, true, 14, y + 20, 150, 18));
        auto Wrapped = std::make_unique<CGUIWrappingTextRectangle>(SAMPLE_TEXT, Style, 190, 80);
        Wrapped->setOffset(180, y);
        Panel->appendChild(Wrapped.release());
        y += 100;
    }
    return Panel;
}

// The button kinds in columns; the rows show them up, down, inactive and blinking.
class CButtonPanel : public CWithPieces<CGUIComposite> {
public:
    explicit CButtonPanel(TRectangle Rect) {
        place(Rect);
        setPieces(Frame(PANEL_SKINS, Rect.width, Rect.height));
        const char* Kinds[] = {"Skin", "Coloured", "Texture", "Text", "Check", "Text check", "Rotate"};
        const char* States[] = {"Up", "Down", "Inactive", "Blinking"};
        for (int Kind = 0; Kind < 7; ++Kind)
            appendChild(new CGUITextRectangle(LABEL, Kinds[Kind], COLUMN_LEFT + Kind * COLUMN_WIDTH, 12));
        for (int State = 0; State < 4; ++State) {
            const int y = ROW_TOP + State * ROW_HEIGHT;
            appendChild(new CGUITextRectangle(LABEL, States[State], 14, y + 4));
            for (int Kind = 0; Kind < 7; ++Kind) addButton(Kind, State, COLUMN_LEFT + Kind * COLUMN_WIDTH, y);
        }
    }

private:
    static constexpr int COLUMN_LEFT = 90;
    static constexpr int COLUMN_WIDTH = 150;
    static constexpr int ROW_TOP = 34;
    static constexpr int ROW_HEIGHT = 42;

    CGUIButton* makeButton(int Kind, int x, int y) {
        switch (Kind) {
            case 0:
                return new CGUIButton(173, 174, "Close", false, x, y, nullptr, 0);
            case 1:
                return new CGUIColoredButton(27, 28, nullptr, false, x, y, nullptr, 0, {40, 120, 220});
            case 2:
                return new CGUITextureButton(x, y, 100, nullptr, 0);
            case 3:
                return new CGUITextButton(x, y, "Ok", nullptr, 0, nullptr);
            case 4:
                return new CGUICheckButton(x, y, 193, 192, nullptr, 0, "Off", "On");
            case 5:
                return new CGUITextCheckButton(x, y, "Sound", 21, 22, nullptr, 0, "Off", "On", false);
            default: {
                const TRotateButtonState Rotations[3] = {
                    {176, 177, nullptr, 0}, {178, 179, nullptr, 0}, {180, 181, nullptr, 0}};
                return new CGUIRotateButton(x, y, Rotations);
            }
        }
    }

    // Down: each button the selection of a group of its own, as a clicked radio member is drawn.
    void addButton(int Kind, int State, int x, int y) {
        CGUIButton* Button = makeButton(Kind, x, y);
        appendChild(Button);
        if (State == 1) {
            Groups.push_back(std::make_unique<TRadioButtonGroup>());
            Button->setRadioButtonGroup(Groups.back().get());
            Groups.back()->Selected = Button;
        } else if (State == 2) {
            Button->Active = false;
        } else if (State == 3) {
            Button->BlinkUntil = GetMilliseconds() + 3600000;
        }
    }

    // Gone before the buttons, which only point to them and read nothing of them while they are deleted.
    std::vector<std::unique_ptr<TRadioButtonGroup>> Groups;
};

// Labels of which the scroll bar's position chooses the first one shown.
class CScrolledLines : public CGUIElement {
public:
    CScrolledLines(TRectangle Rect, int NumberOfLines) {
        setOffset(Rect.x, Rect.y);
        setSize(Rect.width, Rect.height);
        for (int Line = 1; Line <= NumberOfLines; ++Line) {
            char Text[32];
            FormatBounded(Text, sizeof(Text), "List line %d", Line);
            Lines.push_back(std::make_unique<CGUITextRectangle>(LABEL, Text));
        }
    }
    int visibleLines() const { return Height / GetFontLineHeight(LABEL.FontNumber); }
    void draw(int Surface, int x, int y) override {
        const int LineHeight = GetFontLineHeight(LABEL.FontNumber);
        const int First = Scrollbar != nullptr ? Scrollbar->_Value : 0;
        for (int Line = First; Line < int(Lines.size()) && Line < First + visibleLines(); ++Line)
            Lines[Line]->draw(Surface, x + 4, y + (Line - First) * LineHeight);
    }

    const CGUIScrollbar* Scrollbar = nullptr;  // beside it in the same panel

private:
    std::vector<std::unique_ptr<CGUITextRectangle>> Lines;
};

// Check boxes in both states, active and inactive; a button slider; a list with its scroll bar. Mouse events fed
// to the tree move them, and captions tell the values the thumbs should show.
class CRangePanel : public CWithPieces<CGUIComposite> {
public:
    explicit CRangePanel(TRectangle Rect) {
        place(Rect);
        setPieces(Frame(PANEL_SKINS, Rect.width, Rect.height));
        const char* Boxes[] = {"Checked", "Not checked", "Checked, inactive", "Not checked, inactive"};
        for (int Box = 0; Box < 4; ++Box) {
            auto* CheckBox = new CGUICheckbox(Boxes[Box], nullptr, 0);
            appendChild(CheckBox);
            CheckBox->setOffset(16, 16 + Box * 38);
            CheckBox->update();
            CheckBox->setChecked(Box % 2 == 0);
            if (Box >= 2) CheckBox->setActive(false);
        }
        Slider = new CGUIButtonSlider(260, 40, 300, 12, 0, 100, 0, 1, 5, 5, nullptr, 0);
        appendChild(Slider);
        Slider->Slider->setRange(0, 100, 0, 1);
        Lines = new CScrolledLines({640, 16, 200, 150}, 40);
        appendChild(Lines);
        Scrollbar = new CGUIButtonScrollbar(842, 16, 12, 150, 1);
        appendChild(Scrollbar);
        Scrollbar->Scrollbar->setRange(0, 40 - Lines->visibleLines(), 0, Lines->visibleLines());
        Lines->Scrollbar = Scrollbar->Scrollbar;
    }

    // Feeds the panel, placed at (X, Y) of the root, the mouse events of a user: pages and drags the slider, holds
    // the scroll bar's down arrow, and clicks the first check box off and on again.
    void drive(CGUIComponent& Root, int X, int Y) {
        const auto Click = [&](int x, int y) {
            Root.handleLeftButtonDown(X + x, Y + y, 0);
            Root.handleLeftButtonUp(X + x, Y + y, 0);
        };
        Click(260 + 250, 45);  // right of the thumb: a page of 10
        Click(260 + 250, 45);
        const TThumb Thumb = Slider->Slider->getThumb();
        const int ThumbX = 260 + 12 + Thumb.Position + 3;
        Root.handleLeftButtonDown(X + ThumbX, Y + 45, 0);
        Root.handleMouseMove(X + ThumbX + 60, Y + 45);
        Root.handleLeftButtonUp(X + ThumbX + 60, Y + 45, 0);
        const int DownArrowY = 16 + 150 - 6;
        Root.handleLeftButtonDown(X + 846, Y + DownArrowY, 0);
        for (int Tick = 0; Tick < 6; ++Tick) Root.handleMouseWheel(X + 846, Y + DownArrowY, HELD_BUTTON_REPEAT);
        Root.handleLeftButtonUp(X + 846, Y + DownArrowY, 0);
        Click(20, 20);
        Click(20, 20);
        char Caption[64];
        FormatBounded(Caption, sizeof(Caption), "Slider value %d", Slider->Slider->_Value);
        appendChild(new CGUITextRectangle(LABEL, Caption, 260, 70));
        FormatBounded(Caption, sizeof(Caption), "First line shown: %d", Scrollbar->Scrollbar->_Value + 1);
        appendChild(new CGUITextRectangle(LABEL, Caption, 880, 16));
    }

private:
    CGUIButtonSlider* Slider = nullptr;  // children, deleted with the panel
    CScrolledLines* Lines = nullptr;
    CGUIButtonScrollbar* Scrollbar = nullptr;
};

constexpr TRectangle RANGE_PANEL{16, 800, 1168, 184};

// The gallery opens no browser: the link's destination is only noted.
void LogDestination(const char* Destination) { std::printf("gallery: the link opens %s\n", Destination); }

// Two lists of twenty lines, one with a selection scrolled into view and one editing a line in place; progress
// bars at 0, 37 and 100 percent; a link. The selection, the edit and the link's click come from fed events.
class CListPanel : public CWithPieces<CGUIComposite> {
public:
    explicit CListPanel(TRectangle Rect) {
        place(Rect);
        setPieces(Frame(PANEL_SKINS, Rect.width, Rect.height));
        Selecting = addList(16);
        Editing = addList(300);
        Editing->Editable = true;
        for (int Bar = 0; Bar < 3; ++Bar) {
            auto* Progress = new CGUIProgressbar();
            appendChild(Progress);
            Progress->setOffset(640, 20 + Bar * 24);
            Progress->setSize(300, Progress->getMinimumHeight());
            Progress->setMaximum(1000);
            Progress->setCurrent(PERCENT[Bar] * 10);
            char Caption[16];
            FormatBounded(Caption, sizeof(Caption), "%d %%", PERCENT[Bar]);
            appendChild(new CGUITextRectangle(LABEL, Caption, 950, 18 + Bar * 24));
        }
        Link = new CGUILink("Olvek news and updates", "Open", "https://olvek.example/news", LogDestination, LABEL);
        appendChild(Link);
        Link->setOffset(640, 100);
        Link->setSize(400, Link->getMinimumHeight());
    }

    // Selects a line below the view and steps down to the next, which scrolls it into view, double clicks a line of the
    // editable list and types over it, and clicks the link.
    void drive(CGUIComponent& Root, int X, int Y) {
        Selecting->selectLine(11);
        Selecting->handleKey(KEY_DOWN);
        const int LineY = 3 + 4 * Editing->getLineHeight() + Editing->getLineHeight() / 2;
        Root.handleLeftButtonDoubleClick(X + 300 + 20, Y + 16 + LineY, 0);
        for (const char* Key = "Renamed"; *Key != 0; ++Key) Editing->handleKey(*Key);
        const TRectangle Button = Link->getButton()->getRect();
        Root.handleLeftButtonDown(X + 640 + Button.x + 5, Y + 100 + Button.y + 5, 0);
        Root.handleLeftButtonUp(X + 640 + Button.x + 5, Y + 100 + Button.y + 5, 0);
    }

private:
    static constexpr int PERCENT[3] = {0, 37, 100};

    CGUIListbox* addList(int x) {
        auto* List = new CGUIListbox(x, 16, 260, 100, nullptr, 0, nullptr, 0, true);
        appendChild(List);
        List->setHeightInLines(9);
        for (int Line = 1; Line <= 20; ++Line) {
            char Text[64];
            FormatBounded(Text, sizeof(Text),
                          Line == 2 ? "Line %d is a good deal longer than the list box is wide" : "Line %d", Line);
            List->addLine(Text, Line == 5 ? SkinProperties.RedText : SkinProperties.Listbox.LineText);
        }
        return List;
    }

    CGUIListbox* Selecting = nullptr;  // children, deleted with the panel
    CGUIListbox* Editing = nullptr;
    CGUILink* Link = nullptr;
};

constexpr TRectangle LIST_PANEL{16, 992, 1168, 192};
// A body of labels under a separator line.
class CLabelBody : public CGUIContentBody {
public:
    CLabelBody(const char* Heading, int Lines) {
        appendChild(new CGUITextRectangle(LABEL, Heading, 4, 3));
        Line = new CGUIDecorateLine(true);
        appendChild(Line);
        Line->setOffset(4, 17);
        for (int Index = 1; Index <= Lines; ++Index) {
            char Text[32];
            FormatBounded(Text, sizeof(Text), "Entry %d", Index);
            appendChild(new CGUITextRectangle(LABEL, Text, 8, 8 + 14 * Index));
        }
    }
    int getMinimumHeight() override { return 20; }
    void setSize(int _Width, int _Height) override {
        CGUIContentBody::setSize(_Width, _Height);
        Line->setSize(_Width - 8, 2);
    }

private:
    CGUIDecorateLine* Line = nullptr;  // a child
};

// A body of more lines than it shows, with a scroll bar at its right whose range follows the body's height.
class CScrolledBody : public CGUIContentBody {
public:
    explicit CScrolledBody(int NumberOfLines) : NumberOfLines(NumberOfLines) {
        Lines = new CScrolledLines({0, 0, 1, 1}, NumberOfLines);
        appendChild(Lines);
        Scroll = new CGUIButtonScrollbar(0, 0, 12, 60, 1);
        appendChild(Scroll);
        Lines->Scrollbar = Scroll->Scrollbar;
    }
    int getMinimumHeight() override { return Scroll->getMinimumHeight(); }
    int getContentHeight() override { return NumberOfLines * GetFontLineHeight(LABEL.FontNumber); }
    void setSize(int _Width, int _Height) override {
        CGUIContentBody::setSize(_Width, _Height);
        Lines->setSize(_Width - 12, _Height);
        Scroll->setOffset(_Width - 12, 0);
        Scroll->setSize(12, _Height);
        const int Visible = Lines->visibleLines();
        const int LineHeight = GetFontLineHeight(LABEL.FontNumber);
        Scroll->Scrollbar->setRange(0, std::max(0, (getContentHeight() - _Height + LineHeight - 1) / LineHeight),
                                    Scroll->Scrollbar->_Value, Visible);
    }

private:
    int NumberOfLines = 0;
    CScrolledLines* Lines = nullptr;  // children
    CGUIButtonScrollbar* Scroll = nullptr;
};

// Two side columns at the left of the free middle; mouse events fed to the root minimise one window, resize one
// by its grip and leave one in the middle of a drag.
constexpr TRectangle LEFT_COLUMN{400, 332, 176, 248};
constexpr TRectangle RIGHT_COLUMN{608, 332, 176, 248};
constexpr int DRAG_X = LEFT_COLUMN.x + 60;
constexpr int DRAG_Y = LEFT_COLUMN.y + 19 + 99 + 5 - 55;

// Lines 0: a body of 12 lines that scrolls.
CContentWindow* MakeContentWindow(int Identifier, const char* Title, int BodyHeight, int Lines) {
    CGUIContentBody* Body =
        Lines > 0 ? static_cast<CGUIContentBody*>(new CLabelBody(Title, Lines)) : new CScrolledBody(12);
    auto Window = std::make_unique<CContentWindow>(Identifier, Body, true, true);
    Window->setSize(SkinProperties.ContentWindowWidth, BodyHeight + GetContentWindowTitleHeight());
    Window->setCloseButton(new CGUIButton(173, 174, "Close this window", false, 0, 0, Window.get(), 10));
    Window->setMinimizeButton(new CGUIButton(176, 177, "Maximise or minimise window", false, 0, 0, Window.get(), 9));
    Window->setIcon(new CGUISkinDisplay(182));
    Window->setTitle(new CGUITextRectangle(SkinProperties.ContentWindow.TitleText, Title));
    return Window.release();
}

void AddSideColumns(CGUIComposite& Root) {
    CDialogWindow* Columns[2] = {new CDialogWindow(), new CDialogWindow()};
    for (int Side = 0; Side < 2; ++Side) {
        const TRectangle& Rect = Side == 0 ? LEFT_COLUMN : RIGHT_COLUMN;
        Root.appendChild(Columns[Side]);
        Columns[Side]->setOffset(Rect.x, Rect.y);
        Columns[Side]->setSize(Rect.width, Rect.height);
    }
    // The skills window's minimise button; the bag's grip 25 pixels down; the VIP window by its title 55 up.
    Columns[0]->rearrange(STRATEGY_APPEND, MakeContentWindow(6, "Skills", 80, 3));
    const int MinimizeX = LEFT_COLUMN.x + SkinProperties.ContentWindowWidth - 28 + 4;
    Root.handleLeftButtonDown(MinimizeX, LEFT_COLUMN.y + 6, 0);
    Root.handleLeftButtonUp(MinimizeX, LEFT_COLUMN.y + 6, 0);
    Columns[0]->rearrange(STRATEGY_APPEND, MakeContentWindow(7, "Battle", 80, 3));
    Columns[0]->rearrange(STRATEGY_APPEND, MakeContentWindow(9, "VIP", 60, 2));
    Columns[1]->rearrange(STRATEGY_APPEND, MakeContentWindow(1, "Inventory", 70, 3));
    CContentWindow* Bag = MakeContentWindow(64, "Bag", 60, 0);
    Columns[1]->rearrange(STRATEGY_APPEND, Bag);
    const int GripX = RIGHT_COLUMN.x + 8;
    const int GripY = RIGHT_COLUMN.y + Bag->getRect().y + Bag->getHeight() - 16 + 6;
    Root.handleLeftButtonDown(GripX, GripY, 0);
    Root.handleMouseMove(GripX, GripY + 25);
    Root.handleLeftButtonUp(GripX, GripY + 25, 0);
    Root.handleLeftButtonDown(DRAG_X, DRAG_Y + 55, 0);
    Root.handleMouseMove(DRAG_X, DRAG_Y);
}

// Lets the dragged window go where the pointer left it.
void DropDraggedWindow(CGUIComposite& Root) { Root.handleLeftButtonUp(DRAG_X, DRAG_Y, 0); }

// A log-in form: an edit, a password edit and an edit area in one focus group, as a dialog holds them.
class CFormPanel : public CWithPieces<CGUIComposite> {
public:
    explicit CFormPanel(TRectangle Rect) {
        place(Rect);
        setPieces(Frame(PANEL_SKINS, Rect.width, Rect.height));
        appendChild(new CGUITextRectangle(LABEL, "Account", 8, 8));
        appendChild(new CGUITextRectangle(LABEL, "Password", 8, 34));
        Account = new CGUIEdit(30, {70, 4, 150, 20});
        appendChild(Account);
        Password = new CGUIPasswordEdit(30);
        appendChild(Password);
        placeChildSized(Password, 70, 30, 150, 20);
        Notes = new CGUIEditArea(500, false);
        appendChild(Notes);
        placeChildSized(Notes, 228, 4, 148, 64);
        for (CGUIEdit* Member :
             {static_cast<CGUIEdit*>(Account), static_cast<CGUIEdit*>(Password), static_cast<CGUIEdit*>(Notes)})
            Member->setFocusGroup(&Group);
        Account->SelectionModifier = KEY_SHIFT;
        Group.setFocus(Account);
    }

    // Types into the form as a user would, the keys going to the focused member as a dialog hands them on, copies
    // a selection of the account edit and shows what the clipboard gives back.
    void drive() {
        type("Olvek");
        key(KEY_TAB);
        type("secret");
        key(KEY_TAB);
        type("Key codes typed into the edit area, wrapped at word boundaries.");
        key(KEY_ENTER);
        type("A second paragraph; Shift+Tab goes back.");
        key(KEY_ENTER);
        type("More lines than the area shows scroll it, so that the cursor stays in view.");
        key(KEY_TAB | KEY_SHIFT);
        key(KEY_TAB | KEY_SHIFT);
        key(KEY_END);
        type(
            " Gr\xFC\xDF"
            "e \xE4\xDF");
        for (int Step = 0; Step < 8; ++Step) key(KEY_LEFT | KEY_SHIFT);
        key(KEY_CTRL | 'c');
        char* Copied = SDL_GetClipboardText();
        const std::string Utf8 = Copied != nullptr ? Copied : "";
        SDL_free(Copied);
        std::printf("gallery: clipboard holds \"%s\" (UTF-8)\n", Utf8.c_str());
        std::string Bytes;
        for (unsigned char Byte : Utf8) {
            char Hex[4];
            FormatBounded(Hex, sizeof(Hex), "%02X ", Byte);
            Bytes += Hex;
        }
        const std::string Caption = "Clipboard read back: \"" + Utf8ToLatin1(Utf8) + "\"";
        appendChild(new CGUITextRectangle(LABEL, Caption.c_str(), 8, 74));
        appendChild(new CGUITextRectangle(LABEL, ("UTF-8: " + Bytes).c_str(), 8, 92));
    }

private:
    void key(int Code) { Group.getActive()->handleKey(Code); }
    void type(const char* Text) {
        for (const char* Character = Text; *Character != 0; ++Character) key(static_cast<unsigned char>(*Character));
    }

    CGUIFocusGroup Group;         // owned by the panel, as a dialog owns its group; the edits only point to it
    CGUIEdit* Account = nullptr;  // children, deleted with the panel
    CGUIPasswordEdit* Password = nullptr;
    CGUIEditArea* Notes = nullptr;
};

constexpr TRectangle FORM_PANEL{800, 458, 384, 122};

std::unique_ptr<CGUIComposite> BuildGallery() {
    std::unique_ptr<CGUIComposite> Root =
        Make<CGUIComposite>({0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}, {{7, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}});
    Root->appendChild(
        Make<CGUIElement>({SHEET_LEFT, SHEET_TOP, SKIN_SHEET_WIDTH, SKIN_SHEET_HEIGHT}, WholeSheet()).release());

    constexpr TRectangle PANEL{400, 16, 384, 300};
    std::unique_ptr<CGUIComposite> Panel = Make<CGUIComposite>(PANEL, Frame(PANEL_SKINS, PANEL.width, PANEL.height));
    Panel->appendChild(Make<CGUIElement>({0, 0, 310, 190}, WidgetSamples()).release());
    Panel->placeChild(Panel->getFirstChild(), 16, 16);
    Root->appendChild(Panel.release());

    Root->appendChild(TextPanel({800, 16, 384, 436}).release());
    Root->appendChild(new CButtonPanel({16, 588, 1168, 204}));
    auto* Ranges = new CRangePanel(RANGE_PANEL);
    Root->appendChild(Ranges);
    Ranges->drive(*Root, RANGE_PANEL.x, RANGE_PANEL.y);
    auto* Form = new CFormPanel(FORM_PANEL);
    Root->appendChild(Form);
    Form->drive();
    auto* Lists = new CListPanel(LIST_PANEL);
    Root->appendChild(Lists);
    Lists->drive(*Root, LIST_PANEL.x, LIST_PANEL.y);
    // Last: it leaves a drag in progress, which holds the capture.
    AddSideColumns(*Root);
    return Root;
}

constexpr TRectangle MARKUP_PANEL{16, 1016, 1168, 168};
constexpr const char* MARKUP_TEXT =
    "<font=4>Mark-up text<font=2>: normal, <b>bold<n>, <h>highlighted<n>, <color=139>palette colour 139<n> and "
    "<red=120><green=200><blue=255>a colour of its own<n>. A skin <skin=154> and a picture <tutorialhintimage=1> "
    "stand inline; the text breaks at blanks where the rectangle ends.\n<indent=24><br=6>An indented paragraph "
    "<hspace=20>with<hspace=20>spaces, in <font=3>font 3<font=2> and <font=1>font 1<font=2>; tags with values out "
    "of range do nothing: <font=><font=99><hspace=201>here.";

// The player outfit in two colour sets, the first with add-ons 1 and 3, and a stack of coins.
class CMarkupPanel : public CWithPieces<CGUIComposite> {
public:
    explicit CMarkupPanel(TRectangle Rect) {
        place(Rect);
        setPieces(Frame(PANEL_SKINS, Rect.width, Rect.height));
        auto* Text = new CGUIFormatTextRectangle(MARKUP_TEXT);
        appendChild(Text);
        Text->setOffset(14, 12);
        Text->setSize(720, Rect.height - 24);
        const int Colours[2][4] = {{79, 94, 114, 0}, {0, 18, 39, 132}};
        for (int Set = 0; Set < 2; ++Set) {
            auto* Outfit = new CGUICreatureDisplay(DEMO_OUTFIT_CITIZEN, Colours[Set], Set == 0 ? 5 : 0, {32, 32, 32});
            appendChild(Outfit);
            Outfit->setOffset(760 + Set * 140, 20);
            Outfit->setSize(128, 128);
        }
        auto* Coins = new CGUIObjectDisplay(TObject(DEMO_GOLD_COIN, 57), {32, 32, 32});
        appendChild(Coins);
        Coins->setOffset(1060, 60);
        Coins->setSize(48, 48);
    }
};

// Every tutorial picture at its place on the sheet, over the dark ground, and the mark-up panel below.
std::unique_ptr<CGUIComposite> BuildMarkupPage() {
    std::unique_ptr<CGUIComposite> Root =
        Make<CGUIComposite>({0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}, {{7, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}});
    for (int Number = 0; Number < TUTORIALHINTIMAGE_BEYONDLAST; ++Number) {
        auto* Picture = new CGUITutorialHintImageDisplay(Number);
        Root->appendChild(Picture);
        Picture->setOffset(SHEET_LEFT + TUTORIAL_HINT_IMAGES[Number].x, SHEET_TOP + TUTORIAL_HINT_IMAGES[Number].y);
    }
    Root->appendChild(new CMarkupPanel(MARKUP_PANEL));
    return Root;
}

// The labels are drawn over the tree, straight with the fonts.
void DrawCaptions() {
    PrintText(SCREEN_SURFACE, 400 + 16 + 24, 16 + 16 + 4, 3, CAPTION, "Ok", CENTER_ALIGN);
    PrintText(SCREEN_SURFACE, 400 + 16 + 96 + 43, 16 + 16 + 4, 3, CAPTION, "Cancel", CENTER_ALIGN);
    PrintText(SCREEN_SURFACE, 400 + 16 + 22, 16 + 16 + 59, 4, {176, 176, 176}, "On", LEFT_ALIGN);
    PrintText(SCREEN_SURFACE, 400 + 16 + 102, 16 + 16 + 59, 4, {112, 112, 112}, "Off", LEFT_ALIGN);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || !In(std::atoi(argv[1]), 0, 2)) {
        std::fprintf(stderr, "usage: gallery <engine 0..2> <data folder> <read-back.bmp> [seconds]\n");
        return 2;
    }
    curEngine = std::atoi(argv[1]);
    const std::string Folder = argv[2];
    const int Seconds = argc > 4 ? std::atoi(argv[4]) : 5;
    try {
        TGuiRequests& Requests = InstallTestGuiHooks();
        Requests.BlinkPhase = 1;  // the read-back shows the blinking frame
        SDL_Window* Window = OpenMainWindow("Olvek gallery", WINDOW_WIDTH, WINDOW_HEIGHT, true);
        CSurface* Engine = GetCurrentSurface();
        Engine->InitSurfaces();
        Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
        LoadObjectTypes((Folder + "/Olvek.dat").c_str());
        LoadSpriteFile((Folder + "/Olvek.spr").c_str());
        LoadPictureFile((Folder + "/Olvek.pic").c_str());
        InitSystemCaches();
        InitFonts();
        InitVideoCaches();
        InitSkins();
        InitGUILayout();
        const std::unique_ptr<CGUIComposite> Gallery = BuildGallery();
        const auto DrawScene = [&] {
            Gallery->draw(SCREEN_SURFACE, 0, 0);
            DrawCaptions();
        };
        // The read-back comes before the first present, where every engine still holds the frame it drew.
        DrawScene();
        if (!SaveScreenReadBack(*Engine, WINDOW_WIDTH, WINDOW_HEIGHT, argv[3])) {
            std::fprintf(stderr, "gallery: cannot save %s: %s\n", argv[3], SDL_GetError());
            return 1;
        }
        Engine->presentFrame();
        DropDraggedWindow(*Gallery);
        DrawScene();
        const std::string Dropped = std::string(argv[3]) + ".dropped.bmp";
        if (!SaveScreenReadBack(*Engine, WINDOW_WIDTH, WINDOW_HEIGHT, Dropped.c_str())) {
            std::fprintf(stderr, "gallery: cannot save %s: %s\n", Dropped.c_str(), SDL_GetError());
            return 1;
        }
        Engine->presentFrame();
        const std::unique_ptr<CGUIComposite> MarkupPage = BuildMarkupPage();
        MarkupPage->draw(SCREEN_SURFACE, 0, 0);
        const std::string Markup = std::string(argv[3]) + ".markup.bmp";
        if (!SaveScreenReadBack(*Engine, WINDOW_WIDTH, WINDOW_HEIGHT, Markup.c_str())) {
            std::fprintf(stderr, "gallery: cannot save %s: %s\n", Markup.c_str(), SDL_GetError());
            return 1;
        }
        Engine->presentFrame();
        for (int Step = 0; Step < Seconds * 10; ++Step) {
            SDL_Event Event;
            while (SDL_PollEvent(&Event)) {
            }
            DrawScene();
            Engine->presentFrame();
            SDL_Delay(100);
            CountTimerTick();
            if (Step % 3 == 2) Requests.BlinkPhase = 1 - Requests.BlinkPhase;
        }
        Skins.reset();
        ExitGraphics();
        FreeSpriteFile();
        FreeObjectTypes();
        Engine->ExitSurfaces();
        SurfaceExitInstance();
        CloseMainWindow();
    } catch (const TMyException& Error) {
        std::fprintf(stderr, "%s\n", Error.getMessage().c_str());
        return 1;
    } catch (PROGRAM_ERROR Code) {
        std::fprintf(stderr, "fatal error %d\n", int(Code));
        return 1;
    }
    return 0;
}
