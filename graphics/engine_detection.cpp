#include "graphics/engine_detection.h"

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/gl/surface_gl.h"

namespace {
bool IsEngineNumber(int Engine) { return In(Engine, ENGINE_DIRECTX5, ENGINE_DIRECTX9); }

bool TestDirectX9Engine() {
    curEngine = ENGINE_DIRECTX9;
    CSurface* Engine = GetCurrentSurface();
    Engine->hWindow = MainWindowHandle;
    const bool Passed = Engine->TestEngine();
    SurfaceExitInstance();
    return Passed;
}

int SettledEngine(bool Settled, bool DirectX9Usable, bool OpenGLUsable) {
    if (!Settled) return ENGINE_DIRECTX5;
    if (curEngine == ENGINE_DIRECTX9 && DirectX9Usable) return ENGINE_DIRECTX9;
    if ((curEngine == ENGINE_DIRECTX9 || curEngine == ENGINE_OPENGL) && OpenGLUsable) return ENGINE_OPENGL;
    return ENGINE_DIRECTX5;
}
}  // namespace

void DetectGraphicsEngines(TWindowHandle* Window) {
    MainWindowHandle = *Window;
    if (IsEngineNumber(CommandLineEngine)) {
        curEngine = Preferences.Engine = CommandLineEngine;
        return;
    }
    const int Configured = Preferences.Engine;
    curEngine = Configured;
    bool Settled = IsEngineNumber(Configured);
    bool DirectX9Usable = false;
    bool OpenGLUsable = false;
    // Whatever goes wrong while probing leaves no engine that could be trusted to start.
    try {
        if (LoadDirect3D9()) {
            DirectX9Usable = TestDirectX9Engine();
            curEngine = Configured;
            if (DirectX9Usable) {
                EngineAvailabilityFlags |= DIRECTX9_AVAILABLE;
                if (!Settled) curEngine = ENGINE_DIRECTX9;
                Settled = true;
            } else {
                Settled = false;
            }
        }
        OpenGLUsable = HasAcceleratedPixelFormat(MainWindowHandle) && TestOpenGLSupport(MainWindowHandle);
    } catch (...) {
        throw FATAL_GRAPHICS_ENGINE;
    }
    if (OpenGLUsable) {
        EngineAvailabilityFlags |= OPENGL_AVAILABLE;
        if (!Settled) curEngine = ENGINE_OPENGL;
        Settled = true;
    }
    curEngine = Preferences.Engine = SettledEngine(Settled, DirectX9Usable, OpenGLUsable);
}
