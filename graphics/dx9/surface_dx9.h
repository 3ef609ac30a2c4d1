// Engine 2, "DirectX9".
#pragma once
#include <memory>

#include "graphics/surface.h"

// Null while this build has no such engine; the caller then reports that no engine could be made.
std::unique_ptr<CSurface> CreateSurfaceDX9();

// Whether the engine's drawing library can be loaded at all.
bool IsDirect3D9Available();
