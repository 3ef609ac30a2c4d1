// The scrolling text of one chat buffer: its lines wrapped to the window's width, the newest at the bottom, with a
// mouse selection that can be copied. The owner picks the line drawn at the bottom before every draw.
#pragma once
#include <memory>

#include "foundation/container.h"
#include "gui/component.h"
#include "mapview/console_context_menu.h"
#include "panels/line_format.h"

class CTextBuffer;
class CTextLine;

class CGUITextWindow : public CGUIElement, public CConsoleMenuText {
public:
    CGUITextWindow();
    ~CGUITextWindow() override;

    void draw(int Surface, int x, int y) override;
    // A new layout, then the count of lines that do not fit when the last line is at the bottom.
    void update() override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    // 16 copy, 20 select all; 17 to 19 do nothing.
    void handleEvent(int Event) override;
    void releaseCapture(CGUIComponent* Component) override;
    // Wraps every line of the buffer anew.
    virtual void layoutLines();
    // In this window's coordinates; false without a valid layout.
    virtual bool hitTest(int x, int y, int& Line, int& Position, int& Length);

    // Buffer may be null; the layout follows at once. The buffer is not owned.
    void setTextBuffer(CTextBuffer* Buffer);
    CTextBuffer* getTextBuffer() const override { return TextBuffer; }
    // -1 or a display line number.
    void setCurrentLineNumber(int _CurrentLineNumber);
    int getCurrentLineNumber() const { return CurrentLineNumber; }
    int getFirstLineNumber() const { return Lines.low(); }
    int getLastLineNumber() const { return LastLineNumber; }
    int getInvisibleLines() const { return InvisibleLines; }
    bool isFollowingLastLine() const { return FollowLastLine; }
    bool isLayoutValid();
    // Null outside the layout.
    const TLineFormat* getLineFormat(int LineNumber);
    CTextLine* getTextLine(int LineNumber) override;
    bool hasSelection() override;
    bool getSelectionStart(int& Line, int& Position);
    bool getSelectionEnd(int& Line, int& Position);
    void clearSelection();
    bool selectAll() override;
    // Kept by the window until the next call; null without a selection.
    const char* getSelectedText() override;

private:
    void layoutChatLine(CTextLine* TextLine, int& Count);
    void storeLine(int& Count, const TLineFormat& Format);
    bool isBufferFormatted();
    // Orders the two stored ends and checks the chosen one against its display line.
    bool getSelectionEnd(bool Later, int& Line, int& Position);
    void drawSelection(int Surface, int x, int y, int LineNumber, const TLineFormat& Format, bool EndLine);
    bool isNPCBuffer() const;

    CTextBuffer* TextBuffer = nullptr;  // not owned; the chat state keeps it while a tab shows it
    TDynamicArray<TLineFormat> Lines{0, 0, 100, TLineFormat()};
    int CurrentLineNumber = 0;
    int InvisibleLines = 0;
    int LastLineNumber = -1;
    int SelectionStartLine = -1;
    int SelectionStartPosition = -1;
    int SelectionEndLine = -1;
    int SelectionEndPosition = -1;
    bool Selecting = false;
    std::unique_ptr<char[]> RenderSelection;
    bool FollowLastLine = true;
};
