// The program's one window, made once and shared by every graphics engine and the shell.
#pragma once

struct SDL_Window;

// Makes the window, able to carry an OpenGL context; the first call starts the video system for the rest of the
// run. Fails with the system's reason.
SDL_Window* OpenMainWindow(const char* Title, int Width, int Height, bool Visible);

// Destroys the window; nothing when no window is open.
void CloseMainWindow();

// Null while no window is open.
SDL_Window* GetMainWindow();

// Set by the frame window whenever the display settings change while it is windowed; the OpenGL engine reads and
// clears it when it next checks its view mode.
extern bool DisplayChanged;
