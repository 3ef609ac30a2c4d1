/*
 * Stores the values that describe one wrapped line and checks the pointers, length, offset and
 * indent once all members are set.
 */
#include "panels/line_format.h"

#include "foundation/error.h"

TLineFormat::TLineFormat(CTextLine* _TextLine, const char* _LineText, int _LineLength, int _OriginalOffset, int _Indent,
                         int _FontNumber, TColor _Color, bool _Highlight, bool _EndOfParagraph) try
    : LineText(_LineText),
      LineLength(_LineLength),
      OriginalOffset(_OriginalOffset),
      Indent(_Indent),
      Color(_Color),
      Highlight(_Highlight),
      FontNumber(_FontNumber),
      TextLine(_TextLine),
      EndOfParagraph(_EndOfParagraph) {
    CHECK_AS(_TextLine != nullptr, "_TextLine!=NULL");
    CHECK_AS(_LineText != nullptr, "_LineText!=NULL");
    // An empty line cannot be built here; length 0 belongs to the default constructor's fill
    // value, which runs none of these checks.
    CHECK_AS(_LineLength > 0, "_LineLength>0", _LineLength);
    CHECK_AS(_Indent >= 0, "_Indent>=0", _Indent);
    CHECK_AS(_OriginalOffset >= 0, "_OriginalOffset>=0", _OriginalOffset);
}
PASS_ON(_LineLength, _OriginalOffset)
