#include "graphics/dx9/gl_copies.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/display_window.h"

// Last: X's headers define names such as None and Bool.
#include <SDL_syswm.h>

// The calls of the renderer's context the copies use, all found through SDL.
struct TGLCopyFunctions {
    decltype(&glGetError) GetError = nullptr;
    decltype(&glGetIntegerv) GetIntegerv = nullptr;
    decltype(&glIsEnabled) IsEnabled = nullptr;
    decltype(&glEnable) Enable = nullptr;
    decltype(&glDisable) Disable = nullptr;
    PFNGLCOPYIMAGESUBDATAPROC CopyImageSubData = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
};

namespace {
constexpr const char* RENDERER_NAME = "opengl";
constexpr int MAX_PENDING_ERRORS = 8;

template <typename F>
void FindGLFunction(F* Function, const char* Name) {
    *Function = reinterpret_cast<F>(SDL_GL_GetProcAddress(Name));
}

// Forgets errors older than the copy, so that the copy's own answer is read.
void ForgetErrors(const TGLCopyFunctions& GL) {
    for (int Count = 0; Count < MAX_PENDING_ERRORS && GL.GetError() != GL_NO_ERROR; ++Count) {
    }
}

// The framebuffers and the scissor test a copy to the window changes, back as the renderer left them.
class TFramebufferState {
public:
    explicit TFramebufferState(const TGLCopyFunctions& GL) : GL(GL) {
        GL.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &Read);
        GL.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &Draw);
        Scissor = GL.IsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        if (Scissor) GL.Disable(GL_SCISSOR_TEST);
    }
    ~TFramebufferState() {
        GL.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(Read));
        GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(Draw));
        if (Scissor) GL.Enable(GL_SCISSOR_TEST);
    }
    TFramebufferState(const TFramebufferState&) = delete;
    TFramebufferState& operator=(const TFramebufferState&) = delete;

private:
    const TGLCopyFunctions& GL;
    GLint Read = 0;
    GLint Draw = 0;
    bool Scissor = false;
};
}  // namespace

std::unique_ptr<CGLCopies> CGLCopies::open(SDL_Renderer* Renderer, SDL_Texture* Texture) {
    SDL_RendererInfo Info{};
    if (Renderer == nullptr || Texture == nullptr || SDL_GetRendererInfo(Renderer, &Info) != 0 ||
        Info.name == nullptr || std::strcmp(Info.name, RENDERER_NAME) != 0)
        return nullptr;
    // Binding a texture makes the renderer's context current.
    if (SDL_GL_BindTexture(Texture, nullptr, nullptr) != 0) return nullptr;
    SDL_GL_UnbindTexture(Texture);
    void* Context = SDL_GL_GetCurrentContext();
    if (Context == nullptr || !SDL_GL_ExtensionSupported("GL_ARB_copy_image") ||
        !SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object"))
        return nullptr;
    auto GL = std::make_unique<TGLCopyFunctions>();
    FindGLFunction(&GL->GetError, "glGetError");
    FindGLFunction(&GL->GetIntegerv, "glGetIntegerv");
    FindGLFunction(&GL->IsEnabled, "glIsEnabled");
    FindGLFunction(&GL->Enable, "glEnable");
    FindGLFunction(&GL->Disable, "glDisable");
    FindGLFunction(&GL->CopyImageSubData, "glCopyImageSubData");
    FindGLFunction(&GL->GenFramebuffers, "glGenFramebuffers");
    FindGLFunction(&GL->DeleteFramebuffers, "glDeleteFramebuffers");
    FindGLFunction(&GL->BindFramebuffer, "glBindFramebuffer");
    FindGLFunction(&GL->FramebufferTexture2D, "glFramebufferTexture2D");
    FindGLFunction(&GL->CheckFramebufferStatus, "glCheckFramebufferStatus");
    FindGLFunction(&GL->BlitFramebuffer, "glBlitFramebuffer");
    const void* Functions[] = {reinterpret_cast<void*>(GL->GetError),
                               reinterpret_cast<void*>(GL->GetIntegerv),
                               reinterpret_cast<void*>(GL->IsEnabled),
                               reinterpret_cast<void*>(GL->Enable),
                               reinterpret_cast<void*>(GL->Disable),
                               reinterpret_cast<void*>(GL->CopyImageSubData),
                               reinterpret_cast<void*>(GL->GenFramebuffers),
                               reinterpret_cast<void*>(GL->DeleteFramebuffers),
                               reinterpret_cast<void*>(GL->BindFramebuffer),
                               reinterpret_cast<void*>(GL->FramebufferTexture2D),
                               reinterpret_cast<void*>(GL->CheckFramebufferStatus),
                               reinterpret_cast<void*>(GL->BlitFramebuffer)};
    for (const void* Function : Functions)
        if (Function == nullptr) return nullptr;
    auto Made =
        std::unique_ptr<CGLCopies>(new CGLCopies(Renderer, SDL_RenderGetWindow(Renderer), Context, std::move(GL)));
    Made->findSubBufferCopy();
    return Made;
}

void CGLCopies::findSubBufferCopy() {
    SDL_SysWMinfo Info{};
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11 ||
        Info.info.x11.display == nullptr)
        return;
    // Under EGL no GLX drawable is current, so the window's own is found only where GLX draws into it, as SDL's does.
    using TGetCurrentDrawable = unsigned long (*)();
    using TQueryExtensions = const char* (*)(::Display*, int);
    const auto GetCurrentDrawable =
        reinterpret_cast<TGetCurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    const auto QueryExtensions = reinterpret_cast<TQueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (GetCurrentDrawable == nullptr || QueryExtensions == nullptr) return;
    activate();
    if (GetCurrentDrawable() != Info.info.x11.window) return;
    const char* Extensions = QueryExtensions(Info.info.x11.display, DefaultScreen(Info.info.x11.display));
    if (Extensions == nullptr || std::strstr(Extensions, "GLX_MESA_copy_sub_buffer") == nullptr) return;
    // A part copied is measured against the size the server gave the window, which is right only while the server
    // tells of no other: its events, those SDL took (handed over raw) and those still waiting in Xlib's queue.
    void* Xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (Xlib != nullptr) CheckIfEvent = reinterpret_cast<TCheckIfEvent>(dlsym(Xlib, "XCheckIfEvent"));
    if (CheckIfEvent == nullptr) return;
    CopySubBuffer = reinterpret_cast<TCopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (CopySubBuffer == nullptr) return;
    XDisplay = Info.info.x11.display;
    XDrawable = Info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(watchEvents, this);
}

int CGLCopies::watchEvents(void* Copies, SDL_Event* Event) {
    if (Event->type == SDL_SYSWMEVENT && Event->syswm.msg != nullptr && Event->syswm.msg->subsystem == SDL_SYSWM_X11)
        static_cast<CGLCopies*>(Copies)->noteEvent(Event->syswm.msg->msg.x11.event);
    return 0;
}

// Looks at each event in Xlib's queue and takes none.
int CGLCopies::seeEvent(::Display*, XEvent* Event, XPointer Copies) {
    reinterpret_cast<CGLCopies*>(Copies)->noteEvent(*Event);
    return False;
}

void CGLCopies::noteEvent(const XEvent& Event) {
    // An event's serial is the number of the last request the server had processed when it sent it.
    if (Event.type != ConfigureNotify || Event.xconfigure.window != XDrawable || Event.xany.serial < SizeMark) return;
    if (Event.xconfigure.width != MarkedSize.right || Event.xconfigure.height != MarkedSize.bottom) Resized = true;
}

TEdgeRect CGLCopies::markWindowSize() {
    MarkedSize = {};
    Resized = true;
    if (CopySubBuffer == nullptr) return MarkedSize;
    SizeMark = NextRequest(static_cast<::Display*>(XDisplay));
    int Width = 0, Height = 0;
    if (!ReadDisplayedWindowSize(Window, Width, Height)) return MarkedSize;
    MarkedSize = {0, 0, Width, Height};
    Resized = false;
    return MarkedSize;
}

bool CGLCopies::resizedSinceMark() {
    if (Resized) return true;
    XEvent Unused;
    CheckIfEvent(static_cast<::Display*>(XDisplay), &Unused, seeEvent, reinterpret_cast<XPointer>(this));
    return Resized;
}

CGLCopies::CGLCopies(SDL_Renderer* Renderer, SDL_Window* Window, void* Context,
                     std::unique_ptr<TGLCopyFunctions> Functions)
    : Renderer(Renderer), Window(Window), Context(Context), GL(std::move(Functions)) {}

CGLCopies::~CGLCopies() {
    if (CopySubBuffer != nullptr) SDL_DelEventWatch(watchEvents, this);
    if (ReadFramebuffer == 0) return;
    activate();
    GL->DeleteFramebuffers(1, &ReadFramebuffer);
}

void CGLCopies::activate() {
    SDL_RenderFlush(Renderer);
    // The renderer makes its context current only when it has draws to send; another renderer's may be current.
    if (SDL_GL_GetCurrentContext() != Context) SDL_GL_MakeCurrent(Window, Context);
}

unsigned CGLCopies::nameOf(SDL_Texture* Texture) {
    float Width = 0, Height = 0;
    if (Texture == nullptr || SDL_GL_BindTexture(Texture, &Width, &Height) != 0) return 0;
    GLint Name = 0;
    GL->GetIntegerv(GL_TEXTURE_BINDING_2D, &Name);
    SDL_GL_UnbindTexture(Texture);
    // A texture padded to a larger size, or of another kind than a plain 2D one, is left to the renderer.
    return Width == 1.0f && Height == 1.0f && Name > 0 ? static_cast<unsigned>(Name) : 0;
}

bool CGLCopies::copy(unsigned From, unsigned To, const TEdgeRect& Area) {
    if (From == 0 || To == 0 || Area.right <= Area.left || Area.bottom <= Area.top) return false;
    activate();
    ForgetErrors(*GL);
    // The renderer keeps a texture's top row first, so both areas have the same coordinates.
    GL->CopyImageSubData(From, GL_TEXTURE_2D, 0, Area.left, Area.top, 0, To, GL_TEXTURE_2D, 0, Area.left, Area.top, 0,
                         Area.right - Area.left, Area.bottom - Area.top, 1);
    return GL->GetError() == GL_NO_ERROR;
}

bool CGLCopies::copyToWindow(unsigned From, const TEdgeRect& Area) { return blitToWindow(From, Area, Area); }

bool CGLCopies::presentPart(unsigned From, const TEdgeRect& Area, const TEdgeRect& Part) {
    if (CopySubBuffer == nullptr || Area.right - Area.left != MarkedSize.right ||
        Area.bottom - Area.top != MarkedSize.bottom || !blitToWindow(From, Area, Part))
        return false;
    // Mesa's software GLX asks the server for the window's size at the first drawing into the window after a swap,
    // the blit above at the latest, and gives its buffers that size until the next swap; the part is copied out of
    // them into the server's image, which refuses a part that reaches past them. The size was asked after the mark,
    // and every event the server sent before answering it has come by now: where none tells of another size since
    // the mark, the buffers have the marked size, Area's, and the part lies inside them.
    if (resizedSinceMark()) return false;
    // Counted from the window's bottom row, as OpenGL counts; the copy flushes the drawing before it.
    CopySubBuffer(XDisplay, XDrawable, Part.left - Area.left, Area.bottom - Part.bottom, Part.right - Part.left,
                  Part.bottom - Part.top);
    return true;
}

bool CGLCopies::blitToWindow(unsigned From, const TEdgeRect& Area, const TEdgeRect& Part) {
    int Width = 0, Height = 0;
    if (From == 0 || SDL_GetRenderTarget(Renderer) != nullptr ||
        SDL_GetRendererOutputSize(Renderer, &Width, &Height) != 0 || Area.right - Area.left != Width ||
        Area.bottom - Area.top != Height || Width <= 0 || Height <= 0 || Empty(Part) || !Contains(Area, Part))
        return false;
    activate();
    ForgetErrors(*GL);
    const TFramebufferState Kept(*GL);
    if (ReadFramebuffer == 0) GL->GenFramebuffers(1, &ReadFramebuffer);
    GL->BindFramebuffer(GL_READ_FRAMEBUFFER, ReadFramebuffer);
    // Attached anew each time: a name freed with its texture may come back for another one.
    GL->FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, From, 0);
    if (GL->CheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    // The window's rows count from the bottom, a texture's from the top: turned over, the copy keeps every row's
    // place on the screen, and OpenGL moves the rows as they lie in memory.
    GL->BlitFramebuffer(Part.left, Part.top, Part.right, Part.bottom, Part.left - Area.left, Area.bottom - Part.top,
                        Part.right - Area.left, Area.bottom - Part.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return GL->GetError() == GL_NO_ERROR;
}
