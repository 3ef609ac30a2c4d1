/*
 * Draws the engine's numbered surfaces with OpenGL. The screen is the window's back buffer, while
 * other targets are textures that are loaded into one shared pixel buffer, drawn on there and
 * copied back when the target changes. setViewMode builds the chain of display mode, context,
 * extensions, textures and pixel buffer; releaseSurfaces and then releaseContext take it down.
 * Drawing calls choose their surface with setTargetSurface and widen DirtyRect, which tells
 * whether there is anything to copy back. Textured copies wait in QueuedQuads until
 * drawQueuedQuads, so code that changes the target, the projection or a texture has to empty that
 * queue first.
 */
#include "graphics/gl/surface_gl.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "graphics/engine_detection.h"
#include "graphics/gl/extensions.h"
#include "graphics/scene_heap.h"
#include "graphics/window.h"
#include "platform/termination_signals.h"

namespace {

// Already powers of two, so PowerOfTwoAtLeast gives a sprite page a texture of exactly its
// rectangle's size.
constexpr int SPRITE_PAGE_WIDTH = 512;
constexpr int SPRITE_PAGE_HEIGHT = 512;
// getDisplayModes leaves out modes below either limit, so full screen cannot pick one from its
// list.
constexpr int SURFACE_GL_MINIMUM_MODE_WIDTH = 600;
constexpr int SURFACE_GL_MINIMUM_MODE_HEIGHT = 500;
constexpr int ENGINE_COLOR_BITS = 32;
// A frame of the game window asks some 1,500 copies; a larger queue only holds more memory.
constexpr std::size_t MOST_QUEUED_CORNERS = 4 * 4096;

// The pixel buffer's format: drawn into, not shown, fully accelerated, with alpha for transparent texels.
constexpr int PIXEL_BUFFER_ATTRIBUTES[] = {
    WGL_DRAW_TO_PBUFFER_ARB,
    1,
    WGL_SUPPORT_OPENGL_ARB,
    1,
    WGL_DOUBLE_BUFFER_ARB,
    0,
    WGL_ACCELERATION_ARB,
    WGL_FULL_ACCELERATION_ARB,
    WGL_COLOR_BITS_ARB,
    24,
    WGL_ALPHA_BITS_ARB,
    8,
    0,
};

// An inverted rectangle counts as empty too. setTargetSurface relies on this: {512, 512, 0, 0}
// stands for a 512 by 512 target on which nothing has been drawn yet.
bool IsEmpty(const TEdgeRect& Area) { return Area.right <= Area.left || Area.bottom <= Area.top; }

// The smallest power of two not below Size: 512 stays 512, 600 doubles from 1 up to 1024, and 0 or
// less gives 1. Size must not be above 2 to the 30th, where the next doubling no longer fits an
// int.
int PowerOfTwoAtLeast(int Size) {
    int Power = 1;
    while (Power < Size) Power *= 2;
    return Power;
}

// The values follow the declaration order of TPixelFormatDescriptor: size, version, flags, pixel
// type, colour bits. Reordering that struct would silently mix them up here.
TPixelFormatDescriptor EngineDescriptor(int ColorBits) {
    return {PIXEL_FORMAT_DESCRIPTOR_SIZE, 1, ENGINE_PIXEL_FORMAT_FLAGS, PFD_TYPE_RGBA, ColorBits};
}

void OutputDebugString(const char* Text) { std::fprintf(stderr, "%s\n", Text); }

// glGetString returns null when no context is current, and a std::string must not be built from
// null, so that case becomes an empty text.
std::string GLString(unsigned Name) {
    const auto* Text = reinterpret_cast<const char*>(glGetString(Name));
    return Text != nullptr ? Text : "";
}

// Keeps the alpha test off while it lives: fills and restored targets write their alpha as it is.
class TAlphaTestOff {
public:
    TAlphaTestOff() { glDisable(GL_ALPHA_TEST); }
    // Switches the test on whatever it was before, so these guards must not be nested: the inner
    // one's end would undo the outer one. In the pixel buffer's context, where the test starts off
    // as in any new context, the end of the guard in selectOffscreen is what turns it on.
    ~TAlphaTestOff() { glEnable(GL_ALPHA_TEST); }
    TAlphaTestOff(const TAlphaTestOff&) = delete;
    TAlphaTestOff& operator=(const TAlphaTestOff&) = delete;
};

// Two modes are the same when width, height and depth agree; a refresh rate of 0 asks for any.
bool SameMode(const TDisplayMode& Wanted, const TDisplayMode& Listed) {
    // Only Wanted's zero rate is a wildcard, so the argument order matters: a wanted rate of 0
    // matches a listed 60, but a wanted 60 does not match a listed 0.
    return Wanted.Width == Listed.Width && Wanted.Height == Listed.Height &&
           Wanted.BitsPerPixel == Listed.BitsPerPixel &&
           (Wanted.RefreshRate == 0 || Wanted.RefreshRate == Listed.RefreshRate);
}
}  // namespace

std::unique_ptr<CSurface> CreateSurfaceGL() { return std::make_unique<CSurfaceGL>(); }

// Sets up bookkeeping only and makes no GL call, because no context need exist yet.
// TestOpenGLSupport depends on this when it builds a trial engine around a borrowed context.
CSurfaceGL::CSurfaceGL() {
    NumberOfSpriteSurfaces = 0;
    for (TEdgeRect& Edges : Rect) Edges = {};
}

CSurfaceGL::~CSurfaceGL() {
    CreatedSurfaceCount = 0;
    // Whatever ExitSurfaces was not called for goes with the owner; nothing here can fail.
    try {
        // Surfaces go before the context: deleting textures needs a live context, and
        // releaseContext clears mainHDC and mainHGLRC, which DestroyPixelBuffer uses to get back
        // to the main context.
        releaseSurfaces();
        releaseContext();
    } catch (...) {
    }
}

// Can be called repeatedly: without a RenderContext the first two steps are skipped and the rest
// clears empty fields. A context that was only lent through mainHGLRC is forgotten here, not
// deleted, since only RenderContext owns one.
void CSurfaceGL::releaseContext() {
    if (RenderContext != nullptr && DeviceContext.exists()) wglMakeCurrent(DeviceContext, nullptr);
    if (RenderContext != nullptr) KeepFreedHeapForScenes(false);
    RenderContext.reset();
    mainHGLRC = nullptr;
    mainHDC = {};
    DeviceContext = {};
}

// --- Start and end ---

void CSurfaceGL::InitSurfaces() try {
    ViewMode = NO_VIEW_MODE;
    hWindow = nullptr;
    releaseContext();
    // createSurfaces later takes right and bottom of these rectangles as width and height, which
    // holds only for rectangles that start at 0, 0.
    for (int Number = TEMP_SURFACE; Number < NUMBER_OF_SURFACES_GL; ++Number)
        Rect[Number] = Number < SPRITE_SURFACE ? FIXED_SURFACE_RECTS[Number]
                                               : TEdgeRect{0, 0, SPRITE_PAGE_WIDTH, SPRITE_PAGE_HEIGHT};
    // The window's size is not known yet. A width of 0 is also the sign by which selectScreen
    // knows that it has to read the size itself.
    Rect[SCREEN_SURFACE] = {};
    for (TGLSurface& Record : Surface) Record.Texture = 0;
    DecideNoStretching(false);
    initFrameTiming();
    setFrameRateLimit(Preferences.ConfineFramerate);
}
PASS_ON()

void CSurfaceGL::ExitSurfaces() try {
    // The extensions go last, because DestroyPixelBuffer, reached through releaseSurfaces, still
    // calls the loaded pixel-buffer functions.
    releaseSurfaces();
    releaseContext();
    ReleaseExtensions();
}
PASS_ON()

// --- The start-up probe ---

bool HasAcceleratedPixelFormat(TWindowHandle Window) {
    // A cheaper question than TestOpenGLSupport: it looks at the format the window would get,
    // without setting it or making a context.
    const TGLDevice Device = GetDC(Window);
    const int Format = ChoosePixelFormat(Device, EngineDescriptor(ENGINE_COLOR_BITS));
    TPixelFormatDescriptor Found;
    if (Format == 0 || !DescribePixelFormat(Device, Format, &Found)) return false;
    // Either generic flag rules the format out, so a generic format counts as unaccelerated even
    // when it carries PFD_GENERIC_ACCELERATED.
    return (Found.Flags & (PFD_GENERIC_ACCELERATED | PFD_GENERIC_FORMAT)) == 0;
}

// Answers true only after a context and a pixel buffer have really been made on the window. The
// format is set before the context is made, and the context is current before glGetString is
// asked. All of it is dropped again, so setViewMode starts afresh.
bool TestOpenGLSupport(TWindowHandle Window) try {
    const TGLDevice Device = GetDC(Window);
    const TPixelFormatDescriptor Wanted = EngineDescriptor(ENGINE_COLOR_BITS);
    const int Format = ChoosePixelFormat(Device, Wanted);
    if (Format == 0 || !SetPixelFormat(Device, Format, Wanted)) return false;
    std::unique_ptr<TGLContext> Context = wglCreateContext(Device);
    if (Context == nullptr || !wglMakeCurrent(Device, Context.get())) return false;
    // The adapter texts are stored before the extensions are judged, so they are also filled in
    // when the answer turns out to be false.
    OpenGLAdapterTexts[0] = GLString(GL_VENDOR) + " " + GLString(GL_RENDERER);
    OpenGLAdapterTexts[1] = GLString(GL_VERSION);
    OpenGLAdapterTexts[2] = GLString(GL_EXTENSIONS);
    bool Supported = false;
    if (LoadExtensions(PIXEL_BUFFER_EXTENSIONS) == 0) {
        OutputDebugString("Necessary OpenGL extensions were not supported");
    } else {
        // A trial engine borrows the probe's context to make and drop one pixel buffer.
        CSurfaceGL Trial;
        // Both are borrowed. Trial's own RenderContext stays null, so its destructor leaves the
        // probe's context alone, and Trial ends with this block, before Context is reset.
        Trial.mainHDC = Device;
        Trial.mainHGLRC = Context.get();
        try {
            Supported = Trial.CreatePixelBuffer();
            // Does nothing when CreatePixelBuffer failed, as that has already taken its half-made
            // buffer apart.
            Trial.DestroyPixelBuffer();
        } catch (...) {
            Supported = false;
        }
    }
    // The context is released from the thread before it is deleted, and the extension functions
    // are dropped after it because they were loaded for it.
    wglMakeCurrent(Device, nullptr);
    Context.reset();
    ReleaseExtensions();
    return Supported;
}
PASS_ON()

// --- View and display modes ---

bool CSurfaceGL::setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force) try {
    // Runs ahead of the early return below, so a resized window gets its new projection even when
    // the mode stays the same. It also draws the waiting quads while the old context still exists.
    updateWindowRect();
    if (DisplayChanged) {
        DisplayChanged = false;
        markContentsLost(MAP_VIEW_CONTENTS);
    }
    // A new full-screen mode needs new surfaces as much as a new view mode does.
    const bool NewDisplayMode =
        VMode == FULLSCREEN_MODE && GMode != nullptr && ViewMode == FULLSCREEN_MODE && !SameMode(*GMode, DisplayMode);
    // Asking again for the full-screen mode already shown, with the same size and depth and a rate
    // of 0, returns here and keeps all surfaces. Another size, another view mode or Force rebuilds
    // everything. A null GMode counts as no change.
    if (RenderContext != nullptr && !Force && VMode == ViewMode && !NewDisplayMode) return true;

    // From here until setVideoMode stores the mode it reached, ViewMode reads NO_VIEW_MODE, so
    // after either return before changeVideoMode presentFrame does nothing.
    releaseSurfaces();
    releaseContext();
    // Our display settings belong to the window, so it is known before the mode changes.
    hWindow = *Window;
    // The main window is made plain; it learns OpenGL when this engine first starts on it.
    if (!MakeWindowOpenGL(hWindow)) return false;
    // Making the window an OpenGL one made two contexts, and the window's own comes next, each seconds on a software
    // rasteriser of one thread: a program asked to end meanwhile goes to its end with no context and no surfaces,
    // which the next view mode makes.
    if (TerminationRequested()) return true;
    readClientRect();
    changeVideoMode(VMode, GMode);
    DeviceContext = GetDC(hWindow);
    try {
        // Both the windowed desktop and a full-screen mode leave their depth in DisplayMode.
        const TPixelFormatDescriptor Wanted = EngineDescriptor(DisplayMode.BitsPerPixel & 0xFF);
        const int Format = ChoosePixelFormat(DeviceContext, Wanted);
        if (Format == 0 || !SetPixelFormat(DeviceContext, Format, Wanted)) return false;
        RenderContext = wglCreateContext(DeviceContext);
        if (RenderContext == nullptr) return false;
        CHECK_AS(wglMakeCurrent(DeviceContext, RenderContext.get()), "wglMakeCurrent(DeviceContext,RenderContext)");
        KeepFreedHeapForScenes(true);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // This is how colour keys work here. writePixels stores keyed texels with alpha 0, which
        // is not greater than 0, so they are discarded; any other alpha is drawn in full because
        // blending is off. The copying methods therefore need no key colour.
        glAlphaFunc(GL_GREATER, 0.0f);
        glEnable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        // Set before restoreSurfaces below, because CreatePixelBuffer asks for its format on
        // mainHDC and checks the sharing with mainHGLRC.
        mainHDC = DeviceContext;
        mainHGLRC = RenderContext.get();
        CurrentTargetSurface = SCREEN_SURFACE;
        setScreenProjection();
        // Not fatal at this point: CreatePixelBuffer tests each function it needs, and
        // createSurfaces throws when it returns false.
        if (LoadExtensions(PIXEL_BUFFER_EXTENSIONS) == 0) OutputDebugString("Necessary extensions were not supported");
    } catch (...) {
        // Whatever went wrong between choosing the format and loading the extensions reaches the
        // caller as this one error.
        throw FATAL_GRAPHICS_ENGINE;
    }
    restoreSurfaces(VMode, GMode);
    return true;
}
PASS_ON(VMode, Force)

void CSurfaceGL::changeVideoMode(int VMode, const TDisplayMode* GMode) try {
    try {
        setVideoMode(VMode, GMode);
    } catch (...) {
        // Besides freeing the textures this puts ViewMode back to NO_VIEW_MODE, so a failed switch
        // does not look like a working mode.
        releaseSurfaces();
        throw FATAL_GRAPHICS_ENGINE;
    }
}
PASS_ON(VMode)

void CSurfaceGL::restoreSurfaces(int, const TDisplayMode*) {
    Lost = false;
    try {
        createSurfaces();
    } catch (...) {
        // The more exact errors of createSurfaces, such as FATAL_NO_CACHE_SURFACE, are replaced by
        // the general one here.
        throw FATAL_GRAPHICS_ENGINE;
    }
}

void CSurfaceGL::setVideoMode(int VMode, const TDisplayMode* GMode) try {
    CHECK_AS(VMode == WINDOWED_MODE || VMode == FULLSCREEN_MODE, "VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE",
             VMode);
    CHECK_AS(VMode == WINDOWED_MODE || GMode != nullptr, "VMode==WINDOWED_MODE || GMode!=NULL", VMode);
    // Full screen is a request, not a promise: if no mode can be chosen or the display refuses it,
    // Reached stays windowed. Callers learn the outcome from ViewMode, not from an error.
    int Reached = WINDOWED_MODE;
    if (VMode == FULLSCREEN_MODE) {
        TDisplayMode* Listed = nullptr;
        const int Count = getDisplayModes(&Listed);
        // getDisplayModes hands its array over to the caller. Holding it here frees it on every
        // way out, exceptions included; it is null when no current settings could be read.
        const std::unique_ptr<TDisplayMode[]> Modes(Listed);
        const TDisplayMode* Chosen = nullptr;
        for (int Index = 0; Index < Count && Chosen == nullptr; ++Index)
            if (SameMode(*GMode, Modes[Index])) Chosen = &Modes[Index];
        // No listed mode agrees exactly, so the closest one stands in for it rather than giving up
        // full screen at once.
        if (Chosen == nullptr) Chosen = NearestDisplayMode(Modes.get(), Count, *GMode);
        if (Chosen != nullptr && ChangeDisplaySettings(hWindow, Chosen) == 0) {
            // Stored only after the display accepted the mode, because setViewMode compares the
            // next request with it and takes the pixel format's depth from it.
            DisplayMode = *Chosen;
            Reached = FULLSCREEN_MODE;
        }
    }
    // Also taken after a failed full-screen attempt. DisplayMode is then read back from the
    // desktop, so that its depth fits the window for which a pixel format is chosen next.
    if (Reached == WINDOWED_MODE && ChangeDisplaySettings(hWindow, nullptr) == 0)
        EnumDisplaySettings(hWindow, -1, &DisplayMode);
    ViewMode = Reached;
}
PASS_ON(VMode)

int CSurfaceGL::getDisplayModes(TDisplayMode** Modes) try {
    *Modes = nullptr;
    NumberOfDisplayModes = 0;
    TDisplayMode Current;
    // Index -1 reads the settings in force. Their depth is the only one listed, so full screen
    // keeps the desktop's colour depth.
    if (!EnumDisplaySettings(hWindow, -1, &Current)) return 0;
    // Sorts by depth, then area, then refresh rate: 800 by 600 (480,000 pixels) comes before 1024
    // by 768 (786,432). The set keeps one entry for equal keys, so a mode reported twice appears
    // once.
    const auto Order = [](const TDisplayMode& A, const TDisplayMode& B) {
        return std::make_tuple(A.BitsPerPixel, A.Width * A.Height, A.RefreshRate) <
               std::make_tuple(B.BitsPerPixel, B.Width * B.Height, B.RefreshRate);
    };
    std::set<TDisplayMode, decltype(Order)> Usable(Order);
    TDisplayMode Mode;
    for (int Index = 0; EnumDisplaySettings(hWindow, Index, &Mode); ++Index)
        if (Mode.BitsPerPixel == Current.BitsPerPixel && Mode.Width >= SURFACE_GL_MINIMUM_MODE_WIDTH &&
            Mode.Height >= SURFACE_GL_MINIMUM_MODE_HEIGHT)
            Usable.insert(Mode);
    return handOutDisplayModes({Usable.begin(), Usable.end()}, Modes);
}
PASS_ON()

void CSurfaceGL::readClientRect() {
    // The drawable size is in pixels, which glViewport expects; on high-density displays it can be
    // larger than the window's size in screen coordinates. Without a window both rectangles become
    // 0 by 0.
    int Width = 0, Height = 0;
    if (hWindow != nullptr) SDL_GL_GetDrawableSize(hWindow, &Width, &Height);
    Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = {0, 0, Width, Height};
}

void CSurfaceGL::setScreenProjection() {
    const TEdgeRect& Screen = Rect[SCREEN_SURFACE];
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, Screen.right, Screen.bottom);
    gluOrtho2D(0, Screen.right, Screen.bottom, 0);
    glMatrixMode(GL_MODELVIEW);
}

void CSurfaceGL::updateWindowRect() try {
    // Waiting quads were placed for the old window size, so they are drawn before the projection
    // changes under them.
    drawQueuedQuads();
    readClientRect();
    // The pixel buffer's context keeps its own projection; the screen's is set again when it is selected.
    if (RenderContext != nullptr && CurrentTargetSurface == SCREEN_SURFACE) setScreenProjection();
}
PASS_ON()

// --- Surfaces ---

bool CSurfaceGL::createTexture(int Number, int Width, int Height) {
    drawQueuedQuads();
    TGLSurface& Record = Surface[Number];
    // The texture is rounded up while the surface keeps the size asked for: 600 by 500 gets a 1024
    // by 512 texture. Texture coordinates must therefore be divided by the texture's size, not the
    // surface's.
    Record.TextureWidth = PowerOfTwoAtLeast(Width);
    Record.TextureHeight = PowerOfTwoAtLeast(Height);
    Record.Width = Width;
    Record.Height = Height;
    if (Number == TextureFailureForTests) return false;
    glEnable(GL_TEXTURE_2D);
    // Errors left by earlier calls are taken off first, so that the check after glTexImage2D
    // speaks for this texture alone. glGetError may have several flags to report and clears one
    // per call, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &Record.Texture);
    if (Record.Texture == 0) return false;
    // Counted as soon as the name exists. If the storage is refused below, the name stays in
    // Record, and releaseSurfaces deletes it and counts it down like any other.
    ++GLObjectCounts.Textures;
    glBindTexture(GL_TEXTURE_2D, Record.Texture);
    applyFilter(Preferences.Antialiasing);
    // Without clamping, a linear filter at the texture's edge would mix in texels from the
    // opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The contents stay undefined until drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Record.TextureWidth, Record.TextureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    if (glGetError() != GL_NO_ERROR) return false;
    SurfaceMemory[Number] = 1;
    ++CreatedSurfaceCount;
    return true;
}

bool CSurfaceGL::createSurfaces() try {
    CreatedSurfaceCount = 0;
    const auto Create = [this](int Number) { return createTexture(Number, Rect[Number].right, Rect[Number].bottom); };
    Create(TEMP_SURFACE);
    if (!Create(STRETCH_SURFACE)) throw FATAL_NO_STRETCH_SURFACE;
    if (!Create(CACHE_SURFACE)) throw FATAL_NO_CACHE_SURFACE;
    if (!Create(AUTOMAP_SURFACE)) throw FATAL_NO_AUTOMAP_SURFACE;
    for (int Page = 0; Page < NUMBER_OF_SPRITE_SURFACES; ++Page) {
        if (!Create(SPRITE_SURFACE + Page)) throw FATAL_NO_SPRITE_SURFACE;
        // Counted one by one, so after a failure the number says how many pages were made. It
        // starts from the 0 that the constructor or releaseSurfaces left.
        ++NumberOfSpriteSurfaces;
    }
    // The pixel buffer's context takes as long again as the window's: a program asked to end meanwhile makes none
    // and goes to its end, drawing nothing more. Without surfaces the view mode reads none, so that a later one makes
    // them all.
    if (TerminationRequested()) {
        releaseSurfaces();
        return true;
    }
    if (!CreatePixelBuffer()) throw FATAL_GRAPHICS_ENGINE;
    // The main context is current again, so the screen is the target whatever was selected before.
    CurrentTargetSurface = SCREEN_SURFACE;
    // Empty, so that the first change of target has nothing to copy back.
    DirtyRect = {};
    noteSurfacesMade();
    return true;
}
PASS_ON()

bool CSurfaceGL::CreatePixelBuffer() try {
    DestroyPixelBuffer();
    if (wglChoosePixelFormatARB == nullptr || wglCreatePbufferARB == nullptr || wglGetPbufferDCARB == nullptr ||
        wglReleasePbufferDCARB == nullptr || wglDestroyPbufferARB == nullptr)
        return false;
    int Format = 0;
    unsigned Formats = 0;
    // The call can succeed and still find no format, so the count is tested as well as the result.
    if (!wglChoosePixelFormatARB(mainHDC, PIXEL_BUFFER_ATTRIBUTES, nullptr, 1, &Format, &Formats) || Formats == 0)
        return false;
    // One buffer of fixed size serves all offscreen targets. It must be at least as large as the
    // largest texture used as a target, because flushTarget copies the full texture size from its
    // origin.
    PixelBuffer = wglCreatePbufferARB(mainHDC, Format, PIXEL_BUFFER_WIDTH, PIXEL_BUFFER_HEIGHT, nullptr);
    if (PixelBuffer == nullptr) return false;
    PixelBufferDC = wglGetPbufferDCARB(PixelBuffer);
    // The new context shares textures with the context that is current at this moment, so the main
    // one, or the probe's, must be current here. wglShareLists afterwards only confirms it.
    if (PixelBufferDC.exists()) PixelBufferRC = wglCreateContext(PixelBufferDC);
    if (PixelBufferRC == nullptr || !wglShareLists(mainHGLRC, PixelBufferRC.get())) {
        // A half-made pixel buffer is taken apart again rather than left behind.
        DestroyPixelBuffer();
        return false;
    }
    return true;
}
PASS_ON()

void CSurfaceGL::DestroyPixelBuffer() try {
    // Quads still waiting may belong to a surface drawn in this buffer, so they are drawn before
    // it goes.
    drawQueuedQuads();
    if (PixelBuffer == nullptr) return;
    // If the context about to be deleted is current, the main one takes over first; otherwise the
    // GL calls that follow would have no context.
    if (PixelBufferRC != nullptr && wglGetCurrentContext() == PixelBufferRC.get()) wglMakeCurrent(mainHDC, mainHGLRC);
    PixelBufferRC.reset();
    // The context is gone by now, then the device is given back, and the buffer itself goes last.
    // The function pointers were tested by CreatePixelBuffer before PixelBuffer could become
    // non-null.
    if (PixelBufferDC.exists()) wglReleasePbufferDCARB(PixelBuffer, PixelBufferDC);
    wglDestroyPbufferARB(PixelBuffer);
    PixelBuffer = nullptr;
    PixelBufferDC = {};
}
PASS_ON(PixelBuffer)

void CSurfaceGL::releaseSurfaces() try {
    // Waiting quads refer to textures by surface number and need them alive, so they are drawn
    // before the loop deletes any.
    drawQueuedQuads();
    for (int Number = 0; Number < NUMBER_OF_SURFACES_GL; ++Number) {
        TGLSurface& Record = Surface[Number];
        // Skipping names of 0 makes a second call harmless and keeps the texture count right. The
        // textures are shared, so it does not matter whether the main or the pixel buffer's
        // context is current.
        if (Record.Texture != 0) {
            glDeleteTextures(1, &Record.Texture);
            Record.Texture = 0;
            --GLObjectCounts.Textures;
        }
        SurfaceMemory[Number] = 0;
    }
    DestroyPixelBuffer();
    if (CurrentTargetSurface != SCREEN_SURFACE && mainHGLRC != nullptr) wglMakeCurrent(mainHDC, mainHGLRC);
    CurrentTargetSurface = SCREEN_SURFACE;
    NumberOfSpriteSurfaces = 0;
    // Stops presentFrame and, since it differs from either real mode, makes the next setViewMode
    // rebuild the surfaces even for the mode shown before.
    ViewMode = NO_VIEW_MODE;
}
PASS_ON()

void CSurfaceGL::getSurfaceRect(int Number, TRect* Result) try {
    CHECK_AS(In(Number, 0, NUMBER_OF_SURFACES_GL - 1), "In(Surface,0,NUMBER_OF_SURFACES_GL-1)", Number);
    const TEdgeRect& Edges = Rect[Number];
    *Result = {Edges.left, Edges.top, Edges.right - Edges.left, Edges.bottom - Edges.top};
}
PASS_ON(Number)

int CSurfaceGL::getSurfaceMemory(int Number) {
    // Out-of-range numbers answer 0 here, where getSurfaceRect checks them. The value is 1 for a
    // surface whose texture was made, not a size in bytes.
    return In(Number, 0, NUMBER_OF_SURFACES_GL - 1) ? SurfaceMemory[Number] : 0;
}

// --- Drawing target ---

void CSurfaceGL::setTargetSurface(int Number) try {
    CHECK_AS(In(Number, 0, NUMBER_OF_SURFACES_GL - 1), "In(Surface,0,NUMBER_OF_SURFACES_GL-1)", Number);
    // Drawing repeatedly on one surface ends here, which keeps the pixel buffer's contents and
    // lets textured quads go on collecting in the queue.
    if (Number == CurrentTargetSurface) return;
    CHECK_AS(mainHGLRC != nullptr, "mainHGLRC!=NULL", Number);
    // The waiting quads belong to the old target, so they are drawn while its context and
    // projection are still selected.
    drawQueuedQuads();
    CHECK_AS(Number == SCREEN_SURFACE || (Surface[Number].Texture != 0 && PixelBufferRC != nullptr),
             "Surface[_Surface].Texture!=0", Number);
    ++TargetSwitchCount;
    // Must come before the switch: it reads from the pixel buffer while that context is current,
    // and selectOffscreen then overwrites the same buffer with the next surface.
    // CurrentTargetSurface changes last because both steps need the old number.
    flushTarget(Number);
    if (Number == SCREEN_SURFACE)
        selectScreen();
    else
        selectOffscreen(Number);
    const TEdgeRect& Edges = Rect[Number];
    // Inside out on purpose, so that the first addDirtyRectangle replaces every edge. For a 512 by
    // 512 target, {512, 512, 0, 0} becomes {10, 20, 26, 36} after drawing 16 by 16 pixels at 10,
    // 20.
    DirtyRect = {Edges.right, Edges.bottom, Edges.left, Edges.top};
    CurrentTargetSurface = Number;
}
PASS_ON(CurrentTargetSurface, Number)

// The whole texture area comes back from the pixel buffer's origin, not only the changed part.
void CSurfaceGL::flushTarget(int NewSurface) {
    // The screen has no texture to save to, and an untouched target still equals its texture.
    if (CurrentTargetSurface == SCREEN_SURFACE || IsEmpty(DirtyRect)) return;
    const TGLSurface& Target = Surface[CurrentTargetSurface];
    try {
        glBindTexture(GL_TEXTURE_2D, Target.Texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, Target.TextureWidth, Target.TextureHeight);
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, "exception ocurred", "_Surface", NewSurface, "Texture", Target.Texture,
                           Cause);
    }
}

void CSurfaceGL::selectScreen() {
    wglMakeCurrent(mainHDC, mainHGLRC);
    // Only the width is looked at, because InitSurfaces leaves it at 0 until the window has been
    // measured.
    if (Rect[SCREEN_SURFACE].right == 0) readClientRect();
    setScreenProjection();
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
}

void CSurfaceGL::selectOffscreen(int Number) {
    // Going from one offscreen surface to another stays in the same context and saves a switch.
    if (wglGetCurrentContext() != PixelBufferRC.get()) {
        wglMakeCurrent(PixelBufferDC, PixelBufferRC.get());
        // The alpha function is the context's own, not shared: keyed texels must leave the target as it was here too.
        glAlphaFunc(GL_GREATER, 0.0f);
    }
    const TGLSurface& New = Surface[Number];
    // Coming from the screen counts as size 0, so the projection is then set in any case.
    const int OldWidth = CurrentTargetSurface == SCREEN_SURFACE ? 0 : Surface[CurrentTargetSurface].TextureWidth;
    const int OldHeight = CurrentTargetSurface == SCREEN_SURFACE ? 0 : Surface[CurrentTargetSurface].TextureHeight;
    // The viewport only has to cover the target, as one unit is one pixel either way. From a 1024
    // by 512 texture to a 512 by 512 one it stays; going back, 1024 is greater than 512 and it is
    // set again.
    if (New.TextureWidth > OldWidth || New.TextureHeight > OldHeight) {
        // Upwards y, so that surface line y is pixel-buffer row y and texture row y.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glViewport(0, 0, New.TextureWidth, New.TextureHeight);
        gluOrtho2D(0, New.TextureWidth, 0, New.TextureHeight);
        glMatrixMode(GL_MODELVIEW);
    }
    // An exact copy, alpha included: texels of alpha 0 must not show what the previous target left there.
    const TAlphaTestOff Exact;
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    // Loads the surface's present contents into the shared buffer, so that new drawing adds to
    // them. Without this, flushTarget would copy another surface's pixels back around the new
    // drawing.
    glBindTexture(GL_TEXTURE_2D, New.Texture);
    applyFilter(false);
    glColor3ub(255, 255, 255);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2i(0, 0);
    glTexCoord2d(0, 1);
    glVertex2i(0, New.TextureHeight);
    glTexCoord2d(1, 1);
    glVertex2i(New.TextureWidth, New.TextureHeight);
    glTexCoord2d(1, 0);
    glVertex2i(New.TextureWidth, 0);
    glEnd();
}

// The rectangle may reach past the surface's edges. Here DirtyRect is read only through IsEmpty,
// so what counts is whether something was drawn, not its exact outline.
void CSurfaceGL::addDirtyRectangle(int X, int Y, int Width, int Height) {
    DirtyRect.left = std::min(DirtyRect.left, X);
    DirtyRect.top = std::min(DirtyRect.top, Y);
    DirtyRect.right = std::max(DirtyRect.right, X + Width);
    DirtyRect.bottom = std::max(DirtyRect.bottom, Y + Height);
}

void CSurfaceGL::presentFrame() try {
    if (ViewMode == NO_VIEW_MODE) return;
    waitForNextFrame();
    // Copies still waiting are part of this frame and must reach the back buffer before it is
    // shown.
    drawQueuedQuads();
    publishFrameCounters(Rect[SCREEN_SURFACE].right, Rect[SCREEN_SURFACE].bottom, DisplayMode.BitsPerPixel);
    SwapBuffers(DeviceContext);
}
PASS_ON()

// --- Filled shapes ---

void CSurfaceGL::clear(int Number, int R, int G, int B, int Alpha) try {
    drawQueuedQuads();
    setTargetSurface(Number);
    // The mask keeps the low eight bits of Alpha: -1 becomes 255 and so 1.0, while 0 clears to
    // transparent. glClear ignores the alpha test, so no guard is needed here.
    glClearColor(R / 255.0f, G / 255.0f, B / 255.0f, (Alpha & 255) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
PASS_ON(Number)

// Points and lines go through pixel centres, so that they cover the pixels the software engine sets.
void CSurfaceGL::drawPoint(int Number, int X, int Y, int R, int G, int B) try {
    // Needed although setTargetSurface empties the queue too: that returns early when the target
    // stays the same, and copies queued earlier would then land on top of this point. The other
    // shapes do it for the same reason.
    drawQueuedQuads();
    setTargetSurface(Number);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_POINTS);
    glColor3ub(GLubyte(R), GLubyte(G), GLubyte(B));
    glVertex2f(X + 0.5f, Y + 0.5f);
    glEnd();
    addDirtyRectangle(X, Y, 1, 1);
    ++DrawnPixelCount;
}
PASS_ON(Number)

void CSurfaceGL::fillRectangle(int Number, int X, int Y, int Width, int Height, int R, int G, int B, int Alpha) try {
    drawQueuedQuads();
    setTargetSurface(Number);
    glDisable(GL_TEXTURE_2D);
    {
        // With the test on, a fill of alpha 0 would be discarded. With it off, such a fill really
        // writes transparent pixels; nothing is blended.
        const TAlphaTestOff AsGiven;
        glColor4ub(GLubyte(R), GLubyte(G), GLubyte(B), GLubyte(Alpha));
        glRecti(X, Y, X + Width, Y + Height);
    }
    ++DrawOperationCount;
    DrawnPixelCount += Width * Height;
    addDirtyRectangle(X, Y, Width, Height);
}
PASS_ON(Number)

void CSurfaceGL::fillRectangleClipped(int Number, int X, int Y, int Width, int Height, int R, int G, int B, TRect Clip,
                                      int Alpha) try {
    drawQueuedQuads();
    TEdgeRect Dest = Edges(X, Y, Width, Height);
    // clipRectangle trims a source along with the destination. A fill has no source, so a copy of
    // the destination takes that place and is not used afterwards.
    TEdgeRect Scratch = Dest;
    // Returning before setTargetSurface spares a change of target when nothing is left to fill.
    if (!clipRectangle(Clip, &Dest, &Scratch)) return;
    setTargetSurface(Number);
    glDisable(GL_TEXTURE_2D);
    {
        const TAlphaTestOff AsGiven;
        glColor4ub(GLubyte(R), GLubyte(G), GLubyte(B), GLubyte(Alpha));
        glRecti(Dest.left, Dest.top, Dest.right, Dest.bottom);
    }
    ++DrawOperationCount;
    DrawnPixelCount += Width * Height;
    addDirtyRectangle(X, Y, Width, Height);
}
PASS_ON(Number)

void CSurfaceGL::drawHorizontalLine(int Number, int X, int Y, int Length, int R, int G, int B) try {
    drawQueuedQuads();
    setTargetSurface(Number);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glColor3ub(GLubyte(R), GLubyte(G), GLubyte(B));
    // GL leaves out the last pixel of a line: from X = 10 with Length 3 the line runs from 10.5 to
    // 13.5 and sets pixels 10, 11 and 12.
    glVertex2f(X + 0.5f, Y + 0.5f);
    glVertex2f(X + Length + 0.5f, Y + 0.5f);
    glEnd();
    addDirtyRectangle(X, Y, Length, 1);
}
PASS_ON(Number)

void CSurfaceGL::drawVerticalLine(int Number, int X, int Y, int Length, int R, int G, int B) try {
    drawQueuedQuads();
    setTargetSurface(Number);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glColor3ub(GLubyte(R), GLubyte(G), GLubyte(B));
    // Runs from pixel edge to pixel edge: Y = 20 with Length 3 goes from 20 to 23, passing the
    // centres 20.5, 21.5 and 22.5.
    glVertex2f(X + 0.5f, float(Y));
    glVertex2f(X + 0.5f, float(Y + Length));
    glEnd();
    addDirtyRectangle(X, Y, 1, Length);
}
PASS_ON(Number)

void CSurfaceGL::drawLightQuads(int Number, int Count, const TRect* Rects, const TColor* CornerColors) try {
    drawQueuedQuads();
    setTargetSurface(Number);
    // Multiplies what is already there by the quad's colour: white leaves it alone, and 128 turns
    // a 200 into about 100. glColor3ub sets alpha to 1, so the target's alpha is kept and the
    // alpha test lets the quad through.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (int Quad = 0; Quad < Count; ++Quad) {
        const TRect& Area = Rects[Quad];
        // Four colours per quad, so quad 2 uses entries 8 to 11. They are stored top left, top
        // right, bottom left, bottom right but sent as 0, 2, 3, 1, because GL_QUADS wants its
        // corners in order around the edge; GL blends the colours in between.
        const TColor* Corners = &CornerColors[4 * Quad];
        const auto Color = [](const TColor& C) { glColor3ub(GLubyte(C.R), GLubyte(C.G), GLubyte(C.B)); };
        Color(Corners[0]);
        glVertex2i(Area.x, Area.y);
        Color(Corners[2]);
        glVertex2i(Area.x, Area.bottom());
        Color(Corners[3]);
        glVertex2i(Area.right(), Area.bottom());
        Color(Corners[1]);
        glVertex2i(Area.right(), Area.y);
        addDirtyRectangle(Area.x, Area.y, Area.width, Area.height);
    }
    glEnd();
    // The other drawing methods expect blending off and do not switch it off themselves.
    glDisable(GL_BLEND);
}
PASS_ON(Number, Count)

// --- Uploads ---

void CSurfaceGL::checkUpload(int Number, int X, int Y, int Width, int Height) {
    CHECK_AS(X >= 0 && Y >= 0 && Width > 0 && Height > 0, "x>=0 && y>=0 && Width>0 && Height>0", Width, Height);
    CHECK_AS(In(Number, 0, NUMBER_OF_SURFACES_GL - 1), "In(Surface,0,NUMBER_OF_SURFACES_GL-1)", Number);
    CHECK_AS(Surface[Number].Texture != 0, "Surface[Surface].Texture!=0", Number);
    // Measured against the surface's rectangle, not its texture, which may be larger after
    // rounding up to powers of two.
    CHECK_AS(X + Width <= Rect[Number].right && Y + Height <= Rect[Number].bottom,
             "x+Width<=Rect[Surface].right && y+Height<=Rect[Surface].bottom", X, Y);
}

void CSurfaceGL::uploadPixels(int Number, int X, int Y, int Width, int Height,
                              const std::vector<std::uint8_t>& Pixels) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Surface[Number].Texture);
    // Rows in Pixels follow each other without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, X, Y, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
}

void CSurfaceGL::writePixels(int Number, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                             bool HasAlpha) try {
    drawQueuedQuads();
    checkUpload(Number, X, Y, Width, Height);
    if (Number != AUTOMAP_SURFACE) setTargetSurface(Number);
    // Drawing on the automap waits in the pixel buffer, whose copy back would cover the upload: it goes into the
    // texture first, and the next drawing there starts from the texture with the upload in it.
    else if (CurrentTargetSurface == AUTOMAP_SURFACE)
        setTargetSurface(SCREEN_SURFACE);
    const TColor Key = Surface[Number].ColorKey;
    std::vector<std::uint8_t> Pixels(static_cast<std::size_t>(Width) * Height * 4);
    // Data holds four bytes per pixel with alpha and three without, rows packed tightly.
    const int Step = HasAlpha ? 4 : 3;
    for (std::size_t Pixel = 0; Pixel < Pixels.size() / 4; ++Pixel) {
        const std::uint8_t* From = Data + Pixel * Step;
        std::uint8_t* To = &Pixels[Pixel * 4];
        if (HasAlpha) {
            // Pixels that bring their own alpha are taken as they are; the colour key plays no
            // part.
            std::copy(From, From + 4, To);
        } else if (TColor(From[0], From[1], From[2]) == Key) {
            // The key is turned into alpha once, at upload: with the key (255, 0, 255) that colour
            // is stored as (0, 0, 0, 0), while (10, 20, 30) becomes (10, 20, 30, 255).
            std::fill(To, To + 4, 0);
        } else {
            std::copy(From, From + 3, To);
            To[3] = 255;
        }
    }
    uploadPixels(Number, X, Y, Width, Height, Pixels);
}
PASS_ON(Number)

void CSurfaceGL::writeColorizedPixels(int Number, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                                      const std::uint8_t* Mask, const TColor* Colors) try {
    drawQueuedQuads();
    CHECK_AS(Number != SCREEN_SURFACE, "ToSurface!=SCREEN_SURFACE", Number);
    checkUpload(Number, X, Y, Width, Height);
    setTargetSurface(Number);
    const TColor Key = Surface[Number].ColorKey;
    // The vector starts out all zero, so a pixel skipped in the loop is already transparent.
    std::vector<std::uint8_t> Pixels(static_cast<std::size_t>(Width) * Height * 4);
    for (std::size_t Pixel = 0; Pixel < Pixels.size() / 4; ++Pixel) {
        bool Recoloured = false;
        const TColor Color =
            ColorizePixel(Data + Pixel * 3, Mask != nullptr ? Mask + Pixel * 3 : nullptr, Colors, &Recoloured);
        std::uint8_t* To = &Pixels[Pixel * 4];
        // The key counts only for pixels that were not recoloured. One that recolouring happens to
        // turn into the key colour stays opaque.
        if (!Recoloured && Color == Key) continue;  // stays (0, 0, 0, 0)
        To[0] = std::uint8_t(Color.R);
        To[1] = std::uint8_t(Color.G);
        To[2] = std::uint8_t(Color.B);
        To[3] = 255;
    }
    uploadPixels(Number, X, Y, Width, Height, Pixels);
}
PASS_ON(Number)

void CSurfaceGL::setColorKeyRGB(int Number, int R, int G, int B) try {
    CHECK_AS(In(Number, 0, NUMBER_OF_SURFACES_GL - 1), "In(Surface,0,NUMBER_OF_SURFACES_GL-1)", Number);
    // Takes effect on later uploads only. Texels already in the texture keep the alpha they were
    // given under the old key.
    Surface[Number].ColorKey = TColor(R, G, B);
}
PASS_ON(Number)

void CSurfaceGL::setAntialiasing(bool On) {
    drawQueuedQuads();
    applyFilter(On);
}

// GL keeps the filter with the texture that is bound, not with the drawing, so the right texture
// must be bound first. drawQueuedQuads sets it anew for each batch.
void CSurfaceGL::applyFilter(bool On) {
    const GLint Filter = On ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter);
}

// --- Textured copies ---

// The driver keeps texture coordinates as floats whichever form they are given in, so they are queued as floats.
void CSurfaceGL::drawTexturedQuad(int ToSurface, const TEdgeRect& Dest, int FromSurface, const TEdgeRect& Source,
                                  bool Filter) {
    CHECK_AS(In(FromSurface, 0, NUMBER_OF_SURFACES_GL - 1), "In(FromSurface,0,NUMBER_OF_SURFACES_GL-1)", FromSurface);
    const TGLSurface& From = Surface[FromSurface];
    CHECK_AS(From.Texture != 0, "Surface[FromSurface].Texture!=0", FromSurface);
    // Turns a texel position into a fraction of the texture's full size: 256 in a texture 512 wide
    // gives 0.5.
    const auto S = [&From](int X) { return float(double(X) / From.TextureWidth); };
    const auto T = [&From](int Y) { return float(double(Y) / From.TextureHeight); };
    // Comes before the queue is looked at: a change of target empties it, so the quads in it all
    // belong to the current target.
    setTargetSurface(ToSurface);
    // One batch can use only one texture and one filter, so a change of either draws the batch
    // collected so far. The limit of 16,384 corners is 4,096 quads.
    if (FromSurface != QueuedFromSurface || Filter != QueuedFilter || QueuedQuads.size() >= MOST_QUEUED_CORNERS)
        drawQueuedQuads();
    QueuedFromSurface = FromSurface;
    QueuedFilter = Filter;
    // Corners go around the edge, as GL_QUADS needs: top left, bottom left, bottom right, top
    // right.
    QueuedQuads.push_back({S(Source.left), T(Source.top), Dest.left, Dest.top});
    QueuedQuads.push_back({S(Source.left), T(Source.bottom), Dest.left, Dest.bottom});
    QueuedQuads.push_back({S(Source.right), T(Source.bottom), Dest.right, Dest.bottom});
    QueuedQuads.push_back({S(Source.right), T(Source.top), Dest.right, Dest.top});
}

void CSurfaceGL::drawQueuedQuads() {
    if (QueuedQuads.empty()) return;
    // Emptied however the draw ends: corners of a failed draw must not come back in the next one.
    struct TEmptied {
        std::vector<TQuadCorner>& Queue;
        ~TEmptied() { Queue.clear(); }
    } Emptied{QueuedQuads};
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Surface[QueuedFromSurface].Texture);
    applyFilter(QueuedFilter);
    // Texels are multiplied by the current colour in GL's default mode, so without white a copy
    // would be tinted by the last shape drawn.
    glColor3ub(255, 255, 255);
    glBegin(GL_QUADS);
    for (const TQuadCorner& Corner : QueuedQuads) {
        glTexCoord2f(Corner.S, Corner.T);
        glVertex2i(Corner.X, Corner.Y);
    }
    glEnd();
}

void CSurfaceGL::copyRectangleClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) try {
    // The screen has no texture to copy from.
    CHECK_AS(FromSurface != SCREEN_SURFACE, "FromSurface != SCREEN_SURFACE", FromSurface);
    TEdgeRect Dest = Edges(X, Y, FromRect.width, FromRect.height);
    TEdgeRect Source = Edges(FromRect.x, FromRect.y, FromRect.width, FromRect.height);
    if (!clipRectangle(Clip, &Dest, &Source)) return;
    // Source and destination have the same size here, so unfiltered sampling copies texel for
    // pixel.
    drawTexturedQuad(ToSurface, Dest, FromSurface, Source, false);
    ++DrawOperationCount;
    DrawnPixelCount += FromRect.width * FromRect.height;
    addDirtyRectangle(Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top);
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceGL::copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int, int,
                                                 int, TRect Clip) {
    // The key colour is ignored, since keyed texels already have alpha 0 and the alpha test drops
    // them. A plain copy is therefore a transparent one as well.
    copyRectangleClipped(ToSurface, X, Y, FromSurface, FromRect, Clip);
}

int CSurfaceGL::stretchRectangle(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) try {
    // Not clipped, so the caller keeps ToRect within the target. The user's antialiasing setting
    // chooses between linear and nearest sampling.
    drawTexturedQuad(ToSurface, Edges(ToRect.x, ToRect.y, ToRect.width, ToRect.height), FromSurface,
                     Edges(FromRect.x, FromRect.y, FromRect.width, FromRect.height), Preferences.Antialiasing);
    ++DrawOperationCount;
    DrawnPixelCount += ToRect.width * ToRect.height;
    addDirtyRectangle(ToRect.x, ToRect.y, ToRect.width, ToRect.height);
    return ToRect.width * ToRect.height;
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceGL::stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R, int G,
                                             int B, int, int, int) try {
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height) {
        copyRectangleTransparent(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, R, G, B);
        return;
    }
    drawTexturedQuad(ToSurface, Edges(ToRect.x, ToRect.y, ToRect.width, ToRect.height), FromSurface,
                     Edges(FromRect.x, FromRect.y, FromRect.width, FromRect.height), Preferences.Antialiasing);
    ++DrawOperationCount;
    DrawnPixelCount += ToRect.width * ToRect.height;
    addDirtyRectangle(ToRect.x, ToRect.y, ToRect.width, ToRect.height);
}
PASS_ON(ToSurface, FromSurface)

// Through the two work surfaces, each cleared with alpha 0 so that the area around the picture stays transparent.
void CSurfaceGL::stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R,
                                                    int G, int B, int BackR, int BackG, int BackB, TRect Clip) try {
    // Without scaling the work surfaces are not needed, and the direct copy stays unfiltered
    // whatever the antialiasing setting.
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height) {
        copyRectangleTransparentClipped(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, R, G, B, Clip);
        return;
    }
    // FromRect must fit TEMP_SURFACE and ToRect must fit STRETCH_SURFACE, as the picture is placed
    // at 0, 0 in each. With antialiasing the picture's rim mixes with this cleared colour, so the
    // background colour should match what lies behind it.
    clear(TEMP_SURFACE, BackR, BackG, BackB, 0);
    copyRectangleTransparent(TEMP_SURFACE, 0, 0, FromSurface, FromRect, R, G, B);
    clear(STRETCH_SURFACE, BackR, BackG, BackB, 0);
    // Clearing STRETCH_SURFACE made it the target, and that switch copied the picture into
    // TEMP_SURFACE's texture, from which it is read here.
    stretchRectangle(STRETCH_SURFACE, {0, 0, ToRect.width, ToRect.height}, TEMP_SURFACE,
                     {0, 0, FromRect.width, FromRect.height});
    // Clipping waits until after the stretch, so that it cuts whole target pixels and leaves the
    // scale alone.
    copyRectangleTransparentClipped(ToSurface, ToRect.x, ToRect.y, STRETCH_SURFACE, {0, 0, ToRect.width, ToRect.height},
                                    BackR, BackG, BackB, Clip);
}
PASS_ON(ToSurface, FromSurface)

// --- Read-back ---

// What was drawn on the current target since it was selected is in the pixel buffer until the next switch.
bool CSurfaceGL::drawnInPixelBuffer(int Number) const {
    // The texture is out of date exactly in this case. With an empty DirtyRect, texture and pixel
    // buffer still agree and the texture can be read.
    return Number == CurrentTargetSurface && Number != SCREEN_SURFACE && !IsEmpty(DirtyRect);
}

void CSurfaceGL::readPixels(int Number, TRect Area, std::vector<TColor>& Result) try {
    drawQueuedQuads();
    // Negative sizes count as 0. Pixels that cannot be read keep the value of TColor().
    Result.assign(static_cast<std::size_t>(std::max(Area.width, 0) * std::max(Area.height, 0)), TColor());
    if (Result.empty() || !In(Number, 0, NUMBER_OF_SURFACES_GL - 1) || mainHGLRC == nullptr) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (Number == SCREEN_SURFACE || Number == PRIMARY_SURFACE) {
        // A member, so that repeated screen reads reuse its memory.
        std::vector<std::uint8_t>& Pixels = ReadBackBytes;
        Pixels.resize(Result.size() * 4);
        // The back buffer, read on the main context; rows come bottom-up.
        const TGLContext* Previous = wglGetCurrentContext();
        const TGLDevice PreviousDevice = wglGetCurrentDC();
        wglMakeCurrent(mainHDC, mainHGLRC);
        // Pixel-store settings belong to a context, so the alignment set above does not count if
        // the main one was not current.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(Area.x, Rect[SCREEN_SURFACE].bottom - Area.bottom(), Area.width, Area.height, GL_RGBA,
                     GL_UNSIGNED_BYTE, Pixels.data());
        // The target has not changed, so the context it draws on has to be current again for the
        // next call.
        if (Previous != mainHGLRC) wglMakeCurrent(PreviousDevice, Previous);
        for (int Row = 0; Row < Area.height; ++Row)
            for (int Column = 0; Column < Area.width; ++Column) {
                // Turns the rows over: with a height of 50, row 0 of the result comes from row 49
                // of the bytes read.
                const std::uint8_t* P =
                    &Pixels[(static_cast<std::size_t>(Area.height - 1 - Row) * Area.width + Column) * 4];
                Result[static_cast<std::size_t>(Row) * Area.width + Column] = TColor(P[0], P[1], P[2]);
            }
        return;
    }
    // A texture, or the pixel buffer while the surface is the target: surface line y is row y.
    const TGLSurface& Record = Surface[Number];
    if (Record.Texture == 0) return;
    // glGetTexImage returns only the whole texture, so both branches read a full image and the
    // loop below picks the area out of it.
    const bool InPixelBuffer = drawnInPixelBuffer(Number);
    const int Width = InPixelBuffer ? PIXEL_BUFFER_WIDTH : Record.TextureWidth;
    const int Height = InPixelBuffer ? PIXEL_BUFFER_HEIGHT : Record.TextureHeight;
    std::vector<std::uint8_t> Whole(static_cast<std::size_t>(Width) * Height * 4);
    if (InPixelBuffer) {
        // Needs no context switch: drawnInPixelBuffer is true only for the current target, whose
        // context is the pixel buffer's.
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Whole.data());
    } else {
        glBindTexture(GL_TEXTURE_2D, Record.Texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, Whole.data());
    }
    for (int Row = 0; Row < Area.height; ++Row)
        for (int Column = 0; Column < Area.width; ++Column) {
            const int X = Area.x + Column, Y = Area.y + Row;
            // Parts of the area beyond the image are skipped and keep their initial value.
            if (!In(X, 0, Width - 1) || !In(Y, 0, Height - 1)) continue;
            const std::uint8_t* P = &Whole[(static_cast<std::size_t>(Y) * Width + X) * 4];
            Result[static_cast<std::size_t>(Row) * Area.width + Column] = TColor(P[0], P[1], P[2]);
        }
}
PASS_ON(Number)

std::array<std::uint8_t, 4> CSurfaceGL::readTexel(int Number, int X, int Y) try {
    drawQueuedQuads();
    CHECK_AS(In(Number, 0, NUMBER_OF_SURFACES_GL - 1), "In(Surface,0,NUMBER_OF_SURFACES_GL-1)", Number);
    std::array<std::uint8_t, 4> Texel{};
    const TGLSurface& Record = Surface[Number];
    // A surface without a texture, or a position outside it, answers four zeros. Positions between
    // the surface's edge and the rounded-up texture size can be read.
    if (Record.Texture == 0 || !In(X, 0, Record.TextureWidth - 1) || !In(Y, 0, Record.TextureHeight - 1)) return Texel;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (drawnInPixelBuffer(Number)) {
        // Y is not turned over, because offscreen targets are drawn with y upwards and surface
        // line y is row y.
        glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Texel.data());
        return Texel;
    }
    std::vector<std::uint8_t> Whole(static_cast<std::size_t>(Record.TextureWidth) * Record.TextureHeight * 4);
    glBindTexture(GL_TEXTURE_2D, Record.Texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, Whole.data());
    // Four bytes per texel, rows as wide as the texture: X = 3, Y = 2 at width 512 gives (1024 +
    // 3) * 4 = 4108.
    const std::size_t At = (static_cast<std::size_t>(Y) * Record.TextureWidth + X) * 4;
    std::copy(Whole.begin() + At, Whole.begin() + At + 4, Texel.begin());
    return Texel;
}
PASS_ON(Number)
