// The engine probe: started by the client while it starts, tries the graphics engines in a process of its own and
// writes what it found to the pipe the client gave it.
#include "graphics/engine_detection.h"

int main() { return RunEngineProbe(); }
