/* Preloaded into a test program, this makes the system look as a minimal install does that has no OpenGL but the
 * dispatch library the client links: loading the OpenGL library (libGL, GLX, EGL, GLES) or a Mesa driver fails as
 * for a missing file, with the loader's own reason. Naming a missing library in SDL's variable would not do: SDL
 * then tries the system's own. Plain C without the sanitizers, so that any program it is preloaded into can load it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

static const char* const ABSENT_PREFIXES[] = {"libGL.so", "libGLX", "libEGL", "libGLES"};
static const char ABSENT_DRIVER_SUFFIX[] = "_dri.so";

static int IsAbsent(const char* Base) {
    for (size_t Index = 0; Index < sizeof ABSENT_PREFIXES / sizeof ABSENT_PREFIXES[0]; ++Index)
        if (strncmp(Base, ABSENT_PREFIXES[Index], strlen(ABSENT_PREFIXES[Index])) == 0) return 1;
    const size_t Length = strlen(Base), Suffix = sizeof ABSENT_DRIVER_SUFFIX - 1;
    return Length >= Suffix && strcmp(Base + Length - Suffix, ABSENT_DRIVER_SUFFIX) == 0;
}

void* dlopen(const char* File, int Mode) {
    void* (*const Load)(const char*, int) = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    if (File == NULL) return Load(File, Mode);
    const char* Slash = strrchr(File, '/');
    const char* Base = Slash != NULL ? Slash + 1 : File;
    if (!IsAbsent(Base)) return Load(File, Mode);
    /* A load from a folder that does not exist fails as the missing library does, and leaves dlerror's text. */
    char Missing[512];
    snprintf(Missing, sizeof Missing, "/nonexistent-opengl/%s", Base);
    return Load(Missing, Mode);
}
