// The tutorial sheet: a small illustration in every rectangle where the client looks for a tutorial picture.
#pragma once
#include "tools/forge/glyphs.h"
#include "tools/forge/image.h"

// Ground: the sheet's background, at least as large as every rectangle needs. Numbers are written with Face.
TImage TutorialSheet(TImage Ground, const TFontFace& Face);
