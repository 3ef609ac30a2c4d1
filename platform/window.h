// The program's one window, made once and shared by every graphics engine and the shell.
#pragma once

struct SDL_Window;

// Starts the video system and makes the window, able to carry an OpenGL context; fails with the system's reason.
SDL_Window* OpenMainWindow(const char* Title, int Width, int Height, bool Visible);

// Destroys the window and stops the video system; nothing when no window is open.
void CloseMainWindow();

// Null while no window is open.
SDL_Window* GetMainWindow();
