// One wrapped display line of a chat line: where its characters lie in the chat line's display text, and how it is
// drawn.
#pragma once
#include "foundation/color.h"

class CTextLine;

struct TLineFormat {
    // The fill value of an array of lines: no text.
    TLineFormat() = default;
    // Checks the chat line, the text, a length above 0 and an offset and indent of at least 0.
    TLineFormat(CTextLine* _TextLine, const char* _LineText, int _LineLength, int _OriginalOffset, int _Indent,
                int _FontNumber, TColor _Color, bool _Highlight, bool _EndOfParagraph);

    const char* LineText = nullptr;  // inside the chat line's display text; not owned
    int LineLength = 0;
    int OriginalOffset = 0;  // of LineText within the display text
    int Indent = 0;          // pixels from the left edge
    TColor Color{224, 224, 224};
    bool Highlight = false;  // words in braces drawn in the highlight colour
    int FontNumber = 4;
    CTextLine* TextLine = nullptr;  // not owned; the text buffer keeps it
    bool EndOfParagraph = true;     // ends at a line feed or at the end of its chat line
};
