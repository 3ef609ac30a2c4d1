/*
 * Holds messages in a deque and decides, by message type, who frees the memory behind their two
 * data words. A posted word is a bare number or pointer, so the tables here are what tell an owned
 * pointer from a plain value. A handled message goes through pop, then releaseData for what the
 * handler took over, then freeData for the rest; messages still waiting when the queue is cleared
 * go straight to freeData. The free functions at the end apply the same operations to one shared
 * queue.
 */
#include "appstate/message_queue.h"

#include <algorithm>

#include "appstate/message_records.h"
#include "appstate/report_context.h"
#include "foundation/error.h"

namespace {
using TFreeWord = void (*)(TDataWord Word);

void FreeText(TDataWord Word) { delete[] Word.pointer<char>(); }
void FreeNumbers(TDataWord Word) { delete[] Word.pointer<int>(); }

// The word keeps only an address, so TRecord must match the pointer type that was posted. A record
// derived from TOwnedRecord has to be converted to TOwnedRecord* before posting, as no base
// adjustment can happen here.
template <typename TRecord>
void FreeRecord(TDataWord Word) {
    delete Word.pointer<TRecord>();
}

// For arrays from new[]; a single record must use FreeRecord, because delete and delete[] are not
// interchangeable.
template <typename TRecord>
void FreeRecords(TDataWord Word) {
    delete[] Word.pointer<TRecord>();
}

// What a message of each type owns in its two words. Types that own nothing have no row; the records of types
// that nothing posts yet get their row with the record.
struct TOwnedData {
    int Type;
    TFreeWord FreeData1;
    TFreeWord FreeData2;
};

// A null function marks a word that is not freed. MESSAGE_BOX, for example, frees its text in
// Data2 but leaves the static caption in Data1 alone.
constexpr TOwnedData OWNED_DATA[] = {
    {MESSAGE_BOX, nullptr, FreeText},
    {FORMATTED_MESSAGE_BOX, nullptr, FreeText},
    {LOGIN_WAIT, FreeRecord<TWaitingListRecord>, nullptr},
    {SHOW_TEXT, FreeRecord<TTextRequest>, nullptr},
    {EDIT_LIST, FreeRecord<TListRequest>, nullptr},
    {BUDDY_NAME_ADDED, FreeText, nullptr},
    {BUDDY_NAME_REMOVED, FreeText, nullptr},
    {SURVEY_INVITATION, FreeRecord<TSurveyInvitation>, nullptr},
    {NEW_CHANNEL, FreeNumbers, FreeText},
    {OPEN_PRIVATE_CONVERSATION, nullptr, FreeText},
    {OPEN_CHANNEL, nullptr, FreeRecord<TChannelInfo>},
    {OPEN_OWN_CHANNEL, nullptr, FreeRecord<TChannelInfo>},
    {EDIT_GUILD_MESSAGE, FreeText, nullptr},
    {SERVER_MODAL_DIALOG, FreeRecord<TServerDialogRecord>, nullptr},
    {AUTOMAP_CONTEXT_MENU, FreeRecord<TOwnedRecord>, nullptr},
    {REPORTING, FreeRecord<TFieldPosition>, FreeRecord<TReportMessageData>},
    {NEW_MARK, FreeRecord<TFieldPosition>, nullptr},
    {EDIT_MARK, FreeRecord<TFieldPosition>, FreeRecord<TOwnedRecord>},
    {OPEN_URL, FreeText, nullptr},
    {CLONE_HOTKEY_PRESET, FreeText, nullptr},
    {WARNING, FreeText, nullptr},
    {SELECT_OUTFIT, FreeRecord<TOutfitChoice>, nullptr},
    {NPC_OFFER, nullptr, FreeRecords<TNPCTradeWare>},
    {PLAYER_GOODS, FreeRecord<TPlayerGoodsSummary>, FreeRecords<TNPCTradeGood>},
    {REPORT_RULE_VIOLATION, nullptr, FreeRecord<TReportContext>},
};

// The words that the game step takes over when it handles a message of the type.
constexpr int TAKES_DATA1[] = {
    NEW_MARK, EDIT_MARK, SHOW_NPC_CHANNEL, SERVER_MODAL_DIALOG, SERVER_MODAL_DIALOG_END, AUTOMAP_CONTEXT_MENU,
    OPEN_URL};
// PLAYER_GOODS stands only in this list: after handling, its goods array stays with the game step
// while freeData still deletes the summary in Data1.
constexpr int TAKES_DATA2[] = {EDIT_MARK, NPC_OFFER, PLAYER_GOODS, REPORT_RULE_VIOLATION};

template <std::size_t N>
bool Contains(const int (&Types)[N], int Type) {
    return std::find(std::begin(Types), std::end(Types), Type) != std::end(Types);
}

const TOwnedData* FindOwnedData(int Type) {
    for (const TOwnedData& Entry : OWNED_DATA)
        if (Entry.Type == Type) return &Entry;
    return nullptr;
}

}  // namespace

// TextBuffer is borrowed: deleting the record, as the queue does for an unhandled message, leaves
// the buffer alive.
TChannelInfo::TChannelInfo(int ChannelID, const std::string& ChannelName, CTextBuffer* TextBuffer)
    : ChannelID(ChannelID), ChannelName(ChannelName), TextBuffer(TextBuffer) {
    CHECK_AS(TextBuffer != nullptr, "TextBuffer != nullptr");
    CHECK_AS(ChannelName.size() > 0, "ChannelName.size() > 0");
}

const std::string& TChannelInfo::getParticipant(int Index) const {
    // The signed size gives an empty list the upper bound -1 instead of a wrapped unsigned value.
    const int Size = static_cast<int>(m_Participants.size());
    CHECK_AS(In(Index, 0, Size - 1), "In(Index, 0, m_Participants.size() - 1)", Index, Size);
    return m_Participants[Index];
}

namespace {
std::string WordText(TDataWord Word) {
    return Word.number() == 0 ? std::string("NULL") : std::to_string(Word.number());
}
}  // namespace

// Must run before freeData, which skips zero words; otherwise data the game step now holds would
// be deleted. Clearing the queue leaves this step out, so data nobody took is freed too.
void CMessageQueue::TMessageData::releaseData() {
    if (Contains(TAKES_DATA1, Type)) Data1 = 0;
    if (Contains(TAKES_DATA2, Type)) Data2 = 0;
}

void CMessageQueue::TMessageData::freeData() {
    const TOwnedData* Owned = FindOwnedData(Type);
    if (Owned == nullptr) return;
    try {
        if (Owned->FreeData1 != nullptr && Data1.number() != 0) Owned->FreeData1(Data1);
        if (Owned->FreeData2 != nullptr && Data2.number() != 0) Owned->FreeData2(Data2);
        // Freed words become zero, so a second call does nothing. Other words keep their value,
        // such as the maximum length in Data2 of EDIT_GUILD_MESSAGE.
        Data1 = Owned->FreeData1 != nullptr ? TDataWord() : Data1;
        Data2 = Owned->FreeData2 != nullptr ? TDataWord() : Data2;
    } catch (const std::exception& Failure) {
        THROW_ERROR("failed to clear messages (Type: " + std::to_string(Type) + " Data1: " + WordText(Data1) +
                        " Data2: " + WordText(Data2) + ")",
                    Failure.what());
    }
}

void CMessageQueue::post(int Type, TDataWord Data1, TDataWord Data2) { m_Queue.push_back({Type, Data1, Data2}); }

void CMessageQueue::postFront(int Type, TDataWord Data1, TDataWord Data2) { m_Queue.push_front({Type, Data1, Data2}); }

void CMessageQueue::insert(const TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2) {
    const auto Before = std::find_if(m_Queue.begin(), m_Queue.end(), Filter);
    m_Queue.insert(Before, {Type, Data1, Data2});
}

bool CMessageQueue::has(const TFilter& Filter) const { return std::any_of(m_Queue.begin(), m_Queue.end(), Filter); }

// The reference points into the deque: it ends when that message is popped, and an insert in the
// middle may invalidate it as well.
const CMessageQueue::TMessageData& CMessageQueue::peek() const try {
    CHECK(m_Queue.empty() == false);
    return m_Queue.front();
}
PASS_ON()

CMessageQueue::TMessageData CMessageQueue::pop() try {
    CHECK(m_Queue.empty() == false);
    // Copied first, since pop_front destroys the element. The copy shares the same pointers, and
    // as messages have no destructor, nothing is freed here.
    TMessageData First = m_Queue.front();
    m_Queue.pop_front();
    return First;
}
PASS_ON()

void CMessageQueue::clear() {
    while (!m_Queue.empty()) {
        TMessageData First = m_Queue.front();
        // Taken out before freeing, so a message whose freeing throws is not met again by a later
        // clear.
        m_Queue.pop_front();
        First.freeData();
    }
}

// Built on the first call and destroyed at normal program exit, when its destructor frees the
// messages still waiting.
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
