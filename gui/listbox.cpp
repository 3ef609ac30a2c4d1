/*
 * Shows a scrolling column of text lines with one selection and an edit field that can be laid
 * over the selected line. The lines live in LineList and Lines repeats their number; each change
 * of that number is followed by update, which recounts the visible rows and sets the scrollbar's
 * range. Drawing and hit testing both take the scrollbar's value as first line. Clicks and keys
 * move Selected and then notify SelectTarget, while a double click notifies ActivateTarget. A
 * running edit belongs to the line at Selected, so it is ended before the selection moves or the
 * list is reordered or emptied.
 */
#include "gui/listbox.h"

#include <cstring>
#include <string>

#include "foundation/error.h"
#include "foundation/numeric.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "gui/button_scrollbar.h"
#include "gui/edit.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/scrollbar.h"
#include "gui/skin.h"
#include "platform/key_codes.h"

namespace {
// The sunken frame, the same as the edit's; each piece is one pixel thick.
constexpr int FRAME_BOTTOM_SKIN = 9;
constexpr int FRAME_TOP_SKIN = 10;
constexpr int FRAME_RIGHT_SKIN = 11;
constexpr int FRAME_LEFT_SKIN = 12;
constexpr int LISTBOX_NUMBER_OF_PIECES = 4;

constexpr int EDIT_LENGTH = 30;
constexpr int EDIT_HEIGHT = 16;
constexpr int UNSIZED_EDIT_WIDTH = 32;
constexpr int OPAQUE = 255;
constexpr int PLAIN_KEY_BITS = 0x1FF;
constexpr int RETURN_KEY = 13;
constexpr int WHEEL_AWAY = 1;
constexpr int WHEEL_TOWARDS = 2;

int Margin() { return SkinProperties.Listbox.Margin; }

bool IsAsciiLetter(int Key) { return (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z'); }

void FillOpaque(int Surface, int x, int y, int Width, int Height, TColor Color) {
    GetCurrentSurface()->fillRectangle(Surface, x, y, Width, Height, Color.R, Color.G, Color.B, OPAQUE);
}
}  // namespace

CGUIListbox::CGUIListbox(int X, int Y, int _Width, int _Height, CGUIComponent* SelectReceiver, int SelectEvent,
                         CGUIComponent* ActivateReceiver, int ActivateEvent, bool WithScrollbar)
    : SelectTarget(SelectReceiver, SelectEvent), ActivateTarget(ActivateReceiver, ActivateEvent) {
    try {
        construct(X, Y, _Width, _Height, WithScrollbar);
    }
    PASS_ON(_Width, _Height)
}

CGUIListbox::CGUIListbox(CGUIComponent* SelectReceiver, int SelectEvent, CGUIComponent* ActivateReceiver,
                         int ActivateEvent)
    : CGUIListbox(0, 0, 0, 0, SelectReceiver, SelectEvent, ActivateReceiver, ActivateEvent, true) {}

// The scrollbar comes first because setSize runs update, which takes its width off the text.
// Virtual calls made here while the constructor runs reach this class's versions, not a derived
// one's.
void CGUIListbox::construct(int X, int Y, int _Width, int _Height, bool WithScrollbar) {
    if (WithScrollbar) {
        auto Bar = std::make_unique<CGUIButtonScrollbar>(0, 0, SkinProperties.Scrollbars.ButtonScrollbarWidth,
                                                         SkinProperties.Scrollbars.ButtonScrollbarMinimumHeight, 1);
        Scrollbar = Bar.get();
        addChild(Bar.release());
    }
    allocateDrawingList(LISTBOX_NUMBER_OF_PIECES);
    setOffset(X, Y);
    if (_Width > 0 && _Height > 0) {
        setSize(_Width, _Height);
        const int ScrollbarRoom = WithScrollbar ? SkinProperties.Scrollbars.ButtonScrollbarWidth : 0;
        Edit = std::make_unique<CGUIEdit>(EDIT_LENGTH, TRectangle{0, 0, _Width - ScrollbarRoom, EDIT_HEIGHT});
    } else {
        Edit = std::make_unique<CGUIEdit>(EDIT_LENGTH, TRectangle{0, 0, UNSIZED_EDIT_WIDTH, EDIT_HEIGHT});
    }
}

// An edit still open is dropped; its text does not reach the line.
CGUIListbox::~CGUIListbox() {
    // The edit is ours alone; the composite must not delete it with the children.
    if (Editing) removeChild(Edit.get());
}

int CGUIListbox::getFirstLine() const { return Scrollbar != nullptr ? Scrollbar->Scrollbar->_Value : 0; }

int CGUIListbox::getLineHeight() { return GetFontLineHeight(SkinProperties.Listbox.LineText.FontNumber); }

int CGUIListbox::getTextOffset() {
    return (getLineHeight() - GetFontHeight(SkinProperties.Listbox.LineText.FontNumber)) / 2;
}

int CGUIListbox::getLineAt(int, int y) try {
    const int Offset = getTextOffset();
    // Needed because division rounds towards zero: y = 0 would otherwise count as the first row.
    if (y < Margin() - Offset) return -1;
    const int First = getFirstLine();
    const int Number = (y + Offset - Margin()) / getLineHeight() + First;
    return Number < Lines && Number < First + VisibleLines ? Number : -1;
}
PASS_ON(y)

void CGUIListbox::setHeightInLines(unsigned Count) {
    // A count of 0 is taken as 1. Five lines of 16 with margins of 3 give a height of 86, from
    // which update gets back 5.
    const int Shown = Count > 1 ? int(Count) : 1;
    setSize(Width, Shown * getLineHeight() + 2 * Margin());
}

void CGUIListbox::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

void CGUIListbox::update() {
    const int BarWidth = Scrollbar != nullptr ? Scrollbar->getWidth() : 0;
    TextWidth = Width - 2 * Margin() - BarWidth;
    // Until the owner sizes it there is nothing to lay out.
    if (Width <= 0 || Height <= 0) return;
    if (Scrollbar != nullptr)
        placeChildSized(Scrollbar, -(SkinWidth(FRAME_RIGHT_SKIN) + BarWidth), SkinHeight(FRAME_TOP_SKIN), BarWidth,
                        Height - SkinWidth(FRAME_LEFT_SKIN) - SkinWidth(FRAME_RIGHT_SKIN));
    VisibleLines = (Height - 2 * Margin()) / getLineHeight();
    if (Scrollbar != nullptr) {
        // The largest value is the first line of the last page: 30 lines with 5 visible scroll
        // from 0 to 25. When everything fits, the range and value go back to 0.
        if (VisibleLines < Lines)
            Scrollbar->Scrollbar->setRange(0, Lines - VisibleLines, getFirstLine(), VisibleLines);
        else
            Scrollbar->Scrollbar->setRange(0, 0, 0, 0);
    }
    setEdgeFrame(FRAME_TOP_SKIN, FRAME_LEFT_SKIN, FRAME_RIGHT_SKIN, FRAME_BOTTOM_SKIN);
}

void CGUIListbox::draw(int Surface, int x, int y) try {
    // A scroll during the edit ends it: the edit would stand over another line.
    if (Editing && getFirstLine() != EditScrollPosition) endEdit();
    FillOpaque(Surface, x, y, Width, Height, SkinProperties.Listbox.Background);
    // The edit is drawn here as a child, and drawLine leaves out its line so that the text is not
    // painted over it.
    CGUIComposite::draw(Surface, x, y);
    const int First = getFirstLine();
    for (int Row = 0; Row < VisibleLines && Row < Lines; ++Row) drawLine(Surface, x, y, First + Row, Row);
}
PASS_ON(Surface)

void CGUIListbox::drawLine(int Surface, int x, int y, int Index, int Row) {
    TListboxLine& Line = *LineList.at(Index);
    const int Count = Line.getNumberOfFittingCharacters(TextWidth);
    const int LineX = x + Margin();
    const int LineY = y + Margin() + Row * getLineHeight();
    if (Index == Selected) {
        if (Editing) return;
        const int Border = SkinProperties.Listbox.SelectionBorder;
        FillOpaque(Surface, LineX - Border, LineY - Border, TextWidth + 2 * Border, Line.getHeight() + 2 * Border,
                   SkinProperties.Listbox.SelectionColor);
    }
    Line.draw(Surface, LineX, LineY, Count);
}

bool CGUIListbox::handleLeftButtonDown(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags)) return true;
    const int Number = getLineAt(x, y);
    // Ended before Selected changes, because endEdit writes the text to the line at Selected. A
    // click beside all lines gives -1 and ends the edit too.
    if (Editing && Number != Selected) endEdit();
    if (Number != -1 && LineList.at(Number)->Selectable) {
        Selected = Number;
        SelectTarget.send();
    }
    return true;
}
PASS_ON(x, y)

bool CGUIListbox::handleLeftButtonDoubleClick(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonDoubleClick(x, y, Flags)) return true;
    const int Number = getLineAt(x, y);
    if (Editing && Number != Selected) endEdit();
    if (Number != -1 && LineList.at(Number)->Selectable && Editable) {
        Selected = Number;
        beginEdit();
    }
    // Sent even when no line was hit or the line is not selectable, so the receiver has to check
    // the selection itself.
    ActivateTarget.send();
    return true;
}
PASS_ON(x, y)

bool CGUIListbox::handleMouseWheel(int x, int y, int Code) try {
    if (CGUIComposite::handleMouseWheel(x, y, Code)) return true;
    // When no child took the wheel, it is handed to the scrollbar; the list claims the event even
    // without one.
    if ((Code == WHEEL_AWAY || Code == WHEEL_TOWARDS) && Scrollbar != nullptr) Scrollbar->handleMouseWheel(x, y, Code);
    return true;
}
PASS_ON(Code)

void CGUIListbox::handleMouseIdle(int x, int y) try {
    const int Number = getLineAt(x, y);
    if (Number == -1) return;
    TListboxLine& Line = *LineList.at(Number);
    if (Line.getLength() <= Line.getNumberOfFittingCharacters(TextWidth) && !Line.ShowTooltip) return;
    std::string Text = Line.getTooltip();
    if (Text.empty()) Text = Line.getText();
    CHECK_AS(GuiHooks().SetTooltipText != nullptr, "GuiHooks().SetTooltipText!=NULL");
    GuiHooks().SetTooltipText(Text.c_str());
}
PASS_ON(x, y)

void CGUIListbox::handleKey(int _Key) try {
    const int Key = _Key & PLAIN_KEY_BITS;
    if (Key == KEY_UP) {
        endEdit();
        for (int i = Selected; 0 < i && i < Lines;) {
            --i;
            if (LineList.at(i)->Selectable) {
                Selected = i;
                break;
            }
        }
    } else if (Key == KEY_DOWN) {
        endEdit();
        for (int i = Selected; - 1 <= i && i < Lines - 1;) {
            ++i;
            if (LineList.at(i)->Selectable) {
                Selected = i;
                break;
            }
        }
    } else if (Editing) {
        if (Key == RETURN_KEY)
            endEdit();
        else
            Edit->handleKey(_Key);
    } else if (IsAsciiLetter(Key)) {
        // Compared as signed characters: a first character from 128 up is below
        // every letter.
        const int Letter = static_cast<signed char>(ToLower(char(Key)));
        // Expects lines in ascending order: with Apple, Nut and Plum, M selects Nut. When no line
        // reaches the letter, the selection stays.
        for (int i = 0; i < Lines; ++i) {
            const std::string Text = LineList[i]->getText();
            if (!Text.empty() && static_cast<signed char>(ToLower(Text[0])) >= Letter) {
                Selected = i;
                break;
            }
        }
    }
    // clear leaves Selected alone, so it may lie past the end; in an empty list this makes it -1.
    Clamp(Selected, -1, Lines - 1);
    showSelected();
    // Sent after every key, whether or not the selection moved, also for keys typed into the edit.
    SelectTarget.send();
}
PASS_ON(_Key)

void CGUIListbox::showSelected() {
    if (Scrollbar == nullptr) return;
    CGUIScrollbar& Bar = *Scrollbar->Scrollbar;
    if (Selected < Bar._Value) Bar.setValue(Selected);
    if (Selected > Bar._Value + Bar.getPageSize() - 1) Bar.setValue(Selected - Bar.getPageSize() + 1);
}

void CGUIListbox::beginEdit() try {
    if (Editing) return;
    const int EditWidth = Width - (Scrollbar != nullptr ? Scrollbar->getWidth() : 0);
    // Checks the line number before Editing is set, so a failure leaves the list out of edit mode.
    const std::string Text = getLineText(Selected);
    Editing = true;
    Edit->setText(Text.c_str());
    addChild(Edit.get());
    placeChildSized(Edit.get(), 0, (Selected - getFirstLine()) * getLineHeight(), EditWidth, EDIT_HEIGHT);
    Edit->setFocused(true);
    Edit->setSelectionStart(0);
    Edit->setSelectionEnd(int(Text.size()));
    EditScrollPosition = getFirstLine();
}
PASS_ON()

void CGUIListbox::endEdit() try {
    if (!Editing) return;
    // Still in edit mode here: setLine does not call endEdit, so this cannot recurse. The line
    // keeps its style.
    setLine(Selected, Edit->getText(), LineList.at(Selected)->getTextStyle());
    Editing = false;
    removeChild(Edit.get());
}
PASS_ON()

void CGUIListbox::appendLine(std::unique_ptr<TListboxLine> Line) {
    LineList.push_back(std::move(Line));
    ++Lines;
    update();
}

void CGUIListbox::addLine(const char* Text, const TTextStyle& Style) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    appendLine(std::make_unique<TListboxTextLine>(Text, Style));
}
PASS_ON()

void CGUIListbox::addFittedLine(const char* Text, const TTextStyle& Style) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    std::string Shown(Text);
    // Fits the text to the present TextWidth, so the list must be sized first; a later resize does
    // not fit it again.
    if (!AbbreviateText(Shown.data(), GetNumberOfFittingCharacters(Style.FontNumber, Text, TextWidth, false))) {
        addLine(Text, Style);
        return;
    }
    // The text was cut inside its buffer, so the string's length has to follow the new terminator.
    Shown.resize(std::strlen(Shown.c_str()));
    addLine(Shown.c_str(), Style);
    TListboxLine& Line = *LineList.back();
    Line.Tooltip = Text;
    // The shortened line fits, so without this handleMouseIdle would show no tooltip.
    Line.ShowTooltip = true;
}
PASS_ON()

void CGUIListbox::addLines(std::vector<std::unique_ptr<TListboxLine>> NewLines) try {
    // All are checked before the first is moved, so a null entry leaves the list unchanged.
    for (const auto& Line : NewLines) CHECK_AS(Line != nullptr, "Line!=NULL");
    LineList.reserve(LineList.size() + NewLines.size());
    for (auto& Line : NewLines) LineList.push_back(std::move(Line));
    Lines = static_cast<int>(LineList.size());
    update();
}
PASS_ON(Lines)

void CGUIListbox::reorderLines(const std::vector<int>& Order) try {
    CHECK_AS(static_cast<int>(Order.size()) == Lines, "Order.size()==Lines", int(Order.size()), Lines);
    endEdit();
    std::vector<std::unique_ptr<TListboxLine>> Reordered(Order.size());
    for (std::size_t Number = 0; Number < Order.size(); ++Number) {
        // The index is the new number and the value the old one: {2, 0, 1} puts the old third line
        // first. A line already taken is null, so a repeated number fails the check.
        const int Old = Order[Number];
        CHECK_AS(In(Old, 0, Lines - 1) && LineList[Old] != nullptr, "line named once", Old, Lines);
        Reordered[Number] = std::move(LineList[Old]);
    }
    // Selected keeps its number and may now point to a different line.
    LineList = std::move(Reordered);
}
PASS_ON(Lines)

void CGUIListbox::setLineStyle(int Number, const TTextStyle& Style) try {
    CHECK_AS(In(Number, 0, Lines - 1), "In(Number,0,Lines-1)", Number, Lines);
    LineList[Number]->setTextStyle(Style);
}
PASS_ON(Number, Lines)

void CGUIListbox::addTextLine(const TFormattedText& Text) try {
    auto Line = std::make_unique<TListboxTextLine>();
    Line->setFormattedText(Text);
    appendLine(std::move(Line));
}
PASS_ON()

void CGUIListbox::setLine(int Number, const char* Text, const TTextStyle& Style) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    CHECK_AS(In(Number, 0, Lines - 1), "In(Number,0,Lines-1)", Number, Lines);
    LineList[Number]->setText(Text, Style);
    update();
}
PASS_ON(Number, Lines)

std::string CGUIListbox::getLineText(int Number) try {
    CHECK_AS(In(Number, 0, Lines - 1), "In(Number, 0, Lines-1)", Number, Lines);
    return LineList[Number]->getText();
}
PASS_ON(Number, Lines)

int CGUIListbox::getSelectedLine() const { return In(Selected, 0, Lines - 1) ? Selected : -1; }

void CGUIListbox::selectLine(int Number) try {
    endEdit();
    if (Lines == 0 || Number == -1) {
        Selected = -1;
        return;
    }
    CHECK_AS(In(Number, 0, Lines - 1), "In(Number,0,Lines-1)", Number, Lines);
    // A line that cannot be selected leaves the selection as it was. This method does not notify
    // SelectTarget in either case.
    if (!LineList[Number]->Selectable) return;
    Selected = Number;
    showSelected();
}
PASS_ON(Number, Lines)

void CGUIListbox::clear() try {
    // Comes first, since it needs the line at Selected.
    endEdit();
    LineList.clear();
    Lines = 0;
    update();
}
PASS_ON()
