// The input handlers that the frame window calls with the pointer and the keys.
#pragma once

// Positions are client coordinates while windowed; Modifiers are the held modifier bits of the key codes.
void HandleKey(int Code);
void ForgetLastKey();
void HandleMouseMove(int x, int y);
void HandleLeftButtonDown(int x, int y, int Modifiers);
void HandleLeftButtonDoubleClick(int x, int y, int Modifiers);
void HandleLeftButtonUp(int x, int y, int Modifiers);
void HandleRightButtonDown(int x, int y, int Modifiers);
void HandleRightButtonUp(int x, int y, int Modifiers);
// Direction 1 away from the player, 2 towards; one call a whole notch.
void HandleMouseWheel(int x, int y, int Direction);
// Whether the window may close now.
bool HandleCloseRequest();
// Where the control layer last heard the pointer was.
void GetControlPointerPosition(int& x, int& y);
// The pointer shape the action state asks for: 1 arrow, 2 north-south arrows, 3 wait, 4 and 5 use, 6 help.
int GetCursorKind();
