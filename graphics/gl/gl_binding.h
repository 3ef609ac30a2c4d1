// Our window-system binding for OpenGL over SDL: pixel formats become SDL GL attributes, rendering contexts SDL GL
// contexts of the compatibility profile, a pixel buffer a framebuffer object in a context shared with the main
// one, display settings SDL display modes and SDL full screen.
#pragma once
#include <memory>

#include "graphics/surface.h"

class TGLPixelBuffer;

// What a rendering context draws on: the window's back buffer, or a pixel buffer on that window's GL library.
struct TGLDevice {
    TWindowHandle Window = nullptr;
    TGLPixelBuffer* PixelBuffer = nullptr;  // owned by whoever created it with wglCreatePbufferARB
    bool exists() const { return Window != nullptr; }
    bool operator==(const TGLDevice&) const = default;
};

// A rendering context; its destructor deletes it (and the framebuffer object of a pixel-buffer context).
class TGLContext {
public:
    TGLContext(void* Context, TGLDevice Device, const TGLContext* SharedWith);
    ~TGLContext();
    TGLContext(const TGLContext&) = delete;
    TGLContext& operator=(const TGLContext&) = delete;

    void* handle() const { return Context; }
    const TGLDevice& device() const { return Device; }
    const TGLContext* sharedWith() const { return SharedWith; }

    unsigned Framebuffer = 0;  // pixel-buffer contexts only
    unsigned Renderbuffer = 0;

private:
    void* Context;
    TGLDevice Device;
    const TGLContext* SharedWith;  // a pixel-buffer context is deleted before the main one
};

struct TPixelFormatDescriptor {
    int Size = 0;
    int Version = 0;
    unsigned Flags = 0;
    int PixelType = 0;
    int ColorBits = 0;
};

enum : unsigned {
    PFD_DOUBLEBUFFER = 0x1,
    PFD_DRAW_TO_WINDOW = 0x4,
    PFD_SUPPORT_OPENGL = 0x20,
    PFD_GENERIC_FORMAT = 0x40,
    PFD_GENERIC_ACCELERATED = 0x1000,
    PFD_DEPTH_DONTCARE = 0x20000000,
};
enum : int { PFD_TYPE_RGBA = 0 };
// The engine's descriptor: double-buffered RGBA drawing into the window, depth don't-care.
constexpr unsigned ENGINE_PIXEL_FORMAT_FLAGS = 0x20000025;
constexpr int PIXEL_FORMAT_DESCRIPTOR_SIZE = 40;

// The window's device; none for no window.
TGLDevice GetDC(TWindowHandle Window);

// A format number above 0, or 0 when the window cannot carry such a format.
int ChoosePixelFormat(TGLDevice Device, const TPixelFormatDescriptor& Wanted);
// Fixes the format for the contexts made on the window from now on.
bool SetPixelFormat(TGLDevice Device, int Format, const TPixelFormatDescriptor& Wanted);
// Our formats are the driver's own, never the generic software ones.
bool DescribePixelFormat(TGLDevice Device, int Format, TPixelFormatDescriptor* Out);

// A new context, current afterwards as SDL makes it so. A pixel-buffer context shares its textures with the
// context current when it is made, which must exist. Null with the system's reason in the debug output on failure.
std::unique_ptr<TGLContext> wglCreateContext(TGLDevice Device);
// A null Context makes none current.
bool wglMakeCurrent(TGLDevice Device, const TGLContext* Context);
// The shared lists are settled when the pixel-buffer context is made: this answers whether that happened.
bool wglShareLists(const TGLContext* Main, const TGLContext* Other);
const TGLContext* wglGetCurrentContext();
TGLDevice wglGetCurrentDC();
// Our own WGL extension functions first, then the GL library's.
void* wglGetProcAddress(const char* Name);
// Shows the frame and waits until the driver has drawn all of it.
bool SwapBuffers(TGLDevice Device);

// gluOrtho2D: near and far planes -1 and 1.
void gluOrtho2D(double Left, double Right, double Bottom, double Top);

// Display settings. Index -1 reads the current settings; false past the last mode.
bool EnumDisplaySettings(TWindowHandle Window, int Index, TDisplayMode* Out);
// Null goes back to the desktop's settings in a window; otherwise full screen in Mode. 0 on success.
int ChangeDisplaySettings(TWindowHandle Window, const TDisplayMode* Mode);

// The WGL extension functions the binding offers, resolved by the extension loader.
constexpr int WGL_DRAW_TO_PBUFFER_ARB = 0x202D;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_PBUFFER_WIDTH_ARB = 0x2034;
constexpr int WGL_PBUFFER_HEIGHT_ARB = 0x2035;

using TWglGetExtensionsStringARB = const char* (*)(TGLDevice Device);
using TWglCreatePbufferARB = TGLPixelBuffer* (*)(TGLDevice Device, int Format, int Width, int Height,
                                                 const int* Attributes);
using TWglGetPbufferDCARB = TGLDevice (*)(TGLPixelBuffer* Buffer);
using TWglReleasePbufferDCARB = int (*)(TGLPixelBuffer* Buffer, TGLDevice Device);
using TWglDestroyPbufferARB = bool (*)(TGLPixelBuffer* Buffer);
using TWglQueryPbufferARB = bool (*)(TGLPixelBuffer* Buffer, int Attribute, int* Value);
using TWglGetPixelFormatAttribivARB = bool (*)(TGLDevice Device, int Format, int Layer, unsigned Count,
                                               const int* Attributes, int* Values);
using TWglGetPixelFormatAttribfvARB = bool (*)(TGLDevice Device, int Format, int Layer, unsigned Count,
                                               const int* Attributes, float* Values);
using TWglChoosePixelFormatARB = bool (*)(TGLDevice Device, const int* IntAttributes, const float* FloatAttributes,
                                          unsigned MaxFormats, int* Formats, unsigned* NumberOfFormats);

// What is alive of the binding's objects, so that tests see a switch leave nothing behind.
struct TGLObjectCounts {
    int Contexts = 0;
    int PixelBuffers = 0;
    int FramebufferObjects = 0;
    int Textures = 0;  // counted by the engine, which makes them
};
extern TGLObjectCounts GLObjectCounts;

// Test seam: a driver without framebuffer objects offers no WGL extension.
extern bool GLWithoutFramebufferObjectsForTests;
