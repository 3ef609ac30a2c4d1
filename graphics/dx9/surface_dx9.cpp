#include "graphics/dx9/surface_dx9.h"

std::unique_ptr<CSurface> CreateSurfaceDX9() { return nullptr; }

bool IsDirect3D9Available() { return false; }
