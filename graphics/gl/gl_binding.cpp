/*
 * Emulates the WGL calls for pixel formats, contexts and pixel buffers on top of SDL, with a
 * framebuffer object standing in for each pixel buffer's drawing surface. A caller fixes a
 * window's colour sizes with SetPixelFormat, creates the window's context, and looks up the
 * pixel-buffer entry points through wglGetProcAddress. A pixel buffer is at first just a window
 * and a size; its storage is made when a context is created for its device, which needs the main
 * context to be current. The current context and device are tracked in two variables that must
 * change together with SDL's own state.
 */
#include "graphics/gl/gl_binding.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <string>

// Counts of live objects: constructors and AttachFramebuffer raise them, destructors lower them,
// so a count that stays above zero points to an object still held.
TGLObjectCounts GLObjectCounts;
// When true, HasFramebufferObjects answers false, which turns off the pixel-buffer extensions and
// makes CreatePbuffer return null whatever the driver offers.
bool GLWithoutFramebufferObjectsForTests = false;

// Holds no GL resources. AttachFramebuffer reads the size from here to allocate the renderbuffer,
// which belongs to the context.
class TGLPixelBuffer {
public:
    TGLPixelBuffer(TWindowHandle Window, int Width, int Height) : Window(Window), Width(Width), Height(Height) {
        ++GLObjectCounts.PixelBuffers;
    }
    ~TGLPixelBuffer() { --GLObjectCounts.PixelBuffers; }
    // A copy would run the destructor without having raised the count, and would have an address
    // that ReleasePbufferDC does not recognise.
    TGLPixelBuffer(const TGLPixelBuffer&) = delete;
    TGLPixelBuffer& operator=(const TGLPixelBuffer&) = delete;

    TWindowHandle Window;
    int Width;
    int Height;
};

namespace {
// Format numbers start at 1 because ChoosePixelFormat returns 0 for no match.
constexpr int PIXEL_BUFFER_FORMAT = 1;
constexpr int WINDOW_FORMAT = 1;

// The colour sizes a window's contexts get; fixed by SetPixelFormat.
struct TWindowFormat {
    TWindowHandle Window = nullptr;
    int Red = 0, Green = 0, Blue = 0;
};
// There is one record for the whole program: a later SetPixelFormat replaces it, and
// wglCreateContext refuses a device whose window is not the one stored here.
TWindowFormat WindowFormat;

// Not owned. The context's destructor clears it through MakeCurrent, so it does not outlive the
// object it points to.
const TGLContext* CurrentContext = nullptr;
TGLDevice CurrentDevice;

// Filled afresh for each use by FramebufferFunctions while the context concerned is current, since
// on some platforms entry points are valid just for the context they were looked up in.
struct TFramebufferFunctions {
    PFNGLGENFRAMEBUFFERSEXTPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC BindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSEXTPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSEXTPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEREXTPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC RenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC CheckFramebufferStatus = nullptr;
};

void OutputDebugReason(const char* Text, const char* Reason) { std::fprintf(stderr, "%s: %s\n", Text, Reason); }

// Framebuffer objects of the current context: the core or ARB entry points, else the EXT ones.
bool HasFramebufferObjects() {
    // Without a current context glGetString has nothing to ask, so pixel buffers count as
    // unsupported until a window's context exists.
    if (GLWithoutFramebufferObjectsForTests || CurrentContext == nullptr) return false;
    // The single extension string exists in compatibility contexts, which SetContextAttributes
    // asks for; a core profile would give null here.
    const auto* Extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (Extensions == nullptr) return false;
    return std::strstr(Extensions, "GL_ARB_framebuffer_object") != nullptr ||
           std::strstr(Extensions, "GL_EXT_framebuffer_object") != nullptr;
}

// F must match the entry point's real signature, as the cast is unchecked. The result may be null.
template <typename F>
F Resolve(const char* Name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(Name));
}

TFramebufferFunctions FramebufferFunctions() {
    TFramebufferFunctions Functions;
    Functions.GenFramebuffers = Resolve<PFNGLGENFRAMEBUFFERSEXTPROC>("glGenFramebuffersEXT");
    Functions.DeleteFramebuffers = Resolve<PFNGLDELETEFRAMEBUFFERSEXTPROC>("glDeleteFramebuffersEXT");
    Functions.BindFramebuffer = Resolve<PFNGLBINDFRAMEBUFFEREXTPROC>("glBindFramebufferEXT");
    Functions.GenRenderbuffers = Resolve<PFNGLGENRENDERBUFFERSEXTPROC>("glGenRenderbuffersEXT");
    Functions.DeleteRenderbuffers = Resolve<PFNGLDELETERENDERBUFFERSEXTPROC>("glDeleteRenderbuffersEXT");
    Functions.BindRenderbuffer = Resolve<PFNGLBINDRENDERBUFFEREXTPROC>("glBindRenderbufferEXT");
    Functions.RenderbufferStorage = Resolve<PFNGLRENDERBUFFERSTORAGEEXTPROC>("glRenderbufferStorageEXT");
    Functions.FramebufferRenderbuffer = Resolve<PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC>("glFramebufferRenderbufferEXT");
    Functions.CheckFramebufferStatus = Resolve<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>("glCheckFramebufferStatusEXT");
    return Functions;
}

bool MakeCurrent(TGLDevice Device, const TGLContext* Context) {
    // On failure the tracked context and device are left as they were, so they still describe what
    // was current before the call.
    if (SDL_GL_MakeCurrent(Device.Window, Context != nullptr ? Context->handle() : nullptr) != 0) return false;
    CurrentContext = Context;
    // Releasing the context also empties the device, whichever device was passed in.
    CurrentDevice = Context != nullptr ? Device : TGLDevice();
    return true;
}

void SetContextAttributes(bool Shared) {
    // SDL keeps these attributes globally until the next context is created, so leftovers are
    // cleared first, above all a share flag from an earlier call.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, WindowFormat.Red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, WindowFormat.Green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, WindowFormat.Blue);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Sharing goes to whatever context is current when SDL creates the new one, so the main
    // context must be current at that moment.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, Shared ? 1 : 0);
}

// The pixel buffer's framebuffer object, made in and bound to the pixel buffer's context, which is current.
bool AttachFramebuffer(TGLContext& Context, const TGLPixelBuffer& Buffer) {
    const TFramebufferFunctions Functions = FramebufferFunctions();
    if (Functions.GenFramebuffers == nullptr || Functions.CheckFramebufferStatus == nullptr) return false;
    // The names go straight into the context, so its destructor deletes them even if the
    // completeness check below fails.
    Functions.GenFramebuffers(1, &Context.Framebuffer);
    Functions.GenRenderbuffers(1, &Context.Renderbuffer);
    ++GLObjectCounts.FramebufferObjects;
    // Storage is allocated for the bound renderbuffer, so the bind has to come first. GL_RGBA8
    // agrees with the 24 colour and 8 alpha bits that PixelBufferAttribute reports.
    Functions.BindRenderbuffer(GL_RENDERBUFFER_EXT, Context.Renderbuffer);
    Functions.RenderbufferStorage(GL_RENDERBUFFER_EXT, GL_RGBA8, Buffer.Width, Buffer.Height);
    Functions.BindFramebuffer(GL_FRAMEBUFFER_EXT, Context.Framebuffer);
    Functions.FramebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                      Context.Renderbuffer);
    // Draw and read buffers are stored with the bound framebuffer object, so they are set after it
    // is bound and before completeness is checked.
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    return Functions.CheckFramebufferStatus(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

const char* GetExtensionsString(TGLDevice) {
    // The pixel-buffer names are listed just when the current context can back them with
    // framebuffer objects, so the answer can change with the current context.
    return HasFramebufferObjects() ? "WGL_ARB_extensions_string WGL_ARB_pbuffer WGL_ARB_pixel_format" : "";
}

// The attribute list is not read. The object records the window and size; GL storage follows in
// wglCreateContext.
TGLPixelBuffer* CreatePbuffer(TGLDevice Device, int Format, int Width, int Height, const int*) {
    if (!Device.exists() || Format != PIXEL_BUFFER_FORMAT || Width <= 0 || Height <= 0 || !HasFramebufferObjects())
        return nullptr;
    return new TGLPixelBuffer(Device.Window, Width, Height);  // the caller owns it until DestroyPbuffer
}

TGLDevice GetPbufferDC(TGLPixelBuffer* Buffer) {
    if (Buffer == nullptr) return {};
    // The device carries the window as well as the buffer, because SDL makes contexts current
    // against a window. The pixel buffer pointer is what sends wglCreateContext down its sharing
    // path.
    return {Buffer->Window, Buffer};
}

int ReleasePbufferDC(TGLPixelBuffer* Buffer, TGLDevice Device) {
    // A device is a plain value with nothing to free, so this just reports whether it belongs to
    // the buffer.
    return Buffer != nullptr && Device.PixelBuffer == Buffer ? 1 : 0;
}

bool DestroyPbuffer(TGLPixelBuffer* Buffer) {
    if (Buffer == nullptr) return false;
    delete Buffer;  // ownership came back with this call
    return true;
}

bool QueryPbuffer(TGLPixelBuffer* Buffer, int Attribute, int* Value) {
    if (Buffer == nullptr) return false;
    if (Attribute == WGL_PBUFFER_WIDTH_ARB)
        *Value = Buffer->Width;
    else if (Attribute == WGL_PBUFFER_HEIGHT_ARB)
        *Value = Buffer->Height;
    else
        return false;
    return true;
}

// The one pixel-buffer format: single-buffered, fully accelerated, 24 colour bits and 8 alpha bits.
bool PixelBufferAttribute(int Attribute, int* Value) {
    static constexpr struct {
        int Attribute, Value;
    } VALUES[] = {{WGL_DRAW_TO_PBUFFER_ARB, 1}, {WGL_SUPPORT_OPENGL_ARB, 1},
                  {WGL_DOUBLE_BUFFER_ARB, 0},   {WGL_ACCELERATION_ARB, WGL_FULL_ACCELERATION_ARB},
                  {WGL_COLOR_BITS_ARB, 24},     {WGL_ALPHA_BITS_ARB, 8}};
    for (const auto& Entry : VALUES)
        if (Entry.Attribute == Attribute) {
            *Value = Entry.Value;
            return true;
        }
    // An unknown attribute leaves Value untouched, and the callers treat it as a failed query or a
    // format that does not match.
    return false;
}

bool GetPixelFormatAttribiv(TGLDevice, int Format, int, unsigned Count, const int* Attributes, int* Values) {
    if (Format != PIXEL_BUFFER_FORMAT) return false;
    for (unsigned Index = 0; Index < Count; ++Index)
        if (!PixelBufferAttribute(Attributes[Index], &Values[Index])) return false;
    return true;
}

bool GetPixelFormatAttribfv(TGLDevice Device, int Format, int Layer, unsigned Count, const int* Attributes,
                            float* Values) {
    for (unsigned Index = 0; Index < Count; ++Index) {
        int Value = 0;
        // Asks for one attribute at a time through the integer version, so both versions give the
        // same answers from one table.
        if (!GetPixelFormatAttribiv(Device, Format, Layer, 1, &Attributes[Index], &Value)) return false;
        Values[Index] = static_cast<float>(Value);
    }
    return true;
}

// A format matches when every asked-for boolean and acceleration is ours and the sizes are at most ours.
bool ChoosePixelFormatARB(TGLDevice Device, const int* IntAttributes, const float*, unsigned MaxFormats, int* Formats,
                          unsigned* NumberOfFormats) {
    *NumberOfFormats = 0;
    // Finding no format is still a successful call: the result is true with a count of 0, so
    // callers must look at the count.
    if (!Device.exists() || !HasFramebufferObjects()) return true;
    // The list is attribute and value pairs ended by a 0 in an attribute's place. A value of 0, as
    // in a request for no double buffering, does not end it.
    for (const int* Pair = IntAttributes; Pair != nullptr && Pair[0] != 0; Pair += 2) {
        int Ours = 0;
        if (!PixelBufferAttribute(Pair[0], &Ours)) return true;
        const bool IsSize = Pair[0] == WGL_COLOR_BITS_ARB || Pair[0] == WGL_ALPHA_BITS_ARB;
        // Asking for 16 colour bits matches, since 16 is at most 24; asking for 32 does not.
        // Double buffering must be exactly 0.
        if (IsSize ? Pair[1] > Ours : Pair[1] != Ours) return true;
    }
    if (MaxFormats > 0) {
        Formats[0] = PIXEL_BUFFER_FORMAT;
        *NumberOfFormats = 1;
    }
    return true;
}

// The addresses lose their type here, so a caller must cast each one back to the exact signature
// of the function listed.
const struct {
    const char* Name;
    void* Function;
} WGL_FUNCTIONS[] = {
    {"wglGetExtensionsStringARB", reinterpret_cast<void*>(&GetExtensionsString)},
    {"wglCreatePbufferARB", reinterpret_cast<void*>(&CreatePbuffer)},
    {"wglGetPbufferDCARB", reinterpret_cast<void*>(&GetPbufferDC)},
    {"wglReleasePbufferDCARB", reinterpret_cast<void*>(&ReleasePbufferDC)},
    {"wglDestroyPbufferARB", reinterpret_cast<void*>(&DestroyPbuffer)},
    {"wglQueryPbufferARB", reinterpret_cast<void*>(&QueryPbuffer)},
    {"wglGetPixelFormatAttribivARB", reinterpret_cast<void*>(&GetPixelFormatAttribiv)},
    {"wglGetPixelFormatAttribfvARB", reinterpret_cast<void*>(&GetPixelFormatAttribfv)},
    {"wglChoosePixelFormatARB", reinterpret_cast<void*>(&ChoosePixelFormatARB)},
};

int DisplayOf(TWindowHandle Window) {
    const int Display = SDL_GetWindowDisplayIndex(Window);
    // SDL reports failure as a negative index; the first display is used then.
    return Display < 0 ? 0 : Display;
}
}  // namespace

// Takes over the SDL context handle, which the destructor deletes. SharedWith is merely
// remembered, for wglShareLists.
TGLContext::TGLContext(void* Context, TGLDevice Device, const TGLContext* SharedWith)
    : Context(Context), Device(Device), SharedWith(SharedWith) {
    ++GLObjectCounts.Contexts;
}

TGLContext::~TGLContext() {
    if (Framebuffer != 0) {
        // Framebuffer objects can be deleted just in the context that made them, so this context
        // is made current for a moment and the earlier one put back afterwards.
        const TGLContext* Previous = CurrentContext;
        const TGLDevice PreviousDevice = CurrentDevice;
        if (MakeCurrent(Device, this)) {
            const TFramebufferFunctions Functions = FramebufferFunctions();
            Functions.BindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
            Functions.DeleteFramebuffers(1, &Framebuffer);
            Functions.DeleteRenderbuffers(1, &Renderbuffer);
        }
        --GLObjectCounts.FramebufferObjects;
        if (Previous != this) MakeCurrent(PreviousDevice, Previous);
    }
    // Covers a context that was current when destroyed: it is released before SDL deletes it,
    // which also resets the tracked pointer.
    if (CurrentContext == this) MakeCurrent(Device, nullptr);
    SDL_GL_DeleteContext(Context);
    --GLObjectCounts.Contexts;
}

TGLDevice GetDC(TWindowHandle Window) { return {Window, nullptr}; }

int ChoosePixelFormat(TGLDevice Device, const TPixelFormatDescriptor& Wanted) {
    if (!Device.exists() || Device.PixelBuffer != nullptr) return 0;
    // SDL can create a GL context just for a window that was made with the OpenGL flag.
    if ((SDL_GetWindowFlags(Device.Window) & SDL_WINDOW_OPENGL) == 0) return 0;
    if (Wanted.Size != PIXEL_FORMAT_DESCRIPTOR_SIZE || Wanted.Version != 1 || Wanted.PixelType != PFD_TYPE_RGBA)
        return 0;
    // Both flags must be present; further flags are accepted without a look.
    if ((Wanted.Flags & (PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW)) != (PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW))
        return 0;
    return Wanted.ColorBits == 15 || Wanted.ColorBits == 16 || Wanted.ColorBits == 24 || Wanted.ColorBits == 32
               ? WINDOW_FORMAT
               : 0;
}

bool SetPixelFormat(TGLDevice Device, int Format, const TPixelFormatDescriptor& Wanted) {
    // Runs the full check again, so a format number cannot be set with a description that
    // ChoosePixelFormat would turn down.
    if (Format != WINDOW_FORMAT || ChoosePixelFormat(Device, Wanted) != WINDOW_FORMAT) return false;
    const bool Deep = Wanted.ColorBits >= 24;
    // Red, green and blue sizes: 24 or 32 bits give 8, 8, 8; 16 bits give 5, 6, 5; 15 bits give 5,
    // 5, 5.
    WindowFormat = {Device.Window, Deep ? 8 : 5, Deep ? 8 : (Wanted.ColorBits == 16 ? 6 : 5), Deep ? 8 : 5};
    return true;
}

bool DescribePixelFormat(TGLDevice Device, int Format, TPixelFormatDescriptor* Out) {
    if (!Device.exists() || Format != WINDOW_FORMAT) return false;
    *Out = {PIXEL_FORMAT_DESCRIPTOR_SIZE, 1, ENGINE_PIXEL_FORMAT_FLAGS, PFD_TYPE_RGBA, 32};
    return true;
}

std::unique_ptr<TGLContext> wglCreateContext(TGLDevice Device) {
    // SetPixelFormat must have succeeded for this window first. A pixel buffer's device passes the
    // same test, as it carries its parent's window.
    if (!Device.exists() || WindowFormat.Window != Device.Window) return nullptr;
    if (Device.PixelBuffer == nullptr) {
        SetContextAttributes(false);
        void* Handle = SDL_GL_CreateContext(Device.Window);
        if (Handle == nullptr) {
            OutputDebugReason("cannot create an OpenGL context", SDL_GetError());
            return nullptr;
        }
        auto Context = std::make_unique<TGLContext>(Handle, Device, nullptr);
        // SDL makes a new context current on creation, so the tracking is updated directly. The
        // window's context stays current on return, unlike a pixel buffer's.
        CurrentContext = Context.get();
        CurrentDevice = Device;
        // Frames are paced by the engine, not by the display.
        SDL_GL_SetSwapInterval(0);
        return Context;
    }
    // The current context becomes the one shared with, and is made current again before returning.
    const TGLContext* Main = CurrentContext;
    const TGLDevice MainDevice = CurrentDevice;
    if (Main == nullptr) return nullptr;
    SetContextAttributes(true);
    void* Handle = SDL_GL_CreateContext(Device.Window);
    // Clears the share flag, so it cannot affect a context created later.
    SDL_GL_ResetAttributes();
    if (Handle == nullptr) {
        OutputDebugReason("cannot create the pixel buffer's context", SDL_GetError());
        MakeCurrent(MainDevice, Main);
        return nullptr;
    }
    auto Context = std::make_unique<TGLContext>(Handle, Device, Main);
    CurrentContext = Context.get();
    CurrentDevice = Device;
    // Must run before the switch back, because the framebuffer object is made in the context that
    // is current.
    const bool Attached = AttachFramebuffer(*Context, *Device.PixelBuffer);
    MakeCurrent(MainDevice, Main);
    // Returning null destroys the new context; its destructor switches to it once more to delete
    // the framebuffer and then restores the main context.
    if (!Attached) return nullptr;
    return Context;
}

bool wglMakeCurrent(TGLDevice Device, const TGLContext* Context) {
    // A context can be made current just on the window it was created for. A null context skips
    // this test and releases the current one.
    if (Context != nullptr && Context->device().Window != Device.Window) return false;
    return MakeCurrent(Device, Context);
}

bool wglShareLists(const TGLContext* Main, const TGLContext* Other) {
    // Shares nothing itself: sharing is fixed when a pixel buffer's context is created, and this
    // confirms that Main was the context used.
    return Main != nullptr && Other != nullptr && Other->sharedWith() == Main;
}

const TGLContext* wglGetCurrentContext() { return CurrentContext; }

TGLDevice wglGetCurrentDC() { return CurrentDevice; }

void* wglGetProcAddress(const char* Name) {
    if (Name == nullptr) return nullptr;
    for (const auto& Entry : WGL_FUNCTIONS)
        if (std::strcmp(Entry.Name, Name) == 0) return Entry.Function;
    // Other wgl names stop here instead of reaching SDL, whose lookup may return an address on
    // some platforms even for functions that do not exist.
    if (std::strncmp(Name, "wgl", 3) == 0) return nullptr;
    return SDL_GL_GetProcAddress(Name);
}

bool SwapBuffers(TGLDevice Device) {
    if (!Device.exists()) return false;
    SDL_GL_SwapWindow(Device.Window);
    // The swap returns before the frame is drawn, and a window without a screen (the offscreen video driver) does
    // not even hand it on. A driver that draws on threads of its own (Mesa's llvmpipe) keeps queuing frames while
    // they fall behind, each in memory of its own that it keeps for later frames: without this wait its memory
    // grew for as long as the client ran. Waiting here holds it to the one frame, as the system's own swap holds
    // the frames queued ahead.
    glFinish();
    return true;
}

// The depth range of -1 to 1 keeps flat drawing at z = 0 inside the view.
void gluOrtho2D(double Left, double Right, double Bottom, double Top) { glOrtho(Left, Right, Bottom, Top, -1, 1); }

bool EnumDisplaySettings(TWindowHandle Window, int Index, TDisplayMode* Out) {
    SDL_DisplayMode Mode;
    const int Display = DisplayOf(Window);
    const int Result =
        Index < 0 ? SDL_GetCurrentDisplayMode(Display, &Mode) : SDL_GetDisplayMode(Display, Index, &Mode);
    if (Result != 0) return false;
    *Out = {Mode.w, Mode.h, static_cast<int>(SDL_BITSPERPIXEL(Mode.format)), Mode.refresh_rate};
    return true;
}

int ChangeDisplaySettings(TWindowHandle Window, const TDisplayMode* Mode) {
    if (Window == nullptr) return -1;
    // A null mode returns to windowed display. As with SDL's own calls, 0 means success and a
    // negative number failure.
    if (Mode == nullptr) return SDL_SetWindowFullscreen(Window, 0);
    SDL_DisplayMode Wanted{};
    Wanted.w = Mode->Width;
    Wanted.h = Mode->Height;
    Wanted.refresh_rate = Mode->RefreshRate;
    SDL_DisplayMode Closest;
    // The display may not offer the exact size and rate, so SDL picks the nearest mode; null means
    // none is large enough.
    if (SDL_GetClosestDisplayMode(DisplayOf(Window), &Wanted, &Closest) == nullptr) return -1;
    if (SDL_SetWindowDisplayMode(Window, &Closest) != 0) return -1;
    // The mode was set beforehand because SDL applies the window's stored display mode on entering
    // this kind of fullscreen.
    return SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN);
}
