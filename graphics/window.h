// The program's one window, made once and shared by every graphics engine and the shell: its size, placement,
// full-screen state, title, icon, pointer shape and mouse capture.
#pragma once

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

// Makes the window, a plain one without OpenGL; the first call starts the video system for the rest of the run,
// first having Mesa's software rasteriser draw on four threads unless LP_NUM_THREADS is set.
// Fails with the system's reason.
SDL_Window* OpenMainWindow(const char* Title, int Width, int Height, bool Visible);

// Makes a window able to carry an OpenGL context, keeping its handle, size, place and state, and loads the OpenGL
// library for the rest of the run; nothing when it already is one. False when it cannot be done, when OpenGL could
// not show a frame on it (platform/wayland_frames.h: OpenGLShowsFramesOn), and when a termination signal came while the
// library loaded (the window is then left as it was).
bool MakeWindowOpenGL(SDL_Window* Window);

// A small hidden OpenGL window on which the engines are tried at start-up, so that the main window stays plain.
// Null when the system cannot make one (no OpenGL library, or no OpenGL for the display): then no engine that draws
// through OpenGL can run. Fails with the system's reason when the video system cannot start.
SDL_Window* OpenProbeWindow();
void CloseProbeWindow(SDL_Window* Probe);

// Destroys the window; nothing when no window is open.
void CloseMainWindow();

// Null while no window is open.
SDL_Window* GetMainWindow();

// The software engine's frame for Window, in memory: the video driver's framebuffer of the window where it keeps one
// (X11); where it keeps none (Wayland, the console's KMS), a surface of ours, shown on Wayland through buffers of
// shared memory given to the compositor, elsewhere (or where the compositor offers none) through an SDL renderer made
// on the window; either stays until ReleaseWindowFrame. Like SDL's framebuffer it is made anew when the window's size
// changed. Null when neither can be had; the error stream then says why and what to install.
SDL_Surface* GetWindowFrame(SDL_Window* Window);
// Shows Area of Window's frame on the screen; false when it cannot.
bool ShowWindowFrame(SDL_Window* Window, const SDL_Rect& Area);
// Shows on the window what a present could not hand to the Wayland compositor at its time (it held every buffer),
// once it gives one back; nothing elsewhere. For each pass of the loop, so that a window that then draws nothing new
// does not keep an older frame.
void ShowDeferredWindowFrame();
// Gives up the renderer and the surface that showed Window's frame, so that another engine can make its own renderer or
// context on the window; nothing when the driver's framebuffer served.
void ReleaseWindowFrame(SDL_Window* Window);
// Whether Window's frame is shown by GetWindowFrame's own means (shared memory or its renderer, not another engine's).
bool WindowFrameRendered(SDL_Window* Window);

// Set by the frame window whenever the display settings change while it is windowed; the OpenGL engine reads and
// clears it when it next checks its view mode.
extern bool DisplayChanged;

// Where the window lies on the desktop: the top left corner of its visible frame (its client area's corner less the
// frame extents the window manager announces; the client area's own where it announces none), the size of its client
// area, and whether it is maximised. A maximised window's corner and size are those it goes back to.
struct TWindowPlacement {
    int x = 0;
    int y = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

enum EWindowCursor {
    CURSOR_NONE,
    CURSOR_SYSTEM_ARROW,
    CURSOR_SYSTEM_RESIZE,
    CURSOR_SYSTEM_WAIT,
    CURSOR_USE,
    CURSOR_HELP
};

// Each of these does nothing while no window is open.
void SetMainWindowTitle(const char* Title);  // Latin-1
void SetMainWindowMinimumSize(int Width, int Height);
// The program's own picture, drawn here rather than loaded.
void SetMainWindowIcon();
void ShowMainWindow(bool Maximized);
void HideMainWindow();
// As the X server's events told it, asking nothing (a display may be gone or not answer); elsewhere as SDL last heard.
TWindowPlacement GetMainWindowPlacement();
// Asks for the frame at the placement's corner, shown or not yet shown, with or without a window manager.
void PlaceMainWindow(const TWindowPlacement& Placement);
void SetMainWindowSize(int Width, int Height);
void SetMainWindowFullscreen(bool Fullscreen);
bool MainWindowMinimized();
void SetMainWindowCursor(EWindowCursor Cursor);
// While captured, the mouse's buttons and moves reach the window also outside it.
void CaptureMouse(bool Captured);

// Zero sizes while no window is open; on an X display the size the server's events told, asking nothing.
void GetClientSize(int& Width, int& Height);
void GetDesktopSize(int& Width, int& Height);
// The colour depth of the desktop the window stands on, in bits per pixel (15 for a 5-5-5 screen): the video system's
// word, or where it knows no format for the screen, the X server's for the window; 0 where neither says.
int GetDesktopDepth();
// The pointer's last known position in client coordinates.
void GetPointerPosition(int& x, int& y);

// Asks the window to close, as the player's close button does; the request arrives with the next messages.
void PostWindowClose();
