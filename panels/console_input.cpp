// The console's typing: the key handler, the talk input that turns the input line into a talk message, the F-key
// hotkeys and the input history.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "app/status.h"
#include "appstate/message_queue.h"
#include "chat/hotkeys.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/edit.h"
#include "gui/rotate_button.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/keep_alive.h"
#include "panels/console_text_window.h"
#include "panels/console_window.h"
#include "panels/text_window.h"
#include "platform/key_codes.h"
#include "world/creature.h"
#include "world/inventory.h"
#include "world/names.h"
#include "world/object.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
enum : int { CONSOLE_INPUT_EVENT_NEXT_TAB = 212, CONSOLE_INPUT_EVENT_PREVIOUS_TAB = 213 };

constexpr int NO_CHANNEL = -1;
constexpr int ANYWHERE_X = 0xFFFF;  // a hotkey's object: wherever the player carries one
constexpr int USE_WITH_FLAG = 7;    // object-type flag: the object is used on something

constexpr const char* UNKNOWN_HOTKEY_OBJECT = "The object of this hotkey is unknown.";

// How long a held key waits before the hotkey fires again, in milliseconds.
constexpr std::int64_t AUTOSEND_REPEAT_WAIT = 1000;
constexpr std::int64_t OBJECT_REPEAT_WAIT = 100;
constexpr std::int64_t USE_WITH_REPEAT_WAIT = 500;

bool IsBlank(char Character) { return IsSpace(Character); }

int CommandTalkMode(char Letter, int TalkMode) {
    switch (Letter) {
        case 'S':
            return TALK_SAY;
        case 'W':
            return TALK_WHISPER;
        case 'Y':
            return TALK_YELL;
        case 'B':
            return TALK_GAMEMASTER_BROADCAST;
        case 'C':
            return TALK_GAMEMASTER_CHANNELCALL;
        case 'I':
        case 'X':
            return 0;
        default:
            return TalkMode;
    }
}

// Whether a hotkey fired by a held key comes too soon after its last firing.
bool TooSoon(int Number, std::int64_t Wait) {
    // A fresh press always passes; only the repeats of a held key have to wait. With a last use at
    // 5000 and a wait of 500, a repeat at 5400 is dropped and one at 5500 fires.
    return IsKeyRepeated() && GetMilliseconds() - GetHotkeyUseTime(Number) < Wait;
}
}  // namespace

// The line is looked at as a whole for the account's password before anything else happens, prefix and addressee
// included: such a line is neither sent, echoed, kept in the history nor left in memory.
void CConsoleWindow::sendInput() try {
    if (TAccountManager::getInstance().passwordOccursIn(Input->getText())) {
        Input->wipe();
        PostControlMessage(ACCOUNT_DATA_WARNING, 0, 0);
        return;
    }
    CTextBuffer* Buffer = getCurrentTextBuffer();
    int TalkMode = 0;
    int ChannelID = NO_CHANNEL;
    const char* Addressee = nullptr;
    const char* TalkText = nullptr;
    char CommandChar = 0;
    // Only an open buffer that is not permanent brings its own mode, channel and addressee. A line
    // typed in any other tab goes out as local talk, with no channel.
    if (!Buffer->isPermanentOrClosed() && Buffer->isOpen()) {
        TalkMode = Buffer->getSendTalkMode();
        ChannelID = Buffer->getChannelID();
        Addressee = Buffer->getAddressee();
    } else {
        // The chosen mode holds for one line: it is read before the button and LocalTalkMode go
        // back to their start.
        TalkMode = LocalTalkMode;
        TalkModeButton->reset();
        LocalTalkMode = TALK_SAY;
    }
    // The history takes the line before the parsing, which writes a terminator into the same text:
    // "*Ann* hi" would otherwise be kept as "*Ann".
    if (Input->getText()[0] != 0) addToHistory();
    parseMessageSeparators(TalkText, Addressee, TalkMode, CommandChar);
    // The "#c" command can be typed in any tab, but its talk needs a real channel number. Clearing
    // TalkText stops the sending, while the line is still emptied further down.
    if ((ChannelID == NO_CHANNEL || ChannelID == NPC_CHANNEL_ID) && TalkMode == TALK_GAMEMASTER_CHANNELCALL) {
        SetStatusMessage("This is not a chat channel.");
        TalkText = nullptr;
    }
    int OwnChannel = NO_CHANNEL;
    // For "#i" and "#x" the rest of the line is the character's name. Without an own channel
    // nothing is sent, and as their talk mode is 0 the name is not spoken aloud either.
    if (TalkText != nullptr && TalkText[0] != 0 && GetOwnPrivateChannel(&OwnChannel) && OwnChannel >= 0) {
        if (CommandChar == 'I') SendInviteToChannel(TalkText, OwnChannel);
        if (CommandChar == 'X') SendExcludeFromChannel(TalkText, OwnChannel);
    }
    if (TalkText != nullptr) {
        switch (TalkMode) {
            case 0:
                break;
            case TALK_SAY:
            case TALK_WHISPER:
            case TALK_YELL:
            case TALK_GAMEMASTER_BROADCAST:
                SendTalk(TalkMode, TalkText);
                break;
            case TALK_TO_NPC: {
                const std::string OwnName = GetOwnCharacterName();
                AddOwnTalk(OwnName.c_str(), PlayerLevel, TalkText, TALK_TO_NPC, nullptr, ChannelID);
                SendTalk(TALK_TO_NPC, TalkText);
                break;
            }
            case TALK_PRIVATE_MESSAGE:
            case TALK_GAMEMASTER_MESSAGE: {
                // A prefix with a missing or empty name leaves TalkText null and does not get
                // here. So the addressee comes from a complete prefix or from the tab, whose
                // private mode must bring one.
                CHECK_AS(Addressee != nullptr, "Addressee!=NULL");
                const std::string OwnName = GetOwnCharacterName();
                AddOwnTalk(OwnName.c_str(), PlayerLevel, TalkText, TalkMode, Addressee, ChannelID);
                // A message to the player's own name, in whatever case it is typed, is shown but
                // not sent.
                if (CompareNoCase(Addressee, OwnName.c_str(), -1) != 0) SendPrivateTalk(TalkMode, Addressee, TalkText);
                break;
            }
            case TALK_CHANNEL_CALL:
            case TALK_CHANNEL_MESSAGE:
            case TALK_GAMEMASTER_CHANNELCALL:
                CHECK_AS(ChannelID != NO_CHANNEL, "ChannelID!=-1");
                SendChannelTalk(TalkMode, ChannelID, TalkText);
                break;
            default:
                THROW_ERROR("unknown talk mode", "TalkMode", TalkMode);
        }
    }
    // The addressee may lie in the line's own room, which the next steps overwrite.
    char NextLine[CHARACTER_NAME_LENGTH + 3] = {};
    const char* BufferAddressee = Buffer->getAddressee();
    // After a private message to somebody other than the tab's partner the line starts again with
    // the same prefix: "*Ann* hi" leaves "*Ann* ". In Ann's own tab, or after a prefix without a
    // usable name, it stays empty. The three extra places in NextLine hold the two asterisks and
    // the blank; the terminator is already counted in the name's length.
    if (TalkMode == TALK_PRIVATE_MESSAGE && Addressee != nullptr &&
        (BufferAddressee == nullptr || CompareNoCase(BufferAddressee, Addressee, -1) != 0)) {
        char Name[CHARACTER_NAME_LENGTH];
        FormatBounded(Name, sizeof(Name), "%s", Addressee);
        FormatBounded(NextLine, sizeof(NextLine), "*%s* ", Name);
    }
    Input->clear();
    if (NextLine[0] != 0) Input->setText(NextLine);
}
PASS_ON()

void CConsoleWindow::parseMessageSeparators(const char*& TalkText, const char*& Addressee, int& TalkMode,
                                            char& CommandChar) try {
    // Works in place: TalkText and an addressee from a prefix point into this text and hold only
    // until the line changes. TalkMode and Addressee keep the caller's values unless a prefix
    // replaces them.
    char* Text = Input->getTextRoom();
    CHECK_AS(Text != nullptr, "Text!=NULL");
    TalkText = nullptr;
    CommandChar = 0;
    int Position = 0;
    while (Text[Position] != 0 && IsBlank(Text[Position])) ++Position;
    // A line of blanks leaves TalkText null, which sendInput takes as nothing to send.
    if (Text[Position] == 0) return;
    if (Text[Position] == '#') {
        ++Position;
        // Only the first letter counts and the rest of the word is skipped: "#w hello" and
        // "#whisper hello" both whisper "hello". A lone "#" before a blank changes no mode.
        CommandChar = ToUpper(Text[Position]);
        while (Text[Position] != 0 && !IsBlank(Text[Position])) ++Position;
        TalkMode = CommandTalkMode(CommandChar, TalkMode);
    } else if (Text[Position] == '*' || Text[Position] == '@') {
        const char Separator = Text[Position];
        char* Name = Text + Position + 1;
        char* Closing = std::strchr(Name, Separator);
        // An unclosed or empty name sends nothing. The addressee is cleared so that sendInput does
        // not build the next line's prefix from the tab's own partner.
        if (Closing == nullptr || Closing == Name) {
            Addressee = nullptr;
            return;
        }
        *Closing = 0;
        Addressee = Name;
        // In "*Ann* hi" the closing mark is at 4, so the search for the text goes on at 5 and
        // finds "hi" at 6.
        Position = static_cast<int>(Closing - Text) + 1;
        CommandChar = Separator;
        TalkMode = Separator == '*' ? TALK_PRIVATE_MESSAGE : TALK_GAMEMASTER_MESSAGE;
    }
    CheckTextForLinks(Text + Position);
    while (Text[Position] != 0 && IsBlank(Text[Position])) ++Position;
    if (Text[Position] != 0) TalkText = Text + Position;
}
PASS_ON(TalkMode)

void CConsoleWindow::addToHistory() try {
    const char* Text = Input->getText();
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // Set back even when nothing is stored, so that the next Up starts at the newest line.
    HistoryIndex = -1;
    // The password is looked for here too, because walkHistory stores lines that have not passed
    // through sendInput.
    if (Text[0] == 0 || TAccountManager::getInstance().passwordOccursIn(Text)) return;
    const int Count = InputHistory->getLineCount();
    if (Count > 0) {
        CTextLine* Newest = InputHistory->seekLine(Count - 1);
        // Only a repeat of the newest line is left out; the same text further back is stored
        // again.
        if (Newest != nullptr && std::strcmp(Newest->getText(), Text) == 0) return;
    }
    InputHistory->appendLine(new CTextLine(0, TALK_SAY, Text, 0));  // the buffer takes it
}
PASS_ON()

void CConsoleWindow::walkHistory(int Key) {
    const int Count = InputHistory->getLineCount();
    if (Key == KEY_UP) {
        // Up stops at the oldest line, and does nothing when the history is empty.
        if (HistoryIndex >= Count - 1) return;
        ++HistoryIndex;
    } else {
        if (HistoryIndex < -1) return;
        --HistoryIndex;
    }
    if (HistoryIndex >= 0) {
        CTextLine* Line = InputHistory->seekLine(Count - HistoryIndex - 1);
        CHECK_AS(Line != nullptr, "Line!=NULL");
        Input->setText(Line->getText());
    } else if (HistoryIndex == -1) {
        Input->clear();
    } else {
        // Down on the fresh line puts away what was typed and empties the line. addToHistory sets
        // the index back to -1, so the next Up brings that text back.
        addToHistory();
        Input->clear();
    }
}

// The order matters: tab switching, then the selection keys, which return when they apply, then
// the input line, and only after it Enter, the hotkeys and the history. The Tab keys do not return
// and run through the later steps as well.
void CConsoleWindow::handleKey(int Key) try {
    if (Key == KEY_TAB) handleEvent(CONSOLE_INPUT_EVENT_NEXT_TAB);
    if (Key == (KEY_TAB | KEY_SHIFT)) handleEvent(CONSOLE_INPUT_EVENT_PREVIOUS_TAB);
    // Fetched after the tab keys, since these may change the current console.
    CGUITextWindow* Text = CurrentConsole->getTextWindow();
    CGUIComponent* Holder = nullptr;
    if (Text->hasSelection())
        Holder = Text;
    else if (Input->hasSelection())
        Holder = Input;
    if (Key == (KEY_CTRL | 'a')) {
        Text->clearSelection();
        // Both old selections are dropped first, the input's by moving its start to the cursor, so
        // that only one of the two windows holds a selection afterwards. An empty input line gives
        // the command to the conversation text.
        Input->setSelectionStart(Input->getCursor());
        if (Input->getText()[0] != 0)
            Input->handleEvent(EDITEVENT_SELECT_ALL);
        else
            Text->handleEvent(EDITEVENT_SELECT_ALL);
        return;
    }
    // A selection in the conversation comes before one in the input line. With neither, these keys
    // go on to the input line as ordinary keys.
    if (Holder != nullptr) {
        if (Key == (KEY_CTRL | KEY_INSERT) || Key == (KEY_CTRL | 'c')) {
            Holder->handleEvent(EDITEVENT_COPY);
            return;
        }
        if (Key == (KEY_SHIFT | KEY_DELETE) || Key == (KEY_CTRL | 'x')) {
            Holder->handleEvent(EDITEVENT_CUT);
            return;
        }
        if (Key == (KEY_CTRL | KEY_DELETE)) {
            Holder->handleEvent(EDITEVENT_DELETE);
            return;
        }
    }
    CHECK_AS(CurrentConsole->getTextBuffer() != nullptr, "TextBuffer!=NULL");
    Input->handleKey(Key);
    if (Key == KEY_ENTER) sendInput();
    const int Plain = Key & ~KEY_MODIFIERS;
    if (Plain >= KEY_F1 && Plain < KEY_F1 + 12) {
        // Numbers run from 0 to 35: F3 is 2, with Shift 14, with Ctrl 26. Shift wins when both are
        // held.
        int Number = Plain - KEY_F1;
        if ((Key & KEY_SHIFT) != 0)
            Number += 12;
        else if ((Key & KEY_CTRL) != 0)
            Number += 24;
        fireHotkey(Number);
    } else if (Plain == KEY_UP || Plain == KEY_DOWN) {
        walkHistory(Plain);
    }
}
PASS_ON(Key)

void CConsoleWindow::fireHotkey(int Number) {
    // Read before the try block because the handler at its end reports the object's type and data.
    const THotkey Hotkey = GetHotkey(GetActiveHotkeyPreset(), Number);
    try {
        // A reference, so the assignments below record the use for TooSoon. They follow the
        // action, so a repeat that was dropped does not push the wait further out.
        std::int64_t& UseTime = GetHotkeyUseTime(Number);
        if (Hotkey.ObjectType == 0) {
            // Text that is only put into the line needs no wait, as a repeat sets the same text
            // again. The hotkey's text replaces whatever was typed.
            if (Hotkey.AutoSend && TooSoon(Number, AUTOSEND_REPEAT_WAIT)) return;
            Input->setText(Hotkey.Text.c_str());
            if (Hotkey.AutoSend) sendInput();
            UseTime = GetMilliseconds();
            return;
        }
        // The configuration keeps a hotkey whose type these data files lack (written with other data, or by hand):
        // it stands for no object at all.
        if (!IsObjectType(Hotkey.ObjectType)) {
            SetStatusMessage(UNKNOWN_HOTKEY_OBJECT);
            return;
        }
        if (Hotkey.UseMode == HOTKEY_EQUIP) {
            if (TooSoon(Number, OBJECT_REPEAT_WAIT)) return;
            // Equipping needs at least one such object in the inventory; otherwise no message goes
            // out.
            if (TInventoryStorage::getInstance()->getAmount(Hotkey.ObjectType, Hotkey.ObjectData) == 0) return;
            SendEquipObject(Hotkey.ObjectType, Hotkey.ObjectData);
            UseTime = GetMilliseconds();
            return;
        }
        if (!GetObjectFlag(Hotkey.ObjectType, USE_WITH_FLAG)) {
            if (TooSoon(Number, OBJECT_REPEAT_WAIT)) return;
            SendUseObject(ANYWHERE_X, 0, 0, Hotkey.ObjectType, Hotkey.ObjectData, 0);
            UseTime = GetMilliseconds();
            return;
        }
        if (TooSoon(Number, USE_WITH_REPEAT_WAIT)) return;
        // Held down, the key waits for the server's cooldown of using one object with another.
        if (IsKeyRepeated() && MultiUseDelayEnd - GetLatency() > GetMilliseconds()) return;
        // Without an attacked creature, the mode for the target falls to the last branch, which
        // remembers the object and posts START_USE_WITH instead of sending a use.
        if (Hotkey.UseMode == HOTKEY_USE_ON_TARGET && AttackTargetID != 0) {
            SendUseOnCreature(ANYWHERE_X, 0, 0, Hotkey.ObjectType, Hotkey.ObjectData, AttackTargetID);
        } else if (Hotkey.UseMode == HOTKEY_USE_ON_YOURSELF) {
            SendUseOnCreature(ANYWHERE_X, 0, 0, Hotkey.ObjectType, Hotkey.ObjectData, GetPlayerID());
        } else {
            SetUsedObject(TObject(Hotkey.ObjectType, Hotkey.ObjectData), ANYWHERE_X, 0, 0, 0);
            PostControlMessage(START_USE_WITH, 0, 0);
        }
        UseTime = GetMilliseconds();
    }
    PASS_ON(Hotkey.ObjectType, Hotkey.ObjectData)
}

void CConsoleWindow::SwitchToNextHotkeyPreset() try {
    const std::vector<std::string> Names = GetHotkeyPresetNames();
    CHECK_AS(!Names.empty(), "HotkeyPresetNames");
    const std::string Active = GetActiveHotkeyPreset();
    // Starts at the first preset, which is also the choice when the active name is not in the
    // list. With three presets and the last one active, (2 + 1) % 3 leads back to 0.
    std::size_t Next = 0;
    for (std::size_t Index = 0; Index < Names.size(); ++Index)
        if (Names[Index] == Active) Next = (Index + 1) % Names.size();
    SwitchHotkeyPreset(Names[Next], true);
}
PASS_ON()
