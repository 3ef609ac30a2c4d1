// The body of the "Premium Features" panel: the premium benefits the server asked to show, each with its picture
// beside its text, in which "{0}" stands for the premium days left; a line between two benefits.
#pragma once
#include <string>
#include <vector>

#include "gui/content_window.h"

struct TPremiumBenefit;

// Text with every "{0}" replaced by Days.
std::string FillPremiumDays(const std::string& Text, int Days);

class CPremiumWindowBody : public CGUIContentBody {
public:
    CPremiumWindowBody();

    // The children anew from Benefits; the body takes the height they need.
    void rebuild(const std::vector<const TPremiumBenefit*>& Benefits);

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    int getContentHeight() override;
    bool handleHelp(int x, int y) override;

private:
    int ContentHeight = 0;
};
