/*
 * Checks the fixed texts returned for connection states, and the order, the empty-queue check and
 * the text ownership of the control message queue.
 */
#include "appstate/message_queue.h"
#include "net/connection_state.h"
#include "tests/support/support.h"

TEST(GetConnectionStateName, EnumeratorNamesAndTheStateWithout) {
    // DEAD_PENDING is a named state, yet it gets the same fallback text as the bare numbers 12 and
    // -1.
    struct {
        int State;
        const char* Name;
    } Cases[] = {
        {OFFLINE, "OFFLINE"},
        {CONNECTING_ADMIN, "CONNECTING_ADMIN"},
        {CONNECTED_PENDING, "CONNECTED_PENDING"},
        {DEAD_PENDING, "Invalid connection state."},
        {GAME_RUNNING, "GAME_RUNNING"},
        {12, "Invalid connection state."},
        {-1, "Invalid connection state."},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.State);
        EXPECT_STREQ(GetConnectionStateName(Case.State), Case.Name);
    }
}

TEST(CMessageQueue, OrderFrontInsertionAndOwnedTexts) {
    CMessageQueue Queue;
    Queue.post(3, 0, 0);
    Queue.post(11, 300, 0);
    Queue.postFront(4, 0, 0);
    // Goes in before the message the predicate matches: 4, 3, 11 becomes 4, 3, 89, 11.
    Queue.insert([](const CMessageQueue::TMessageData& Message) { return Message.Type == 11; }, 89, 0, 0);
    // Nothing has type 99, so 90 lands at the end.
    Queue.insert([](const CMessageQueue::TMessageData& Message) { return Message.Type == 99; }, 90, 0, 0);
    std::vector<int> Types;
    while (Queue.size() > 0) Types.push_back(Queue.pop().Type);
    EXPECT_EQ(Types, (std::vector<int>{4, 3, 89, 11, 90}));
    // The loop above emptied the queue, and peeking then fails the assertion.
    EXPECT_FAILS_WITH(Queue.peek(), "m_Queue.empty() == false");

    // A cleared queue frees the texts its messages own; the sanitizer build would see a leak otherwise.
    auto Text = std::make_unique<char[]>(8);
    // After release() only the queue can free the buffer.
    Queue.post(MESSAGE_BOX, "Connection failed", Text.release());
    EXPECT_TRUE(Queue.has([](const CMessageQueue::TMessageData& Message) { return Message.Type == MESSAGE_BOX; }));
    Queue.clear();
    EXPECT_EQ(Queue.size(), 0);
}
