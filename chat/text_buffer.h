// A chat tab's buffer of text lines (at most 1000, oldest first) with its flags, and its four kinds: a private
// conversation, a chat channel, a private chat channel and the conversation with NPCs.
#pragma once
#include <cstdio>

#include "chat/text_line.h"

constexpr int NPC_CHANNEL_ID = 65534;

class CTextBuffer {
public:
    static constexpr int MAX_LINES = 1000;

    CTextBuffer(int TalkMode) : ReceiveTalkMode(TalkMode), SendTalkMode(TalkMode) {}
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;
    virtual ~CTextBuffer();

    virtual bool fetchChangedFlag();
    virtual bool fetchHighlightFlag();
    virtual void setHighlightFlag();
    // Returns the value now in force; only a private chat channel keeps it.
    virtual bool setOpen(bool Open);
    virtual bool isOpen() const;
    virtual bool fetchOpenChanged();
    // Takes ownership; beyond MAX_LINES the first line goes.
    virtual void appendLine(CTextLine* Line);
    virtual void addText(int TalkMode, const char* Text, std::int64_t DiffTime);
    virtual void removeLineNumber(int LineNumber);
    virtual void removeLine(CTextLine* Line);
    virtual bool isDefault() const;
    virtual bool isServerMessages() const;
    virtual bool isPermanentOrClosed() const;
    virtual bool hasPrivateChannelID() const;
    virtual bool isOwnChannel() const;
    virtual void setOwnChannel(bool Own);
    virtual void setTabShown(bool Shown);
    virtual bool isTabShown() const;
    virtual int getReceiveTalkMode() const;
    virtual int getSendTalkMode() const;
    virtual const char* getAddressee() const;
    virtual int getChannelID() const;

    void clear();
    // The Number-th line from the first becomes the cursor; null in an empty buffer.
    CTextLine* seekLine(int Number);
    CTextLine* nextLine();
    void writeToFile(std::FILE* File);

    int getLineCount() const { return LineCount; }
    CTextLine* getFirstLine() const { return FirstLine; }
    bool ShowServerMessages = false;
    bool LayoutValid = true;
    bool LinesChanged = true;

protected:
    int ReceiveTalkMode = 0;
    int SendTalkMode = 0;

private:
    bool Changed = true;
    bool Highlight = false;
    CTextLine* FirstLine = nullptr;
    CTextLine* LastLine = nullptr;
    CTextLine* Cursor = nullptr;
    int LineCount = 0;
    int MaxLines = MAX_LINES;
    bool TabShown = false;
    bool OwnChannel = false;
};

class CTextBufferAddressee : public CTextBuffer {
public:
    CTextBufferAddressee(int TalkMode, const char* Addressee);
    const char* getAddressee() const override { return Addressee; }

private:
    char Addressee[30] = {};
};

class CTextBufferChannel : public CTextBuffer {
public:
    CTextBufferChannel(int TalkMode, int ChannelID);
    int getChannelID() const override { return ChannelID; }

private:
    int ChannelID = -1;
};

class CTextBufferPrivateChatChannel : public CTextBufferChannel {
public:
    using CTextBufferChannel::CTextBufferChannel;
    bool setOpen(bool Open) override;
    bool isOpen() const override { return Open; }
    bool fetchOpenChanged() override;
    bool isPermanentOrClosed() const override { return !Open; }
    bool hasPrivateChannelID() const override;

private:
    bool Open = true;
    bool OpenChanged = false;
};

class CTextBufferNPCsChannel : public CTextBuffer {
public:
    CTextBufferNPCsChannel();
    int getChannelID() const override { return NPC_CHANNEL_ID; }
};
