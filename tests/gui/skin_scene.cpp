#include "tests/gui/skin_scene.h"

#include <ostream>

#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "gui/skin.h"

void SkinScene::SetUp() {
    LoadPictureFile(OLVEK_DATA_DIR "/Olvek.pic");
    InitSystemCaches();
    Engine = &InstallRecordingSurface();
    InitVideoCaches();
    InitSkins();
    Requests = &InstallTestGuiHooks();
}

void SkinScene::TearDown() {
    Skins.reset();
    NumberOfSkins = 0;
    ExitGraphics();
    SurfaceExitInstance();
}

std::vector<TDrawCall> SkinScene::takeCalls() {
    std::vector<TDrawCall> Calls;
    Calls.swap(Engine->Calls);
    return Calls;
}

TDrawCall SheetCopy(int X, int Y, int Width, int Height, int SourceX, int SourceY, TRectangle Clip) {
    return {EDrawCall::COPY, SCREEN_SURFACE, {X, Y, Width, Height}, INTERFACE_PICTURE, SourceX, SourceY, Clip,
            TColor()};
}

bool operator==(const TDrawCall& A, const TDrawCall& B) {
    return A.Kind == B.Kind && A.Surface == B.Surface && A.Target == B.Target && A.Picture == B.Picture &&
           A.SourceX == B.SourceX && A.SourceY == B.SourceY && A.Clip == B.Clip && A.Color == B.Color;
}

std::ostream& operator<<(std::ostream& Stream, const TDrawCall& Call) {
    return Stream << "{kind " << int(Call.Kind) << " surface " << Call.Surface << " to " << Call.Target.x << ","
                  << Call.Target.y << " " << Call.Target.width << "x" << Call.Target.height << " picture "
                  << Call.Picture << " from " << Call.SourceX << "," << Call.SourceY << " clip " << Call.Clip.x << ","
                  << Call.Clip.y << "," << Call.Clip.width << "," << Call.Clip.height << "}";
}
