// The premium manager and the reminder that advertises premium time to free accounts and to premium that runs out.
#pragma once
#include "foundation/container.h"

class TPremiumManager : public TSingleton<TPremiumManager> {
    friend class TSingleton<TPremiumManager>;

public:
    // Opens the operator's payment page in the browser through the game step; Source 0 is the title screen.
    void OpenPaymentPage(int Source);

private:
    TPremiumManager() = default;
};

// Free accounts, and premium with fewer than 4 whole days left; never a gratis premium.
bool IsPremiumReminderDue();
