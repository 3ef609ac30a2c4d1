// Reading the recorded copies of a panel test by skin.
#pragma once
#include <algorithm>
#include <vector>

#include "gui/skin.h"
#include "gui/skin_table.h"
#include "tests/gui/recording_surface.h"

// The sheet is copied in tiles: a skin shows as the copy that starts at its corner.
inline bool DrewSkin(const std::vector<TDrawCall>& Calls, int Skin, int X, int Y) {
    return std::any_of(Calls.begin(), Calls.end(), [&](const TDrawCall& Call) {
        return Call.Picture == INTERFACE_PICTURE && Call.Target.x == X && Call.Target.y == Y &&
               Call.SourceX == Skins[Skin].x && Call.SourceY == Skins[Skin].y;
    });
}
