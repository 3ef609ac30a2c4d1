#include "chat/talk.h"

#include <memory>

#include "chat/text_buffer.h"
#include "foundation/error.h"

bool TextBuffersChanged = false;

namespace {
std::unique_ptr<CTextBuffer> ServerMessagesTextBuffer;
}  // namespace

void InitTalk() { ServerMessagesTextBuffer = std::make_unique<CTextBuffer>(); }

void ExitTalk() { ServerMessagesTextBuffer.reset(); }

CTextBuffer* GetServerMessagesTextBuffer() { return ServerMessagesTextBuffer.get(); }

void AddTalkToTextBuffer(CTextBuffer* TargetBuffer, std::uint32_t StatementID, const char* Text, int TalkMode,
                         const char* Speaker, int SpeakerLevel) try {
    CHECK_AS(TargetBuffer != nullptr, "TargetBuffer!=NULL");
    auto Line = Speaker == nullptr ? std::make_unique<CTextLine>(StatementID, TalkMode, Text, 0)
                                   : std::make_unique<CTextLine>(StatementID, TalkMode, Speaker, SpeakerLevel, Text);
    TargetBuffer->appendLine(Line.release());
    TextBuffersChanged = true;
}
PASS_ON(StatementID, TalkMode)
