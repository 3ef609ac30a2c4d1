#include "platform/wayland_frames.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/termination_signals.h"

// libwayland-client is not linked: SDL loads it on a Wayland display, and it is taken from the process there. Its
// protocol headers call the library's functions and name its interfaces in inline functions; each name used is made
// a pointer here, filled from the loaded library (the way SDL itself does it), so that the requests read as usual.
// This file compiles outside the unity batches: the names stay its own.
#define OLVEK_WAYLAND_FUNCTIONS(X)       \
    X(wl_proxy_marshal_flags)            \
    X(wl_proxy_add_listener)             \
    X(wl_proxy_destroy)                  \
    X(wl_proxy_get_version)              \
    X(wl_proxy_create_wrapper)           \
    X(wl_proxy_wrapper_destroy)          \
    X(wl_proxy_set_queue)                \
    X(wl_display_create_queue)           \
    X(wl_event_queue_destroy)            \
    X(wl_display_prepare_read_queue)     \
    X(wl_display_cancel_read)            \
    X(wl_display_read_events)            \
    X(wl_display_dispatch_queue_pending) \
    X(wl_display_flush)                  \
    X(wl_display_get_fd)                 \
    X(wl_display_get_error)
#define OLVEK_WAYLAND_INTERFACES(X) \
    X(wl_registry_interface)        \
    X(wl_callback_interface)        \
    X(wl_shm_interface)             \
    X(wl_shm_pool_interface)        \
    X(wl_buffer_interface)

#define wl_proxy_marshal_flags (*OlvekWayland_wl_proxy_marshal_flags)
#define wl_proxy_add_listener (*OlvekWayland_wl_proxy_add_listener)
#define wl_proxy_destroy (*OlvekWayland_wl_proxy_destroy)
#define wl_proxy_get_version (*OlvekWayland_wl_proxy_get_version)
#define wl_proxy_create_wrapper (*OlvekWayland_wl_proxy_create_wrapper)
#define wl_proxy_wrapper_destroy (*OlvekWayland_wl_proxy_wrapper_destroy)
#define wl_proxy_set_queue (*OlvekWayland_wl_proxy_set_queue)
#define wl_display_create_queue (*OlvekWayland_wl_display_create_queue)
#define wl_event_queue_destroy (*OlvekWayland_wl_event_queue_destroy)
#define wl_display_prepare_read_queue (*OlvekWayland_wl_display_prepare_read_queue)
#define wl_display_cancel_read (*OlvekWayland_wl_display_cancel_read)
#define wl_display_read_events (*OlvekWayland_wl_display_read_events)
#define wl_display_dispatch_queue_pending (*OlvekWayland_wl_display_dispatch_queue_pending)
#define wl_display_flush (*OlvekWayland_wl_display_flush)
#define wl_display_get_fd (*OlvekWayland_wl_display_get_fd)
#define wl_display_get_error (*OlvekWayland_wl_display_get_error)
#define wl_registry_interface (*OlvekWayland_wl_registry_interface)
#define wl_callback_interface (*OlvekWayland_wl_callback_interface)
#define wl_shm_interface (*OlvekWayland_wl_shm_interface)
#define wl_shm_pool_interface (*OlvekWayland_wl_shm_pool_interface)
#define wl_buffer_interface (*OlvekWayland_wl_buffer_interface)
// The headers' declarations of the functions above now define the pointers; the interfaces are defined below.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <wayland-client-core.h>
#include <wayland-client-protocol.h>
#pragma GCC diagnostic pop

#define OLVEK_WAYLAND_DEFINE_INTERFACE(Name) const struct wl_interface* OlvekWayland_##Name = nullptr;
OLVEK_WAYLAND_INTERFACES(OLVEK_WAYLAND_DEFINE_INTERFACE)
#undef OLVEK_WAYLAND_DEFINE_INTERFACE

namespace {
// Looked up once, from the library SDL has loaded, which stays as long as the video system runs: the program keeps
// that to its end. False where it is not loaded (another display) or too old (before 1.20) for what is used here.
bool WaylandLoaded() {
    static const bool Loaded = [] {
        void* Library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (Library == nullptr) return false;
        bool Found = true;
#define OLVEK_WAYLAND_LOOK_UP(Name)                                  \
    if (void* Address = dlsym(Library, #Name))                       \
        std::memcpy(&OlvekWayland_##Name, &Address, sizeof Address); \
    else                                                             \
        Found = false;
        OLVEK_WAYLAND_FUNCTIONS(OLVEK_WAYLAND_LOOK_UP)
        OLVEK_WAYLAND_INTERFACES(OLVEK_WAYLAND_LOOK_UP)
#undef OLVEK_WAYLAND_LOOK_UP
        return Found;
    }();
    return Loaded;
}

// The compositor answers a registry's list at once; a bound far above that still ends the wait for one that hangs.
constexpr int ANSWER_MILLISECONDS = 5000;
// Two buffers take turns while the compositor holds the one shown; a third covers a release that comes late. The
// compositor gives a buffer back once it has shown the next, within its repaint; frames drawn faster than that wait
// for it, as a swap waits for a buffer, but never long: a compositor that keeps them all (a hidden window) gets the
// changed area with the next present instead.
constexpr std::size_t MOST_BUFFERS = 3;
constexpr int RELEASE_MILLISECONDS = 100;

struct TShmBuffer {
    wl_buffer* Buffer = nullptr;
    std::uint8_t* Pixels = nullptr;
    std::size_t Bytes = 0;
    bool Held = false;  // by the compositor, from its attach until its release
    SDL_Rect Stale{};   // where the frame changed since this buffer last took it
};

// Everything of the window's frames, on a queue of our own, so that SDL's handling of its own events on the same
// connection neither sees ours nor is run by our waits.
struct TWaylandShown {
    SDL_Window* Window = nullptr;
    wl_display* Display = nullptr;
    wl_surface* Surface = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_registry* Registry = nullptr;
    wl_shm* Shm = nullptr;
    std::vector<std::unique_ptr<TShmBuffer>> Buffers;  // each at a fixed place: its release finds it
    int Width = 0;
    int Height = 0;
    SDL_Rect Kept{};  // the changed area of presents that found every buffer held
};
TWaylandShown Shown;

void TakeGlobal(void*, wl_registry* Registry, std::uint32_t Name, const char* Interface, std::uint32_t) {
    if (Shown.Shm == nullptr && std::strcmp(Interface, "wl_shm") == 0)
        Shown.Shm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
}
void LoseGlobal(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener REGISTRY_LISTENER = {TakeGlobal, LoseGlobal};

void Answered(void* Flag, wl_callback*, std::uint32_t) { *static_cast<bool*>(Flag) = true; }
const wl_callback_listener ANSWER_LISTENER = {Answered};

void Released(void* Buffer, wl_buffer*) { static_cast<TShmBuffer*>(Buffer)->Held = false; }
const wl_buffer_listener BUFFER_LISTENER = {Released};

// Reads what the compositor sent into the queues, waiting at most Milliseconds, and runs our queue's events. False
// when the connection failed, the wait ran out, or a termination signal came.
bool ReadAndRun(int Milliseconds) {
    if (wl_display_prepare_read_queue(Shown.Display, Shown.Queue) != 0)
        return wl_display_dispatch_queue_pending(Shown.Display, Shown.Queue) >= 0;
    // Requests still in the buffer (a full socket) go with a later flush; the compositor's answer waits for them.
    if (wl_display_flush(Shown.Display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(Shown.Display);
        return false;
    }
    if (WaitForReadable(wl_display_get_fd(Shown.Display), Milliseconds) != EDescriptorWait::READY) {
        wl_display_cancel_read(Shown.Display);
        return Milliseconds == 0 && wl_display_get_error(Shown.Display) == 0;
    }
    if (wl_display_read_events(Shown.Display) < 0) return false;
    return wl_display_dispatch_queue_pending(Shown.Display, Shown.Queue) >= 0;
}

// The registry's list, up to the compositor's answer to a sync sent behind it.
bool ReadTheGlobals(wl_display* Wrapper) {
    bool Done = false;
    wl_callback* Answer = wl_display_sync(Wrapper);
    wl_callback_add_listener(Answer, &ANSWER_LISTENER, &Done);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ANSWER_MILLISECONDS);
    while (!Done) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
        if (Left <= 0 || !ReadAndRun(static_cast<int>(Left))) break;
    }
    wl_callback_destroy(Answer);
    return Done;
}

void DropBuffers() {
    for (const std::unique_ptr<TShmBuffer>& Each : Shown.Buffers) {
        // The compositor keeps its own mapping of a buffer it still shows; ours is never written again.
        wl_buffer_destroy(Each->Buffer);
        munmap(Each->Pixels, Each->Bytes);
    }
    Shown.Buffers.clear();
    Shown.Kept = {};
}

TShmBuffer* MakeBuffer() {
    const int Stride = Shown.Width * 4;
    auto Made = std::make_unique<TShmBuffer>();
    Made->Bytes = static_cast<std::size_t>(Stride) * static_cast<std::size_t>(Shown.Height);
    const int Memory = MakeSharedMemory(Made->Bytes);
    if (Memory < 0) return nullptr;
    void* Pixels = mmap(nullptr, Made->Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, Memory, 0);
    if (Pixels == MAP_FAILED) {
        close(Memory);
        return nullptr;
    }
    Made->Pixels = static_cast<std::uint8_t*>(Pixels);
    wl_shm_pool* Pool = wl_shm_create_pool(Shown.Shm, Memory, static_cast<std::int32_t>(Made->Bytes));
    Made->Buffer = wl_shm_pool_create_buffer(Pool, 0, Shown.Width, Shown.Height, Stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(Pool);
    close(Memory);
    wl_buffer_add_listener(Made->Buffer, &BUFFER_LISTENER, Made.get());
    Made->Stale = {0, 0, Shown.Width, Shown.Height};
    Shown.Buffers.push_back(std::move(Made));
    return Shown.Buffers.back().get();
}

// A buffer the compositor does not hold: one it gave back, else one more up to the bound; where MayWait, else one
// given back within a short wait.
TShmBuffer* FreeBuffer(bool MayWait) {
    const auto Free = []() -> TShmBuffer* {
        for (const std::unique_ptr<TShmBuffer>& Each : Shown.Buffers)
            if (!Each->Held) return Each.get();
        return nullptr;
    };
    // Releases SDL's own reading of the connection has put in our queue, then any that came since.
    wl_display_dispatch_queue_pending(Shown.Display, Shown.Queue);
    if (TShmBuffer* Found = Free()) return Found;
    ReadAndRun(0);
    if (TShmBuffer* Found = Free()) return Found;
    if (Shown.Buffers.size() < MOST_BUFFERS) return MakeBuffer();
    if (!MayWait) return nullptr;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(RELEASE_MILLISECONDS);
    for (;;) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
        if (Left <= 0 || !ReadAndRun(static_cast<int>(Left))) return Free();
        if (TShmBuffer* Found = Free()) return Found;
    }
}

void CopyArea(const SDL_Surface* Frame, TShmBuffer& Buffer, const SDL_Rect& Area) {
    const int Stride = Shown.Width * 4;
    const auto* From = static_cast<const std::uint8_t*>(Frame->pixels) + Area.y * Frame->pitch + Area.x * 4;
    std::uint8_t* To = Buffer.Pixels + Area.y * Stride + Area.x * 4;
    for (int Row = 0; Row < Area.h; ++Row, From += Frame->pitch, To += Stride)
        std::memcpy(To, From, static_cast<std::size_t>(Area.w) * 4);
}

SDL_Rect Union(const SDL_Rect& A, const SDL_Rect& B) {
    SDL_Rect Result{};
    SDL_UnionRect(&A, &B, &Result);
    return Result;
}

// Hands Changed of Frame to the compositor in Buffer, with what changed since Buffer last took the frame. Changed is a
// copy: the kept area, which may be what is handed, is emptied here before the damage is told.
bool Present(const SDL_Surface* Frame, TShmBuffer& Buffer, SDL_Rect Changed) {
    CopyArea(Frame, Buffer, Union(Buffer.Stale, Changed));
    Buffer.Stale = {};
    for (const std::unique_ptr<TShmBuffer>& Each : Shown.Buffers)
        if (Each.get() != &Buffer) Each->Stale = Union(Each->Stale, Changed);
    Shown.Kept = {};
    wl_surface_attach(Shown.Surface, Buffer.Buffer, 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(Shown.Surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(Shown.Surface, Changed.x, Changed.y, Changed.w, Changed.h);
    else
        wl_surface_damage(Shown.Surface, 0, 0, INT32_MAX, INT32_MAX);  // surface coordinates may be scaled
    wl_surface_commit(Shown.Surface);
    Buffer.Held = true;
    return wl_display_flush(Shown.Display) >= 0 || errno == EAGAIN;
}

// Whether the compositor can be handed memory here at all: where the system refuses memfd_create (a container's
// profile), a file in the runtime folder serves instead; only where neither can be had, the error stream says so once,
// as the frames then take a slower way.
bool SharedMemoryGiven() {
    const int Probe = MakeSharedMemory(1);
    if (Probe >= 0) {
        close(Probe);
        return true;
    }
    static bool Said = false;
    if (!Said) {
        Said = true;
        std::fprintf(stderr,
                     "The system gives no shared memory in which Olvek could hand its frames to the Wayland compositor "
                     "(memfd_create, a file in XDG_RUNTIME_DIR, shm_open: %s): the window shows them through an SDL "
                     "renderer instead, which takes more of the processor.\n",
                     std::strerror(errno));
        std::fflush(stderr);
    }
    return false;
}

bool IsWaylandWindow(SDL_Window* Window) {
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    return Window != nullptr && SDL_GetWindowWMInfo(Window, &Info) == SDL_TRUE && Info.subsystem == SDL_SYSWM_WAYLAND;
}

// The system's own answer to memfd_create, which a library calls where it needs shared memory: 0 where it gives
// some, else the error.
int MemfdRefusal() {
    const int Memory = memfd_create("olvek-trial", MFD_CLOEXEC);
    if (Memory < 0) return errno;
    close(Memory);
    return 0;
}

// The name of the OpenGL renderer a context on Window gets, from a trial context that draws nothing; empty where none
// can be made. The context current before stays current.
std::string RendererOn(SDL_Window* Window) {
    SDL_Window* PreviousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext Previous = SDL_GL_GetCurrentContext();
    SDL_GL_ResetAttributes();
    SDL_GLContext Trial = SDL_GL_CreateContext(Window);
    std::string Name;
    if (Trial != nullptr) {
        using TGetString = const GLubyte*(APIENTRY*)(GLenum);
        const auto GetString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* Text = GetString != nullptr ? GetString(GL_RENDERER) : nullptr;
        if (Text != nullptr) Name = reinterpret_cast<const char*>(Text);
        SDL_GL_DeleteContext(Trial);
    }
    SDL_GL_MakeCurrent(PreviousWindow, Previous);
    return Name;
}

// Mesa's software rasterisers, which show a window's frames on a Wayland compositor through shared memory of their
// own making; a graphics card's driver hands it buffers of the card's memory instead.
bool MesaSoftwareRenderer(const std::string& Renderer) {
    for (const char* Name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (Renderer.find(Name) != std::string::npos) return true;
    return false;
}
}  // namespace

bool OpenGLShowsFramesOn(SDL_Window* Window) {
    if (!IsWaylandWindow(Window)) return true;
    // Neither the system's refusal nor the driver changes while the program runs.
    static int Known = -1;
    if (Known >= 0) return Known == 1;
    const int Refusal = MemfdRefusal();
    if (Refusal == 0) {
        Known = 1;
        return true;
    }
    const std::string Renderer = RendererOn(Window);
    // Without a context the engines fail to make their own, which they survive.
    if (Renderer.empty()) return true;
    Known = MesaSoftwareRenderer(Renderer) ? 0 : 1;
    if (Known == 0) {
        std::fprintf(stderr,
                     "Mesa's software OpenGL (%s) hands every frame to the Wayland compositor in shared memory made "
                     "with memfd_create, which the system refuses (%s), as some container profiles do: the engines "
                     "that draw through OpenGL cannot show anything here and give way to the software engine. Allow "
                     "memfd_create in the profile, or start Olvek on an X server (SDL_VIDEODRIVER=x11), to use them.\n",
                     Renderer.c_str(), std::strerror(Refusal));
        std::fflush(stderr);
    }
    return Known == 1;
}

bool StartWaylandFrames(SDL_Window* Window) {
    StopWaylandFrames();
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (!IsWaylandWindow(Window) || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.info.wl.display == nullptr ||
        Info.info.wl.surface == nullptr || !WaylandLoaded() || !SharedMemoryGiven())
        return false;
    Shown.Display = Info.info.wl.display;
    Shown.Surface = Info.info.wl.surface;
    if (wl_display_get_error(Shown.Display) != 0) {
        Shown = TWaylandShown();
        return false;
    }
    Shown.Queue = wl_display_create_queue(Shown.Display);
    auto* Wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(Shown.Display));
    if (Shown.Queue == nullptr || Wrapper == nullptr) {
        if (Wrapper != nullptr) wl_proxy_wrapper_destroy(Wrapper);
        StopWaylandFrames();
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(Wrapper), Shown.Queue);
    Shown.Registry = wl_display_get_registry(Wrapper);
    wl_registry_add_listener(Shown.Registry, &REGISTRY_LISTENER, nullptr);
    const bool Listed = ReadTheGlobals(Wrapper);
    wl_proxy_wrapper_destroy(Wrapper);
    if (!Listed || Shown.Shm == nullptr) {
        StopWaylandFrames();
        return false;
    }
    Shown.Window = Window;
    return true;
}

bool ShowWaylandFrame(const SDL_Surface* Frame, const SDL_Rect& Area, bool Whole) {
    if (Shown.Window == nullptr || Frame == nullptr) return false;
    if (wl_display_get_error(Shown.Display) != 0) return false;
    if (Frame->w != Shown.Width || Frame->h != Shown.Height) {
        DropBuffers();
        Shown.Width = Frame->w;
        Shown.Height = Frame->h;
        Whole = true;
    }
    const SDL_Rect All{0, 0, Shown.Width, Shown.Height};
    SDL_Rect Changed{};
    if (Whole)
        Changed = All;
    else if (!SDL_IntersectRect(&Area, &All, &Changed))
        Changed = {};
    Changed = Union(Changed, Shown.Kept);
    if (SDL_RectEmpty(&Changed)) return true;
    TShmBuffer* Buffer = FreeBuffer(true);
    if (Buffer == nullptr) {
        Shown.Kept = Changed;
        return true;
    }
    return Present(Frame, *Buffer, Changed);
}

bool ShowWaylandDeferredArea(const SDL_Surface* Frame) {
    if (Shown.Window == nullptr || Frame == nullptr || SDL_RectEmpty(&Shown.Kept)) return true;
    if (wl_display_get_error(Shown.Display) != 0) return false;
    // A frame of another size goes whole with its own present.
    if (Frame->w != Shown.Width || Frame->h != Shown.Height) return true;
    TShmBuffer* Buffer = FreeBuffer(false);
    if (Buffer == nullptr) return true;
    return Present(Frame, *Buffer, Shown.Kept);
}

void StopWaylandFrames() {
    if (Shown.Display == nullptr) return;
    DropBuffers();
    if (Shown.Shm != nullptr) wl_shm_destroy(Shown.Shm);
    if (Shown.Registry != nullptr) wl_registry_destroy(Shown.Registry);
    if (Shown.Queue != nullptr) wl_event_queue_destroy(Shown.Queue);
    wl_display_flush(Shown.Display);
    Shown = TWaylandShown();
}
