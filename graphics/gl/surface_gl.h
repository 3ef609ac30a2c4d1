// Engine 1, "OpenGL".
#pragma once
#include <memory>

#include "graphics/surface.h"

// Null while this build has no OpenGL engine; the caller then reports that no engine could be made.
std::unique_ptr<CSurface> CreateSurfaceGL();

// Whether OpenGL can drive the main window; fills the three adapter texts when it can.
bool TestOpenGL(TWindowHandle Window);
