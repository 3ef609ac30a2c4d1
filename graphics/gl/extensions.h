// Checks whether the OpenGL driver offers named extensions and resolves their entry points at run time.
#pragma once
#include <string>

#include "graphics/gl/gl_binding.h"

// The two extensions the engine's pixel buffer needs, as the engine requests them.
constexpr const char* PIXEL_BUFFER_EXTENSIONS = "WGL_ARB_pbuffer WGL_ARB_pixel_format ";

// After a request: each requested name that failed, followed by a blank; empty when all succeeded.
extern std::string UnsupportedExtensions;

// The driver's GL extension string, a blank, its WGL extension string, a blank; built by the first request after
// a release. Null while not built.
const char* GetSystemExtensions();

// Checks and loads every name of Request (separated by blanks, tabs and line feeds); 1 when all were supported
// and loaded, also for a null Request, else 0. A rendering context must be current.
int LoadExtensions(const char* Request);
// 1 when the driver offers Name: versions by the version string, other names by a search of the extension text.
int IsExtensionSupported(const char* Name);
// 1 when Name is a known extension and all its entry points were resolved, in order, up to the first missing one.
int LoadExtension(const char* Name);
// Forgets both texts; the resolved entry points keep their values.
void ReleaseExtensions();

// A resolved entry point by name; null while not resolved.
void* GetExtensionFunction(const char* Name);
// The number of entry points of a known extension, -1 for an unknown name.
int GetExtensionFunctionCount(const char* Name);

// The entry points the engine calls, null until resolved.
extern TWglCreatePbufferARB wglCreatePbufferARB;
extern TWglGetPbufferDCARB wglGetPbufferDCARB;
extern TWglReleasePbufferDCARB wglReleasePbufferDCARB;
extern TWglDestroyPbufferARB wglDestroyPbufferARB;
extern TWglQueryPbufferARB wglQueryPbufferARB;
extern TWglGetPixelFormatAttribivARB wglGetPixelFormatAttribivARB;
extern TWglGetPixelFormatAttribfvARB wglGetPixelFormatAttribfvARB;
extern TWglChoosePixelFormatARB wglChoosePixelFormatARB;
