// The root window of the game screen, as far as the premium reminder needs it.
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

// Show false closes the reminder only for a premium player: a free account keeps seeing it.
void UpdatePremiumReminder(bool Show);
// When the player's premium data arrived: the reminder follows it once the game screen stands and the game
// connection is past the login.
void HandlePremiumChanged();
