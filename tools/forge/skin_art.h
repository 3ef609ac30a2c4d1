// The interface sheet: every skin of the client's skin table drawn at its place, the rest of the sheet left
// transparent.
#pragma once
#include "tools/forge/glyphs.h"
#include "tools/forge/image.h"

// 352 x 576: the skin table's area in whole tiles. CaptionFace writes the captions that are part of a skin.
TImage InterfaceSheet(const TFontFace& CaptionFace);
