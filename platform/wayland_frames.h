// A frame drawn in memory shown on a window of SDL's Wayland driver through buffers of shared memory handed to the
// compositor (wl_shm), each present carrying only the changed area: SDL gives such a window no framebuffer, and its
// renderer would copy and swap the whole window through OpenGL for every frame.
#pragma once

struct SDL_Rect;
struct SDL_Surface;
struct SDL_Window;

// Starts showing frames on Window this way, for one window at a time; false where it cannot be (not a Wayland
// window, libwayland-client too old, no shared memory to be had from the system, which the error stream then says
// once, no shared memory from the compositor, or it did not answer within a few seconds or a termination signal came
// first): the caller then shows its frames otherwise.
bool StartWaylandFrames(SDL_Window* Window);
// Shows Area of Frame (32 bits a pixel, x-R-G-B, of the window's size in pixels) on the window; Whole after Frame was
// made anew. False when the compositor's connection has failed. A present that finds every buffer still held by the
// compositor waits a tenth of a second at most for one (never past a termination signal); after that its area goes
// with the next present, or with ShowWaylandDeferredArea.
bool ShowWaylandFrame(const SDL_Surface* Frame, const SDL_Rect& Area, bool Whole);
// Shows the area a present had to leave, once the compositor gives a buffer back, without waiting for one: for each
// pass of the loop, so that a window that draws nothing new does not keep an older frame. False as ShowWaylandFrame.
bool ShowWaylandDeferredArea(const SDL_Surface* Frame);
// Gives up the buffers, leaving on the window the picture last shown until something else is attached to it.
void StopWaylandFrames();

// Whether OpenGL can show frames on Window: false on a Wayland window only, where Mesa's software rasteriser draws
// and the system refuses memfd_create (a container's seccomp profile), in which that rasteriser hands each frame to the
// compositor: its first present would crash in the driver. Found once, with a trial context on the first Wayland
// window asked about; the error stream then tells why, once. Asked before an engine makes its context.
bool OpenGLShowsFramesOn(SDL_Window* Window);
