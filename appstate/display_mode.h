// The engines and view modes the user can choose and a display mode: the preferences store them, the graphics
// engines apply them.
#pragma once

enum : int { NO_VIEW_MODE = 0, WINDOWED_MODE = 1, FULLSCREEN_MODE = 2 };

enum : int { ENGINE_DIRECTX5 = 0, ENGINE_OPENGL = 1, ENGINE_DIRECTX9 = 2 };

struct TDisplayMode {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 0;
    int RefreshRate = 0;  // 0: not given by the driver
    constexpr bool operator==(const TDisplayMode&) const = default;
};
