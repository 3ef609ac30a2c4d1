// The dialogs' tests: the toolkit measured without the picture file, a main window that notes the events sent to
// it, and a window area of 800 x 600.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialogs/modal_dialog.h"
#include "platform/key_codes.h"
#include "tests/gui/measured_scene.h"
#include "tests/gui/probe.h"

// A probe that also notes the keys it is given.
class CKeyProbe : public CProbe {
public:
    using CProbe::CProbe;
    void handleKey(int Key) override { Keys.push_back(Key); }
    std::vector<int> Keys;
};

class DialogScene : public MeasuredScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // The events that reached the main window, in order.
    std::vector<int> mainWindowEvents() const;
    // The labels of the frame's buttons from right to left, absent ones left out.
    static std::vector<std::string> buttonTexts(CGUIModalDialog& Dialog);
    // Clicks the button: a press and a release at its middle, in frame coordinates.
    static void click(CGUIModalDialog& Dialog, CGUIComponent* Button);

    TProbeLog Log;
    std::unique_ptr<CProbe> MainWindowProbe;
    std::vector<std::string> OpenedAddresses;
};
