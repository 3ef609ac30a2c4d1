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

// The internal message types. Owned data was allocated by the poster for the message (texts with new[], records
// with new) and is freed with it; taken data is handed to the game step, which zeroes the word it took.
enum EMessageType : int {
    MESSAGE_BOX = 1,            // Data1 caption (static), Data2 text (owned)
    FORMATTED_MESSAGE_BOX = 2,  // Data1 caption (static), Data2 mark-up text (owned)
    WAIT_CHARACTER_LIST = 3,
    WAIT_GAME_WORLD = 4,
    CONNECTION_TROUBLE = 5,
    LOGIN_WAIT = 6,  // Data1 TWaitingListRecord (owned)
    CONFIRM_EXIT = 7,
    EXIT_CHOICE = 8,
    ENTER_GAME = 9,
    CHARACTER_LIST_WAIT = 10,  // Data1 value for the dialog
    SELECT_CHARACTER = 11,     // Data1 time-out in seconds
    DEATH = 12,                // Data1 death kind, Data2 value for the dialog
    LINK_COPY_WARNING = 13,
    ACCOUNT_DATA_WARNING = 14,
    MOVE_OBJECTS = 15,
    SHOW_TEXT = 16,      // Data1 TTextRequest (owned)
    EDIT_LIST = 17,      // Data1 TListRequest (owned)
    SELECT_OUTFIT = 18,  // Data1 outfit record (owned)
    OPEN_PREMIUM_PANEL = 19,
    PREMIUM_HIGHLIGHT = 20,
    REPORTING = 21,        // Data1 TFieldPosition, Data2 TReportMessageData (both the handler's)
    NEW_CHANNEL = 22,      // Data1 channel list (owned), Data2 second list (owned, may be 0)
    CHANNEL_INVITE = 23,   // Data1 channel id
    CHANNEL_EXCLUDE = 24,  // Data1 channel id
    IGNORE_LIST = 25,
    ADD_BUDDY = 26,
    EDIT_BUDDY = 27,          // Data1 character id
    BUDDY_NAME_ADDED = 28,    // Data1 character name (owned)
    BUDDY_NAME_REMOVED = 29,  // Data1 character name (owned)
    QUEST_LOG = 30,
    QUEST_LINE = 31,
    INFO = 32,
    NEW_MARK = 33,   // Data1 TFieldPosition (taken)
    EDIT_MARK = 34,  // Data1 TFieldPosition (taken), Data2 TAutomapMarkRecord (taken)
    HELP = 35,
    TUTORIAL_HINTS = 36,
    OPTIONS = 37,
    GRAPHICS_OPTIONS = 38,
    ADVANCED_GRAPHICS_OPTIONS = 39,
    CONSOLE_OPTIONS = 40,
    HOTKEY_OPTIONS = 41,  // Data1 object type, Data2 object data
    CLONE_HOTKEY_PRESET = 42,  // Data1 name of the preset to copy (owned)
    WARNING = 43,              // Data1 name of the preset to remove (owned)
    GENERAL_OPTIONS = 44,
    MESSAGE_OF_THE_DAY = 45,
    SURVEY_INVITATION = 46,  // Data1 TSurveyInvitation (owned)
    CONFIRM_EXPORT = 47,
    EXPORT_DATA = 48,
    EXPORT_SUCCESSFUL = 49,
    UPDATING = 50,  // Data1 file type
    ERROR_REPORT = 51,
    START_USE_WITH = 52,
    START_TRADE_WITH = 53,
    START_HELP_LENS = 54,
    DELIVER_STORED_MESSAGES = 55,
    OPEN_PRIVATE_CONVERSATION = 56,  // Data2 partner name (owned)
    OPEN_CHANNEL = 57,               // Data2 channel record (owned)
    OPEN_OWN_CHANNEL = 58,           // Data2 channel record (owned)
    OPEN_NPC_CHANNEL = 59,
    SHOW_NPC_CHANNEL = 60,  // Data1 NPC text buffer or 0 (taken; closed when cleared)
    SELECT_DEFAULT_TAB = 61,
    SELECT_SERVER_MESSAGES_TAB = 62,
    EDIT_GUILD_MESSAGE = 63,  // Data1 text (owned), Data2 maximum length
    NPC_OFFER = 64,           // Data1 header value, Data2 ware list (taken; owned when cleared)
    PLAYER_GOODS = 65,        // Data1 money record (owned), Data2 goods list (taken; owned when cleared)
    REFRESH_NPC_TRADE = 66,
    CLOSE_NPC_TRADE = 67,
    NPC_TRADE_CLOSED = 68,
    TUTORIAL_HINT = 69,          // Data1 hint id
    REPORT_RULE_VIOLATION = 70,  // Data1 wizard step, Data2 report contexts (taken; owned when cleared)
    MARKET_OFFERS = 71,
    MY_OFFERS = 72,
    SERVER_MODAL_DIALOG = 73,      // Data1 server dialog record (taken; owned when cleared)
    SERVER_MODAL_DIALOG_END = 74,  // Data1 the last byte of the server's dialog message
    STORE = 75,
    TOKEN_REQUEST = 76,  // Data1 message type that cancelling removes from the front
    INSTALL = 77,        // Data1 flag
    PLEASE_WAIT = 78,
    OBJECT_CONTEXT_MENU = 79,
    ATTACK_CONTEXT_MENU = 80,     // Data1 creature id
    BUDDYLIST_CONTEXT_MENU = 81,  // Data1 buddy id
    CONSOLE_CONTEXT_MENU = 82,    // Data1 line number under the pointer
    CONSOLE_TAB_CONTEXT_MENU = 83,
    EDIT_CONTEXT_MENU = 84,        // Data1 the edit field's number
    AUTOMAP_CONTEXT_MENU = 85,     // Data1 TAutomapMenuData (taken; owned when cleared)
    SKILLS_CONTEXT_MENU = 86,      // Data1 the skills window's content-window number
    WARES_LIST_CONTEXT_MENU = 87,  // Data1 non-zero for the buy list
    CONNECT_LOGIN_SERVICE = 88,
    CONNECT_GAME_SERVER = 89,
    RELOGIN = 90,
    WAIT_FOR_OFFLINE = 91,
    INSTALL_OBJECT_TYPE_FILE = 92,
    INSTALL_SPRITE_FILE = 93,
    INSTALL_PICTURE_FILE = 94,
    LOAD_OBJECT_TYPES = 95,
    LOAD_SPRITES = 96,
    LOAD_PICTURES = 97,
    SHUTDOWN_FOR_PATCH = 98,
    START_PATCHER = 99,
    QUIT = 100,
    OPEN_URL = 101,  // Data1 address text (owned; the handler takes it)
    LAST_MESSAGE_TYPE = OPEN_URL,
};

class CMessageQueue {
public:
    struct TMessageData {
        int Type = 0;
        TDataWord Data1;
        TDataWord Data2;

        // Zeroes the words whose data the game step took over when it acted on the message.
        void releaseData();
        // Frees what the message still owns, by its type; a zero word is skipped.
        void freeData();
    };
    using TFilter = std::function<bool(const TMessageData&)>;

    CMessageQueue() = default;
    CMessageQueue(const CMessageQueue&) = delete;
    CMessageQueue& operator=(const CMessageQueue&) = delete;
    virtual ~CMessageQueue() { clear(); }

    void post(int Type, TDataWord Data1, TDataWord Data2);
    void postFront(int Type, TDataWord Data1, TDataWord Data2);
    // In front of the first message the filter accepts, or at the end when it accepts none.
    void insert(const TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2);
    bool has(const TFilter& Filter) const;
    const TMessageData& peek() const;
    // Removes the first message; what it owns belongs to the caller, who ends with releaseData and freeData.
    TMessageData pop();
    // Frees every message with all it owns.
    void clear();
    int size() const { return static_cast<int>(m_Queue.size()); }

private:
    std::deque<TMessageData> m_Queue;
};

CMessageQueue& GetControlMessageQueue();

void PostControlMessage(int Type, TDataWord Data1, TDataWord Data2);
void PostControlMessageFront(int Type, TDataWord Data1, TDataWord Data2);
void InsertControlMessage(const CMessageQueue::TFilter& Filter, int Type, TDataWord Data1, TDataWord Data2);
bool HasControlMessage(const CMessageQueue::TFilter& Filter);
const CMessageQueue::TMessageData& PeekControlMessage();
