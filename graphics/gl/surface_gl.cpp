#include "graphics/gl/surface_gl.h"

std::unique_ptr<CSurface> CreateSurfaceGL() { return nullptr; }

bool TestOpenGL(TWindowHandle) { return false; }
