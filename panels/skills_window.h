// The body of the "Skills" side panel: level, experience and its rate, points, capacity, speed, food, stamina,
// offline training, magic level and the thirteen skills, as 28 lines with optional progress bars, a value colour
// against the base value and a tooltip per line. Everything is read from the player's values at each drawing.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "graphics/surface.h"
#include "gui/content_window.h"
#include "mapview/skills_context_menu.h"

class CGUIButton;
class CGUIButtonScrollbar;

constexpr int SKILLSWINDOW_LINES = 28;

struct TSkillLineInfo {
    bool Separator = false;
    std::string Label;
    std::string Tooltip;
    std::int64_t Value = 0;
    std::int64_t BaseValue = 0;
    bool HasBar = false;
    int ProgressValue = -1;  // -1..100; -1: none
    TColor Color{176, 176, 176};
};

// The line of a row; "In(Index, 0, SKILLSWINDOW_LINES - 1)" for any other number.
int GetSkillsWindowLine(int Index);
// What line NumberOfLine shows now; the label and the tooltip only when asked. A value below 0 shows as 0 and a
// progress outside -1..100 is moved into it: what the server sent never stops a drawing.
TSkillLineInfo GetSkillLineInfo(int NumberOfLine, bool WithLabel, bool WithTooltip);
std::string FormatSkillTooltip(std::int64_t Base, std::int64_t Value, int Progress);
TColor GetSkillValueColor(std::int64_t Base, std::int64_t Value);
// The text at the right of a line.
std::string FormatSkillValue(int NumberOfLine, std::int64_t Value);

// Where each line was drawn last, relative to the panel; all zero for a line not drawn.
extern std::map<int, TRectangle> SkillLineRectangles;

// The skills menu reaches the panel as a CSkillsMenuWindow: its update, and the pointer to the open menu.
class CSkillsWindow : public CGUIContentBody, public CSkillsMenuWindow {
public:
    CSkillsWindow();
    // The open menu forgets the panel; a hidden boost button is deleted here.
    ~CSkillsWindow() override;

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    // Anywhere: the skills menu (message 86 with the panel's content-window number).
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    // 45: the XP boost button opens the store.
    void handleEvent(int Event) override;
    int getPreferredHeight() override;
    int getMaximumHeight() override;
    int getContentHeight() override;

    // Shown while a boost is offered and none runs; true while the button is a child.
    bool updateXPBoostButton();
    CGUIButton* getXPBoostButton() { return XPBoostButton; }
    int getScrollValue();

private:
    void drawLine(int Surface, int x, int y, int Line, const TSkillLineInfo& Info, int Top, int VisibleTop, int h);

    CGUIButtonScrollbar* Scrollbar = nullptr;  // the first child
    int LastScrollValue = 0;
    CGUIButton* XPBoostButton = nullptr;  // owned; a child only while shown
    std::string Tooltip;                  // what the tooltip shows, kept while it is shown
};
