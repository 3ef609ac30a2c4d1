// The menu of a console line: talk to, invite, add, ignore or report its speaker, copy or select the text, report
// a message of an NPC or the server, thank for a statement.
#pragma once
#include "mapview/context_menu.h"

class CTextBuffer;
class CTextLine;

// What the console line menu needs of the text window it was opened on; the console's text window offers it.
class CConsoleMenuText {
public:
    virtual ~CConsoleMenuText() = default;
    // Null when the display line shows no text line.
    virtual CTextLine* getTextLine(int LineNumber) = 0;
    virtual CTextBuffer* getTextBuffer() const = 0;
    virtual bool hasSelection() = 0;
    // Null without a selection.
    virtual const char* getSelectedText() = 0;
    virtual bool selectAll() = 0;
};

class CConsoleContextMenu : public CGUIContextMenu {
public:
    // The text window outlives the menu: the console keeps it while the game screen stands, and the menu ends
    // before the game screen goes.
    CConsoleContextMenu(CConsoleMenuText* _TextWindow, int LineNumber, int x, int y, int maxX, int maxY);

    void handleEvent(int Event) override;

private:
    void addSpeakerEntries(const CTextLine& Line, CTextBuffer* Buffer);

    CConsoleMenuText* TextWindow = nullptr;
    int LineNumber = 0;
};
