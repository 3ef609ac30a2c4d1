// The root window of the game screen, as far as the world model and the premium reminder need it.
#pragma once

class CMainWindow {
public:
    void openPremiumWindow() { PremiumWindowOpen = true; }
    void closePremiumWindow() { PremiumWindowOpen = false; }
    bool isPremiumWindowOpen() const { return PremiumWindowOpen; }

    bool GameScreenEntered = false;  // the side panels exist

private:
    bool PremiumWindowOpen = false;
};

// Null before the frame window builds it.
extern CMainWindow* MainWindow;
