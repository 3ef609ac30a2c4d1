#include "app/input_routing.h"

#include "app/shared/action_state.h"

namespace {
int PointerX = 0;
int PointerY = 0;
}  // namespace

void HandleKey(int) {}

void ForgetLastKey() {}

void HandleMouseMove(int x, int y) {
    PointerX = x;
    PointerY = y;
}

void HandleLeftButtonDown(int, int, int) {}

void HandleLeftButtonDoubleClick(int, int, int) {}

void HandleLeftButtonUp(int, int, int) {}

void HandleRightButtonDown(int, int, int) {}

void HandleRightButtonUp(int, int, int) {}

void HandleMouseWheel(int, int, int) {}

bool HandleCloseRequest() { return true; }

void GetControlPointerPosition(int& x, int& y) {
    x = PointerX;
    y = PointerY;
}

int GetCursorKind() { return GetDefaultCursorKind(); }
