// The control layer as far as the shell needs it now: its start and stop, the game step that works off the
// internal messages and drawing a frame. The windows and dialogs join these later; the input handlers are in
// app/input_routing.h.
#pragma once

// Starts the control layer: the game-master flag, the data files and the network. Fatal codes 1 to 7 pass.
void InitControl(bool GameMaster);
// Ends what InitControl and the start-up began; safe to call more than once.
void ExitControl();

// The graphics engine and its caches let go of the window, before the window goes.
void ReleaseGraphics();

// One game step: acts on the queued internal messages, then draws the frame.
void ProcessControlMessages();

// Applies the view mode (Force re-creates the engine's surfaces), reloads the graphics caches when the engine
// re-created its surfaces, and draws and shows one frame; with nothing to draw (a minimised window) it sleeps
// 10 ms instead. An engine that cannot apply the view mode is the fatal code 13.
void DrawFrame(bool Force);
// Draws the frame's content into the screen surface without showing it, so that a caller may read it back first.
void ComposeFrame();
// The client area has a new size.
void ResizeMainWindow(int Width, int Height);
