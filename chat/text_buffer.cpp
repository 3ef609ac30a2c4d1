#include "chat/text_buffer.h"

#include "foundation/error.h"

void CTextBuffer::appendLine(CTextLine* Line) {
    CHECK_AS(Line != nullptr, "line!=NULL");
    Lines.emplace_back(Line);
    if (getLineCount() > MAX_LINES) Lines.pop_front();
}

CTextLine* CTextBuffer::seekLine(int Number) {
    if (Lines.empty()) return nullptr;
    CHECK_AS(In(Number, 0, getLineCount() - 1), "Search!=NULL", Number);
    return Lines[Number].get();
}
