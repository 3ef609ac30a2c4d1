/*
 * Queues typed messages with two raw data words each and knows, by message type, which words own
 * heap memory. Posting and inserting copy just the words, so ownership of a pointer moves into the
 * queue with them. Taking a message passes that ownership to the caller, who ends it with
 * releaseData; clear does the same for whatever is still queued. The free functions at the end
 * forward to one process-wide queue.
 */
#include "app/shared/message_queue.h"

#include <algorithm>

#include "app/shared/message_records.h"
#include "foundation/error.h"

namespace {
// Types whose Data1 or Data2 is a text allocated with new[] by the poster.
constexpr int TEXT_IN_DATA1[] = {EDIT_GUILD_MESSAGE};
// MESSAGE_BOX belongs in this list alone: its caption in Data1 is not owned and must not reach
// delete[].
constexpr int TEXT_IN_DATA2[] = {MESSAGE_BOX, OPEN_PRIVATE_CONVERSATION};

template <std::size_t N>
bool Contains(const int (&Types)[N], int Type) {
    return std::find(std::begin(Types), std::end(Types), Type) != std::end(Types);
}
}  // namespace

void CMessageQueue::post(int Type, TDataWord Data1, TDataWord Data2) { m_Queue.push_back({Type, Data1, Data2}); }

void CMessageQueue::postFront(int Type, TDataWord Data1, TDataWord Data2) { m_Queue.push_front({Type, Data1, Data2}); }

void CMessageQueue::insert(const TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2) {
    // Without a match this is end(), so the insert appends. With types 3, 9 queued and a filter
    // for 9, the order becomes 3, new, 9.
    const auto Before = std::find_if(m_Queue.begin(), m_Queue.end(), Filter);
    m_Queue.insert(Before, {Type, Data1, Data2});
}

bool CMessageQueue::has(const TFilter& Filter) const { return std::any_of(m_Queue.begin(), m_Queue.end(), Filter); }

const CMessageQueue::TMessageData& CMessageQueue::peek() const try {
    CHECK(m_Queue.empty() == false);
    // The reference points into the deque, so it must not be used once the message is taken or the
    // queue cleared.
    return m_Queue.front();
}
PASS_ON()

CMessageQueue::TMessageData CMessageQueue::take() try {
    CHECK(m_Queue.empty() == false);
    TMessageData First = m_Queue.front();
    m_Queue.pop_front();
    return First;
}
PASS_ON()

void CMessageQueue::clear() {
    // The data words have no destructor that frees anything, so owned data has to go before the
    // elements do.
    for (const auto& Message : m_Queue) releaseData(Message);
    m_Queue.clear();
}

// Call it once per message: the words are not reset, so a second call would delete the same
// pointers again. Types not named here free nothing.
void CMessageQueue::releaseData(const TMessageData& Message) {
    if (Contains(TEXT_IN_DATA1, Message.Type)) delete[] Message.Data1.pointer<char>();
    if (Contains(TEXT_IN_DATA2, Message.Type)) delete[] Message.Data2.pointer<char>();
    // A data word carries no type, so the type named here must match what the poster allocated.
    if (Message.Type == WAITING_LIST) delete Message.Data1.pointer<TWaitingListRecord>();
    if (Message.Type == EDIT_TEXT) delete Message.Data1.pointer<TTextRequest>();
    if (Message.Type == EDIT_LIST) delete Message.Data1.pointer<TListRequest>();
    if (Message.Type == SURVEY_INVITATION) delete Message.Data1.pointer<TSurveyInvitation>();
}

CMessageQueue& GetControlMessageQueue() {
    static CMessageQueue Queue;
    return Queue;
}

void PostControlMessage(int Type, TDataWord Data1, TDataWord Data2) {
    GetControlMessageQueue().post(Type, Data1, Data2);
}

void PostControlMessageFront(int Type, TDataWord Data1, TDataWord Data2) {
    GetControlMessageQueue().postFront(Type, Data1, Data2);
}

void InsertControlMessage(const CMessageQueue::TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2) {
    GetControlMessageQueue().insert(Filter, Type, Data1, Data2);
}

bool HasControlMessage(const CMessageQueue::TFilter& Filter) { return GetControlMessageQueue().has(Filter); }

const CMessageQueue::TMessageData& PeekControlMessage() { return GetControlMessageQueue().peek(); }
