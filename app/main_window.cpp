#include "app/main_window.h"

#include "chat/premium.h"
#include "net/connection_state.h"
#include "world/player.h"

CMainWindow* MainWindow = nullptr;

void UpdatePremiumReminder(bool Show) {
    if (MainWindow == nullptr || !MainWindow->GameScreenEntered) return;
    if (Show)
        MainWindow->openPremiumWindow();
    else if (MainWindow->isPremiumWindowOpen() && PlayerPremium != 0)
        MainWindow->closePremiumWindow();
}

void HandlePremiumChanged() {
    TPremiumManager::getInstance();
    if (MainWindow != nullptr && MainWindow->GameScreenEntered && GetConnectionState() >= CONNECTED_PENDING)
        UpdatePremiumReminder(IsPremiumReminderDue());
}
