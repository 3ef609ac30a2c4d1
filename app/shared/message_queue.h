// The internal message queue: numbered messages with two data words that the game step takes in order.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

// One data word of an internal message: a number, or a pointer whose ownership the message type decides.
class TDataWord {
public:
    constexpr TDataWord(std::intptr_t Number = 0) : Value(Number) {}
    template <typename T>
    TDataWord(T* Pointer) : Value(reinterpret_cast<std::intptr_t>(Pointer)) {}
    std::intptr_t number() const { return Value; }
    template <typename T>
    T* pointer() const {
        return reinterpret_cast<T*>(Value);
    }
    friend bool operator==(TDataWord, TDataWord) = default;

private:
    std::intptr_t Value = 0;
};

// Message types posted by the network layer; the control layer's handling of each lives with the game step.
enum EControlMessage : int {
    MESSAGE_BOX = 1,  // Data1 caption (not owned), Data2 text (owned, new[])
    WAIT_CHARACTER_LIST = 3,
    WAIT_GAME_WORLD = 4,
    CONNECTION_LOST_NOTICE = 5,
    WAITING_LIST = 6,  // Data1 TWaitingListRecord (owned)
    ENTER_GAME = 9,
    SELECT_CHARACTER = 11,  // Data1 time-out in seconds
    DEATH = 12,             // Data1 dialog kind, Data2 penalty factor
    EDIT_TEXT = 16,         // Data1 TTextRequest (owned)
    EDIT_LIST = 17,         // Data1 TListRequest (owned)
    MESSAGE_OF_THE_DAY = 45,
    SURVEY_INVITATION = 46,          // Data1 TSurveyInvitation (owned)
    UPDATING = 50,                   // Data1 file type
    OPEN_PRIVATE_CONVERSATION = 56,  // Data2 partner name (owned, new[])
    EDIT_GUILD_MESSAGE = 63,         // Data1 text (owned, new[]), Data2 maximum length
    TOKEN_REQUEST = 76,              // Data1 message type that cancelling removes from the front
    CLIENT_UPDATE = 77,
    EDIT_CONTEXT_MENU = 84,  // Data1 the edit field (not owned)
    CONNECT_LOGIN_SERVICE = 88,
    CONNECT_GAME_SERVER = 89,
    RELOGIN = 90,
    WAIT_UNTIL_OFFLINE = 91,
    INSTALL_OBJECT_TYPES = 92,
    INSTALL_SPRITES = 93,
    INSTALL_PICTURES = 94,
    RELOAD_OBJECT_TYPES = 95,
    RELOAD_SPRITES = 96,
    RELOAD_PICTURES = 97,
    SHUTDOWN_FOR_PATCH = 98,
    START_PATCHER = 99,
};

class CMessageQueue {
public:
    struct TMessageData {
        int Type = 0;
        TDataWord Data1;
        TDataWord Data2;
    };
    using TFilter = std::function<bool(const TMessageData&)>;

    CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;
    ~CMessageQueue() { clear(); }

    void post(int Type, TDataWord Data1, TDataWord Data2);
    void postFront(int Type, TDataWord Data1, TDataWord Data2);
    // In front of the first message the filter accepts, or at the end when it accepts none.
    void insert(const TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2);
    bool has(const TFilter& Filter) const;
    const TMessageData& peek() const;
    // Removes the first message; its data belongs to the caller until it hands it to releaseData.
    TMessageData take();
    void clear();
    int size() const { return static_cast<int>(m_Queue.size()); }

    // Frees what a handled message owns, by its type.
    static void releaseData(const TMessageData& Message);

private:
    std::deque<TMessageData> m_Queue;
};

CMessageQueue& GetControlMessageQueue();

void PostControlMessage(int Type, TDataWord Data1, TDataWord Data2);
void PostControlMessageFront(int Type, TDataWord Data1, TDataWord Data2);
void InsertControlMessage(const CMessageQueue::TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2);
bool HasControlMessage(const CMessageQueue::TFilter& Filter);
const CMessageQueue::TMessageData& PeekControlMessage();
