// What a drawing made of a skin, whatever pieces the engine split it into: the area its copies cover on the
// screen.
#pragma once
#include <algorithm>
#include <vector>

#include "gui/skin.h"
#include "tests/gui/recording_surface.h"

// Whether the copy comes from the skin's rectangle of the interface sheet.
inline bool CopiedFrom(const TDrawCall& Call, int Skin) {
    const TSkin& S = Skins[Skin];
    return Call.Kind == EDrawCall::COPY && Call.Picture == INTERFACE_PICTURE && Call.SourceX >= S.x &&
           Call.SourceX < S.x + S.width && Call.SourceY >= S.y && Call.SourceY < S.y + S.height;
}

// The bounding box of the copies from the skin; all 0 when there are none.
inline TRectangle DrawnArea(const std::vector<TDrawCall>& Calls, int Skin) {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Any = false;
    for (const TDrawCall& Call : Calls) {
        if (!CopiedFrom(Call, Skin)) continue;
        const TRectangle& T = Call.Target;
        Left = Any ? std::min(Left, T.x) : T.x;
        Top = Any ? std::min(Top, T.y) : T.y;
        Right = Any ? std::max(Right, T.x + T.width) : T.x + T.width;
        Bottom = Any ? std::max(Bottom, T.y + T.height) : T.y + T.height;
        Any = true;
    }
    return {Left, Top, Right - Left, Bottom - Top};
}
