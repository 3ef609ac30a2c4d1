// The control layer as far as the shell needs it now: its start and stop, the game step that works off the
// internal messages, drawing a frame, and the input handlers the frame window calls. The windows, dialogs and
// input routing join these later.
#pragma once

// Starts the control layer: the game-master flag, the data files and the network. Fatal codes 1 to 7 pass.
void InitControl(bool GameMaster);
// Ends what InitControl and the start-up began; safe to call more than once.
void ExitControl();

// The graphics engine and its caches let go of the window, before the window goes.
void ReleaseGraphics();

// Applies the view mode (Force re-creates the engine's surfaces), reloads the graphics caches when the engine
// re-created its surfaces, and draws and shows one frame; with nothing to draw (a minimised window) it sleeps
// 10 ms instead. An engine that cannot apply the view mode is the fatal code 13.
void DrawFrame(bool Force);
// Draws the frame's content into the screen surface without showing it, so that a caller may read it back first.
void ComposeFrame();
// The client area has a new size.
void ResizeMainWindow(int Width, int Height);

// Input from the frame window. Positions are client coordinates while windowed; Modifiers are the held
// modifier bits of the key codes.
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
