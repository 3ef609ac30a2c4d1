// The forge's interface sheet behind a recording engine, with the skin table built: what the toolkit draws is
// recorded as copies from picture rectangles.
#pragma once
#include "tests/gui/gui_test_hooks.h"
#include "tests/gui/recording_surface.h"
#include "tests/support/support.h"

class SkinScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The copies recorded since the last call, forgotten afterwards.
    std::vector<TDrawCall> takeCalls();

    CRecordingSurface* Engine = nullptr;
    TGuiRequests* Requests = nullptr;
};

// A copy of Width x Height from (SourceX, SourceY) of the interface sheet to (X, Y) of the screen surface.
TDrawCall SheetCopy(int X, int Y, int Width, int Height, int SourceX, int SourceY, TRectangle Clip = UNLIMITED_CLIP);
bool operator==(const TDrawCall& A, const TDrawCall& B);
std::ostream& operator<<(std::ostream& Stream, const TDrawCall& Call);
