// Same-size copies of the device's pixels done by OpenGL itself, where SDL's renderer draws with OpenGL: from one
// texture into another and from a texture onto the window. Such a copy moves the pixels as they are, where the
// renderer would shade a quad over every one of them; callers draw the quad themselves when a copy answers false.
#pragma once
#include <memory>

#include "graphics/surface.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;
struct TGLCopyFunctions;

class CGLCopies {
public:
    // Null when the renderer does not draw with OpenGL or its context lacks a call the copies need. Texture is one
    // of the renderer's, through which its context is found.
    static std::unique_ptr<CGLCopies> open(SDL_Renderer* Renderer, SDL_Texture* Texture);
    // Frees what it made in the context; comes before the renderer goes.
    ~CGLCopies();
    CGLCopies(const CGLCopies&) = delete;
    CGLCopies& operator=(const CGLCopies&) = delete;

    // OpenGL's name of a texture of the renderer; 0 when it cannot take part in a copy.
    unsigned nameOf(SDL_Texture* Texture);
    // Area of one texture into the same place of another texture of the same format, colour and alpha unchanged.
    // False: nothing was copied.
    bool copy(unsigned From, unsigned To, const TEdgeRect& Area);
    // Area of a texture onto the whole window, which must have the area's size, colour and alpha unchanged. The
    // renderer's target must be the window. False: nothing was copied.
    bool copyToWindow(unsigned From, const TEdgeRect& Area);
    // Whether presentPart can work: the window's OpenGL is GLX with the copy of part of its back buffer to the window
    // (Mesa's), so the rest of the window keeps the pixels the last present gave it.
    bool presentsParts() const { return CopySubBuffer != nullptr; }
    // Takes the window's size from the X server after a swap, where presentsParts: the size the window's buffers take
    // at their first drawing after the swap, so long as the server changes it no more. {0, 0, width, height}; empty
    // where not known. The parts presented until the next swap are measured against it.
    TEdgeRect markWindowSize();
    // Whether the X server has told, by now, of a size of the window other than the one markWindowSize took, since
    // it took it; true where none was taken.
    bool resizedSinceMark();
    // Part (inside Area) of a texture onto the window where copyToWindow puts it, and only that part shown: the
    // window keeps its other pixels. The renderer's target must be the window. False: nothing was shown, since the
    // window's buffers may not have Area's size (the X server gave another since markWindowSize, or none was taken);
    // the window then needs a swap of the whole.
    bool presentPart(unsigned From, const TEdgeRect& Area, const TEdgeRect& Part);

private:
    CGLCopies(SDL_Renderer* Renderer, SDL_Window* Window, void* Context, std::unique_ptr<TGLCopyFunctions> Functions);
    // The renderer's queued draws done, and its context current.
    void activate();
    // The part of Area (a texture's, of the window's size) onto the same place of the window's back buffer.
    bool blitToWindow(unsigned From, const TEdgeRect& Area, const TEdgeRect& Part);
    // Finds the copy of part of the back buffer to the window where the window's drawable is the current one's.
    void findSubBufferCopy();
    // Takes note of an event of the X display, where it tells of the window's size.
    void noteEvent(const union _XEvent& Event);
    static int watchEvents(void* Copies, union SDL_Event* Event);
    static int seeEvent(struct _XDisplay* Display, union _XEvent* Event, char* Copies);

    SDL_Renderer* Renderer;  // outlives this: the device frees the copies first
    SDL_Window* Window;
    void* Context;  // the renderer's OpenGL context
    std::unique_ptr<TGLCopyFunctions> GL;
    unsigned ReadFramebuffer = 0;  // made at the first copy to the window
    using TCopySubBuffer = void (*)(void* Display, unsigned long Drawable, int X, int Y, int Width, int Height);
    TCopySubBuffer CopySubBuffer = nullptr;  // null: every present swaps the whole window
    void* XDisplay = nullptr;                // for CopySubBuffer
    unsigned long XDrawable = 0;             // the window's
    // The window's size as markWindowSize took it, the number of the first request it sent for it, and whether an
    // event sent after that request was processed told of another size.
    TEdgeRect MarkedSize;
    unsigned long SizeMark = 0;
    bool Resized = true;
    using TCheckIfEvent = int (*)(struct _XDisplay*, union _XEvent*, int (*)(struct _XDisplay*, union _XEvent*, char*),
                                  char*);
    TCheckIfEvent CheckIfEvent = nullptr;  // Xlib's, to look at the events SDL has not taken yet
};
