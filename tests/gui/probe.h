// Leaves and composites for the toolkit's tests that note which of their operations ran, with what.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "gui/composite.h"
#include "tests/gui/pieces.h"

struct TProbeCall {
    std::string Name;  // a probe's name and the handler, e.g. "A down"
    int x = 0;
    int y = 0;
    int Third = 0;  // Flags or Code
    bool operator==(const TProbeCall&) const = default;
};

// Every probe of a test notes into the same list, so the order across probes shows.
using TProbeLog = std::vector<TProbeCall>;

class CProbe : public CWithPieces<CGUIElement> {
public:
    CProbe(TProbeLog& Log, std::string Name, TRectangle Rect, bool Handles = true);
    ~CProbe() override;

    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    void parentMoved() override;
    void update() override;
    // Notes the event as Third, then runs OnEvent when set.
    void handleEvent(int Event) override;
    // Gives help context HelpContext (0: none) over a rectangle of its own.
    bool handleHelp(int x, int y) override;

    bool Handles = true;
    int HelpContext = 0;
    TRectangle HelpArea{1, 2, 3, 4};
    std::function<void(int Event)> OnEvent;

private:
    bool note(const char* Handler, int x, int y, int Third = 0);

    TProbeLog& Log;
    std::string Name;
};

// A composite that notes its destruction.
class CProbeComposite : public CWithPieces<CGUIComposite> {
public:
    CProbeComposite(TProbeLog& Log, std::string Name, TRectangle Rect);
    ~CProbeComposite() override;

private:
    TProbeLog& Log;
    std::string Name;
};
