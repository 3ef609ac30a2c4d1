/*
 * Turns every handler call into a log entry through note, whose answer, Handles, tells the caller
 * whether the input was taken. The log is held by reference, so it must outlive the probes, which
 * write a last entry when destroyed.
 */
#include "tests/gui/probe.h"

#include "gui/gui_hooks.h"

CProbe::CProbe(TProbeLog& Log, std::string Name, TRectangle Rect, bool Handles)
    : Handles(Handles), Log(Log), Name(std::move(Name)) {
    place(Rect);
}

CProbe::~CProbe() { Log.push_back({Name + " deleted"}); }

bool CProbe::note(const char* Handler, int x, int y, int Third) {
    Log.push_back({Name + " " + Handler, x, y, Third});
    return Handles;
}

bool CProbe::handleMouseMove(int x, int y) { return note("move", x, y); }
bool CProbe::handleLeftButtonDown(int x, int y, int Flags) { return note("down", x, y, Flags); }
bool CProbe::handleLeftButtonUp(int x, int y, int Flags) { return note("up", x, y, Flags); }
bool CProbe::handleRightButtonUp(int x, int y, int Flags) { return note("right", x, y, Flags); }
bool CProbe::handleMouseWheel(int x, int y, int Code) { return note("wheel", x, y, Code); }
void CProbe::handleMouseIdle(int x, int y) { note("idle", x, y); }
void CProbe::parentMoved() { note("moved", 0, 0); }
void CProbe::update() { note("update", 0, 0); }

void CProbe::handleEvent(int Event) {
    note("event", 0, 0, Event);
    // Runs after the entry is made, so the callback finds its own event in the log already.
    if (OnEvent) OnEvent(Event);
}

bool CProbe::handleHelp(int x, int y) {
    // Without a context the base class decides, and nothing is logged. With one, the answer is
    // true whatever Handles says.
    if (HelpContext == 0) return CGUIElement::handleHelp(x, y);
    note("help", x, y);
    GuiHooks().SetHelpContext(HelpContext);
    GuiHooks().HelpRectangle() = HelpArea;
    return true;
}

CProbeComposite::CProbeComposite(TProbeLog& Log, std::string Name, TRectangle Rect) : Log(Log), Name(std::move(Name)) {
    setOffset(Rect.x, Rect.y);
    setSize(Rect.width, Rect.height);
}

CProbeComposite::~CProbeComposite() { Log.push_back({Name + " deleted"}); }
