// A toolkit scene measured without the picture file: the skin table, the layout table, fixed font metrics and the
// test hooks, with a root composite that widgets are added to.
#pragma once
#include "gui/composite.h"
#include "tests/gui/gui_test_hooks.h"
#include "tests/support/support.h"

class MeasuredScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CGUIComposite Root;  // 800 x 600
    TGuiRequests* Requests = nullptr;
};
