/*
 * Runs around each test: tables, metrics and hooks go in first, then fonts and skins are dropped
 * again.
 */
#include "tests/gui/measured_scene.h"

#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "tests/gui/fixed_font.h"

void MeasuredScene::SetUp() {
    InitSkins();
    InitGUILayout();
    InstallFixedFontMetrics();
    Requests = &InstallTestGuiHooks();
    Root.setSize(800, 600);
}

void MeasuredScene::TearDown() {
    ExitFonts();
    Skins.reset();
    NumberOfSkins = 0;
}
