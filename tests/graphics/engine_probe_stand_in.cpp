// The engine probe for the tests: the client's probe, with the Direct3D-9-like layer's test failing when the first
// argument asks for it.
#include <cstring>

#include "graphics/dx9/direct3d9.h"
#include "graphics/engine_detection.h"

int main(int argc, char** argv) {
    D3D9Machine = TD3D9Machine();
    D3D9Machine.LostWhileCreating = argc > 1 && std::strcmp(argv[1], "directx9-fails") == 0;
    return RunEngineProbe();
}
