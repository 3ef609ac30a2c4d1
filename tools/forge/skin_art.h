// The interface sheet: every skin of the client's skin table drawn at its place, the rest of the sheet left
// transparent.
#pragma once
#include "tools/forge/glyphs.h"
#include "tools/forge/image.h"

// The sheet's area in whole tiles. CaptionFace writes the captions that are part of a skin.
TImage InterfaceSheet(const TFontFace& CaptionFace);

// What kind of piece the forge draws for a skin, so that a check can hold it against what the client draws there.
enum class ESkinPiece {
    NONE,            // the forge draws nothing there
    POINTER,         // a mouse pointer
    GROUND,          // a tile that fills an area behind other things
    LINE,            // a one-pixel line
    BAND,            // a title band or a strip across a window
    FRAME,           // a corner, an edge or a hollow frame around something
    BUTTON,          // a raised button face
    PRESSED_BUTTON,  // the same face pressed
    TAB,             // a channel tab's face
    ICON,            // a small picture of its own
    SLOT,            // a sunken box in which an object or a mark is shown
    BAR,             // an empty or filled bar
    SCROLL,          // a scroll bar's or slider's track or thumb
};

ESkinPiece ForgedSkinPiece(int Skin);
