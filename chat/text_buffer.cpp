/*
 * Keeps the lines of a chat tab in a doubly linked list that the buffer owns, and records changes
 * in flags that readers poll. Lines enter through appendLine and leave through removeLine or
 * clear, which between them keep links, count and cursor consistent. seekLine and nextLine share a
 * single cursor, so two walks through one buffer at the same time would disturb each other. The
 * derived buffers differ in talk modes, in the addressee or channel they answer with, and in
 * whether they can be closed.
 */
#include "chat/text_buffer.h"

#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "foundation/text.h"

CTextBuffer::~CTextBuffer() { clear(); }

// Reading consumes the flag: a second call returns false until another line is appended or
// removed, so two readers would take the change from each other.
bool CTextBuffer::fetchChangedFlag() {
    const bool Was = Changed;
    Changed = false;
    return Was;
}

bool CTextBuffer::fetchHighlightFlag() {
    const bool Was = Highlight;
    Highlight = false;
    return Was;
}

void CTextBuffer::setHighlightFlag() { Highlight = true; }
bool CTextBuffer::setOpen(bool) { return true; }
bool CTextBuffer::isOpen() const { return true; }
bool CTextBuffer::fetchOpenChanged() { return false; }

void CTextBuffer::appendLine(CTextLine* Line) {
    CHECK_AS(Line != nullptr, "line!=NULL");
    if (FirstLine == nullptr) {
        FirstLine = LastLine = Line;
    } else {
        CHECK_AS(LastLine != nullptr, "last!=NULL");
        Line->Previous = LastLine;
        LastLine->Next = Line;
        LastLine = Line;
    }
    ++LineCount;
    if (LineCount > MaxLines) removeLine(FirstLine);
    Changed = true;
    LinesChanged = true;
}

void CTextBuffer::addText(int TalkMode, const char* Text, std::int64_t DiffTime) try {
    CHECK_AS(Text != nullptr, "text!=NULL");
    appendLine(new CTextLine(0, TalkMode, Text, DiffTime));
}
PASS_ON(TalkMode, DiffTime)

void CTextBuffer::removeLine(CTextLine* Line) {
    CHECK_AS(Line != nullptr, "Needle!=NULL");
    if (Line == FirstLine && Line == LastLine) {
        FirstLine = LastLine = nullptr;
    } else if (Line == FirstLine) {
        FirstLine = Line->Next;
        FirstLine->Previous = nullptr;
    } else if (Line == LastLine) {
        LastLine = Line->Previous;
        LastLine->Next = nullptr;
    } else {
        // Only a line in the middle is searched for; the walk proves that it belongs to this list
        // before its neighbours are relinked.
        CTextLine* Search = FirstLine;
        while (Search != nullptr && Search != Line) Search = Search->Next;
        CHECK_AS(Search != nullptr, "Search != NULL");
        CHECK_AS(Line->Previous != nullptr, "Needle->previous != NULL");
        CHECK_AS(Line->Next != nullptr, "Needle->next != NULL");
        Line->Previous->Next = Line->Next;
        Line->Next->Previous = Line->Previous;
    }
    // The cursor has to leave the line before the delete, or it would dangle. Past the last line
    // it falls back to the first one below, or to null when the buffer is now empty.
    if (Cursor == Line) Cursor = Line->Next;
    delete Line;
    --LineCount;
    if (Cursor == nullptr) Cursor = FirstLine;
    Changed = true;
    LayoutValid = false;
    LinesChanged = true;
}

void CTextBuffer::removeLineNumber(int LineNumber) {
    CHECK_AS(FirstLine != nullptr, "first!=NULL");
    CTextLine* Search = FirstLine;
    for (int i = 0; i < LineNumber && Search != nullptr; ++i) Search = Search->Next;
    CHECK_AS(Search != nullptr, "Search!=NULL", LineNumber);
    removeLine(Search);
}

bool CTextBuffer::isDefault() const { return this == GetDefaultTextBuffer(); }
bool CTextBuffer::isServerMessages() const { return this == GetServerMessagesTextBuffer(); }
bool CTextBuffer::isPermanentOrClosed() const { return isDefault() || isServerMessages(); }
bool CTextBuffer::hasPrivateChannelID() const { return false; }
bool CTextBuffer::isOwnChannel() const { return OwnChannel; }
void CTextBuffer::setOwnChannel(bool Own) { OwnChannel = Own; }
void CTextBuffer::setTabShown(bool Shown) { TabShown = Shown; }
bool CTextBuffer::isTabShown() const { return TabShown; }
int CTextBuffer::getReceiveTalkMode() const { return ReceiveTalkMode; }
int CTextBuffer::getSendTalkMode() const { return SendTalkMode; }
const char* CTextBuffer::getAddressee() const { return nullptr; }
int CTextBuffer::getChannelID() const { return -1; }

void CTextBuffer::clear() {
    while (FirstLine != nullptr) {
        CTextLine* Line = FirstLine;
        FirstLine = Line->Next;
        delete Line;
    }
    LastLine = Cursor = nullptr;
    LineCount = 0;
    // Unlike removeLine, emptying the buffer leaves nothing to report through fetchChangedFlag,
    // though LinesChanged is still raised.
    Changed = false;
    LayoutValid = false;
    LinesChanged = true;
}

CTextLine* CTextBuffer::seekLine(int Number) {
    if (FirstLine == nullptr) return Cursor = nullptr;
    CTextLine* Search = FirstLine;
    for (int i = 0; i < Number && Search != nullptr; ++i) Search = Search->Next;
    // Number counts from 0: in a buffer of 3 lines, 2 finds the last one, while 3 runs off the end
    // and fails this check.
    CHECK_AS(Search != nullptr, "Search!=NULL", Number);
    return Cursor = Search;
}

CTextLine* CTextBuffer::nextLine() {
    // After the last line the cursor becomes null and is returned as such; the next call then
    // fails here unless the cursor has been set again.
    CHECK_AS(Cursor != nullptr, "cursor!=NULL");
    return Cursor = Cursor->Next;
}

void CTextBuffer::writeToFile(std::FILE* File) {
    CHECK_AS(File != nullptr, "F!=NULL");
    for (CTextLine* Line = FirstLine; Line != nullptr; Line = Line->Next)
        std::fprintf(File, "%s\n", Line->getDisplayText());
}

CTextBufferAddressee::CTextBufferAddressee(int TalkMode, const char* Addressee) : CTextBuffer(TalkMode) {
    CHECK_AS(Addressee != nullptr, "_Addressee!=NULL");
    CopyBounded(this->Addressee, Addressee, sizeof(this->Addressee));
}

CTextBufferChannel::CTextBufferChannel(int TalkMode, int ChannelID) : CTextBuffer(TalkMode), ChannelID(ChannelID) {
    CHECK_AS(ChannelID != -1, "_ChannelID!=-1");
}

bool CTextBufferPrivateChatChannel::setOpen(bool Value) {
    // The flag remembers that a change took place, not its outcome: closing and reopening before
    // fetchOpenChanged is still reported.
    if (Value != Open) OpenChanged = true;
    Open = Value;
    return Open;
}

bool CTextBufferPrivateChatChannel::fetchOpenChanged() {
    const bool Was = OpenChanged;
    OpenChanged = false;
    return Was;
}

bool CTextBufferPrivateChatChannel::hasPrivateChannelID() const { return In(getChannelID(), 10, 9999); }

CTextBufferNPCsChannel::CTextBufferNPCsChannel() : CTextBuffer(TALK_FROM_NPC) { SendTalkMode = TALK_TO_NPC; }
