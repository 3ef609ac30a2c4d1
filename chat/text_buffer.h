// A chat channel's buffer of text lines, holding the newest 1000.
#pragma once
#include <deque>
#include <memory>

#include "chat/text_line.h"

class CTextBuffer {
public:
    static constexpr int MAX_LINES = 1000;

    virtual ~CTextBuffer() = default;

    // takes ownership; drops the oldest line beyond MAX_LINES
    void appendLine(CTextLine* Line);
    int getLineCount() const { return static_cast<int>(Lines.size()); }
    // The Number-th line counted from the oldest; null in an empty buffer.
    CTextLine* seekLine(int Number);

private:
    std::deque<std::unique_ptr<CTextLine>> Lines;
};
