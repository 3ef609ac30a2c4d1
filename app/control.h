// The control layer as far as the shell needs it: its start and stop, the game step that works off the internal
// messages and drawing a frame; the input handlers are in app/input_routing.h.
#pragma once

class CMainFrame;

// Starts the control layer before the frame's window exists: the data files, the map window, the creatures,
// the status and help, the configuration file (an unreadable one is reported in a box in the first game pass and
// the defaults hold), the talk, the interface pictures, skins and layout, and the network. A fatal code that
// escapes tears down what had started and passes on.
void InitControl(bool GameMaster);
// Ends what InitControl and the start-up began and writes the configuration file; safe to call more than once.
void ExitControl();
// The stop of a program whose display went away, which must not be asked for anything more: the connection ends,
// the configuration file and the automap are written; nothing else is let go. Once, as ExitControl writes once.
void ExitControlWithoutDisplay();
// The frame's window exists: its services serve the quit, patch and web-page messages from now on.
void RegisterFrameCallbacks(CMainFrame& Frame);

// The graphics engine and its caches let go of the window, before the window goes.
void ReleaseGraphics();

// Applies the view mode (Force re-creates the engine's surfaces; an engine that cannot apply it gives way to the
// software engine), and draws and shows one frame: the windows, the overlay, the tooltip and the drawn pointer;
// with nothing to draw (a minimised window) it sleeps 10 ms instead.
void DrawFrame(bool Force);
// Something shown may have changed: the game step's next frame is drawn.
void RequestFrame();
// The game step's frame: drawn when one was requested, a window that changes by itself is open or the clock or the
// tick count has reached the last picture's next change; otherwise the pass waits as long as a drawn frame would have
// waited, or less when the picture changes sooner.
void DrawFrameWhenChanged();
// Draws the frame's content into the screen surface without showing it, so that a caller may read it back first.
void ComposeFrame();
// The client area has a new size (in full-screen mode the display mode's size counts).
void ResizeMainWindow(int Width, int Height);
// Shows or hides the frame-rate and latency overlay.
void ToggleFrameRateOverlay();
