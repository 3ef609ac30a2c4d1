#include "platform/window_messages.h"

#include <SDL.h>

#include <cmath>
#include <deque>

#include "platform/display_keyboard.h"
#include "platform/display_loss.h"

namespace {
constexpr int WHEEL_UNITS_PER_NOTCH = 120;
constexpr int CHARACTER_ENTER = 13;
constexpr int CHARACTER_TAB = 9;
constexpr int CHARACTER_BACKSPACE = 8;
constexpr int CHARACTER_ESCAPE = 27;

// A key's code, and the code it has on the numeric keypad while Num Lock is off (0: the same). Keypad keys give
// no code with Num Lock on: their digits arrive as typed characters.
struct TKeyCode {
    SDL_Scancode Scancode;
    int Code;
    bool KeypadOnly = false;  // only without Num Lock
};

constexpr TKeyCode KEY_CODES[] = {
    {SDL_SCANCODE_F1, KEY_F1},
    {SDL_SCANCODE_F2, KEY_F1 + 1},
    {SDL_SCANCODE_F3, KEY_F1 + 2},
    {SDL_SCANCODE_F4, KEY_F1 + 3},
    {SDL_SCANCODE_F5, KEY_F1 + 4},
    {SDL_SCANCODE_F6, KEY_F1 + 5},
    {SDL_SCANCODE_F7, KEY_F1 + 6},
    {SDL_SCANCODE_F8, KEY_F1 + 7},
    {SDL_SCANCODE_F9, KEY_F1 + 8},
    {SDL_SCANCODE_F10, KEY_F1 + 9},
    {SDL_SCANCODE_F11, KEY_F1 + 10},
    {SDL_SCANCODE_F12, KEY_F1 + 11},
    {SDL_SCANCODE_UP, KEY_UP},
    {SDL_SCANCODE_LEFT, KEY_LEFT},
    {SDL_SCANCODE_RIGHT, KEY_RIGHT},
    {SDL_SCANCODE_DOWN, KEY_DOWN},
    {SDL_SCANCODE_INSERT, KEY_INSERT},
    {SDL_SCANCODE_DELETE, KEY_DELETE},
    {SDL_SCANCODE_HOME, KEY_HOME},
    {SDL_SCANCODE_END, KEY_END},
    {SDL_SCANCODE_PAGEUP, KEY_PAGE_UP},
    {SDL_SCANCODE_PAGEDOWN, KEY_PAGE_DOWN},
    {SDL_SCANCODE_KP_8, KEY_UP, true},
    {SDL_SCANCODE_KP_4, KEY_LEFT, true},
    {SDL_SCANCODE_KP_6, KEY_RIGHT, true},
    {SDL_SCANCODE_KP_2, KEY_DOWN, true},
    {SDL_SCANCODE_KP_0, KEY_INSERT, true},
    {SDL_SCANCODE_KP_PERIOD, KEY_DELETE, true},
    {SDL_SCANCODE_KP_7, KEY_KEYPAD_7, true},
    {SDL_SCANCODE_KP_1, KEY_KEYPAD_1, true},
    {SDL_SCANCODE_KP_9, KEY_KEYPAD_9, true},
    {SDL_SCANCODE_KP_3, KEY_KEYPAD_3, true},
};

// The modifier keys by the symbol the layout puts on them, as SDL counts them in the state: a key the layout makes a
// Ctrl (Caps Lock as Ctrl) is a Ctrl key.
constexpr struct {
    SDL_Keycode Symbol;
    int Code;
} MODIFIER_CODES[] = {
    {SDLK_LSHIFT, KEY_SHIFT}, {SDLK_RSHIFT, KEY_SHIFT}, {SDLK_LCTRL, KEY_CTRL},
    {SDLK_RCTRL, KEY_CTRL},   {SDLK_LALT, KEY_ALT},     {SDLK_RALT, KEY_ALT},
};

// Keys whose character no text event brings.
constexpr struct {
    SDL_Scancode Scancode;
    int Character;
} KEY_CHARACTERS[] = {
    {SDL_SCANCODE_RETURN, CHARACTER_ENTER},  {SDL_SCANCODE_KP_ENTER, CHARACTER_ENTER},
    {SDL_SCANCODE_TAB, CHARACTER_TAB},       {SDL_SCANCODE_BACKSPACE, CHARACTER_BACKSPACE},
    {SDL_SCANCODE_ESCAPE, CHARACTER_ESCAPE},
};

bool IsEnter(SDL_Scancode Scancode) { return Scancode == SDL_SCANCODE_RETURN || Scancode == SDL_SCANCODE_KP_ENTER; }

int KeyCode(const SDL_Keysym& Key) {
    if (IsEnter(Key.scancode) && (Key.mod & KMOD_ALT) != 0) return CHARACTER_ENTER;
    for (const auto& Entry : MODIFIER_CODES)
        if (Entry.Symbol == Key.sym) return Entry.Code;
    for (const TKeyCode& Entry : KEY_CODES) {
        if (Entry.Scancode != Key.scancode) continue;
        if (Entry.KeypadOnly && (Key.mod & KMOD_NUM) != 0) return 0;
        return Entry.Code;
    }
    return 0;
}

int ModifierBits(const SDL_Keysym& Key) {
    return ((Key.mod & KMOD_SHIFT) != 0 ? KEY_SHIFT : 0) | ((Key.mod & KMOD_CTRL) != 0 ? KEY_CTRL : 0) |
           ((Key.mod & KMOD_ALT) != 0 ? KEY_ALT : 0);
}

// The letter the keyboard layout puts on the key, 0 for none. A layout of another script (Cyrillic, Greek) gives
// symbols beyond ASCII: its letter keys count by their place, as on the US layout.
int LayoutLetter(const SDL_Keysym& Key) {
    if (Key.sym >= SDLK_a && Key.sym <= SDLK_z) return static_cast<int>(Key.sym - SDLK_a) + 'a';
    const bool OtherScript = Key.sym > 0x7F && (Key.sym & SDLK_SCANCODE_MASK) == 0;
    if (OtherScript && Key.scancode >= SDL_SCANCODE_A && Key.scancode <= SDL_SCANCODE_Z)
        return Key.scancode - SDL_SCANCODE_A + 'a';
    return 0;
}

// The character a key press gives that no text event brings: Enter, Tab, Backspace and Escape without Ctrl or
// Alt, and a letter of the layout with Ctrl as its control character (1 for A to 26 for Z). 0 for none.
int KeyCharacter(const SDL_Keysym& Key, bool& LetterKey) {
    LetterKey = false;
    const bool Ctrl = (Key.mod & KMOD_CTRL) != 0, Alt = (Key.mod & KMOD_ALT) != 0;
    if (Ctrl && !Alt) {
        const int Letter = LayoutLetter(Key);
        if (Letter == 0) return 0;
        LetterKey = true;
        return Letter - 'a' + 1;
    }
    if (Ctrl || Alt) return 0;
    for (const auto& Entry : KEY_CHARACTERS)
        if (Entry.Scancode == Key.scancode) return Entry.Character;
    return 0;
}

// Code points of a UTF-8 text; those beyond Latin-1 and broken sequences give nothing.
template <typename F>
void ForEachLatin1Character(const char* Text, F&& Take) {
    const auto* Byte = reinterpret_cast<const unsigned char*>(Text);
    while (*Byte != 0) {
        const unsigned char Lead = *Byte;
        const int Length = Lead < 0x80             ? 1
                           : (Lead & 0xE0) == 0xC0 ? 2
                           : (Lead & 0xF0) == 0xE0 ? 3
                           : (Lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (Length == 0) {
            ++Byte;
            continue;
        }
        unsigned CodePoint = Length == 1 ? Lead : Lead & (0x7Fu >> Length);
        int Index = 1;
        // The terminating zero is no continuation byte, so the loop never passes it.
        for (; Index < Length && (Byte[Index] & 0xC0) == 0x80; ++Index)
            CodePoint = CodePoint << 6 | (Byte[Index] & 0x3F);
        if (Index == Length && CodePoint < 256) Take(static_cast<int>(CodePoint));
        Byte += Index;
    }
}

std::deque<TWindowMessage> Pending;

void Push(EWindowMessage Kind, const auto& Fill) {
    TWindowMessage Message;
    Message.Kind = Kind;
    Fill(Message);
    Pending.push_back(Message);
}

void TranslateKey(EWindowMessage Kind, const SDL_Keysym& Key) {
    Push(Kind, [&](TWindowMessage& Message) {
        Message.Key = KeyCode(Key);
        Message.Modifiers = ModifierBits(Key);
    });
}

void TranslateKeyDown(const SDL_KeyboardEvent& Event) {
    const SDL_Keysym& Key = Event.keysym;
    TranslateKey(WINDOW_KEY_DOWN, Key);
    bool LetterKey = false;
    const int Character = KeyCharacter(Key, LetterKey);
    if (Character == 0) return;
    Push(WINDOW_CHARACTER, [&](TWindowMessage& Message) {
        Message.Character = Character;
        Message.LetterKey = LetterKey;
    });
}

void TranslateButton(const SDL_MouseButtonEvent& Event) {
    const int Button = Event.button == SDL_BUTTON_LEFT    ? LEFT_BUTTON
                       : Event.button == SDL_BUTTON_RIGHT ? RIGHT_BUTTON
                                                          : 0;
    if (Button == 0) return;
    EWindowMessage Kind = WINDOW_BUTTON_UP;
    if (Event.type == SDL_MOUSEBUTTONDOWN) Kind = Event.clicks == 2 ? WINDOW_DOUBLE_CLICK : WINDOW_BUTTON_DOWN;
    Push(Kind, [&](TWindowMessage& Message) {
        Message.Button = Button;
        Message.x = Event.x;
        Message.y = Event.y;
    });
}

void TranslateWheel(const SDL_MouseWheelEvent& Event) {
    const float Notches = Event.direction == SDL_MOUSEWHEEL_FLIPPED ? -Event.preciseY : Event.preciseY;
    const int Delta = static_cast<int>(std::lround(Notches * WHEEL_UNITS_PER_NOTCH));
    if (Delta == 0) return;
    Push(WINDOW_WHEEL, [&](TWindowMessage& Message) { Message.WheelDelta = Delta; });
}

void PushDisplayChange(int DisplayIndex) {
    SDL_DisplayMode Mode{};
    if (SDL_GetDesktopDisplayMode(DisplayIndex, &Mode) != 0) return;
    Push(WINDOW_DISPLAY_CHANGE, [&](TWindowMessage& Message) {
        Message.Width = Mode.w;
        Message.Height = Mode.h;
    });
}

void TranslateWindowEvent(const SDL_WindowEvent& Event) {
    switch (Event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Push(WINDOW_SIZE, [&](TWindowMessage& Message) {
                Message.Width = Event.data1;
                Message.Height = Event.data2;
            });
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Push(WINDOW_SIZE, [&](TWindowMessage& Message) { Message.Minimized = true; });
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            Push(WINDOW_ACTIVATE,
                 [&](TWindowMessage& Message) { Message.Active = Event.event == SDL_WINDOWEVENT_FOCUS_GAINED; });
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Push(WINDOW_CLOSE, [](TWindowMessage&) {});
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            PushDisplayChange(Event.data1);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Push(WINDOW_EXPOSED, [](TWindowMessage&) {});
            break;
        default:
            break;
    }
}

void Translate(const SDL_Event& Event) {
    switch (Event.type) {
        case SDL_KEYDOWN:
            TranslateKeyDown(Event.key);
            break;
        case SDL_KEYUP:
            TranslateKey(WINDOW_KEY_UP, Event.key.keysym);
            break;
        case SDL_TEXTINPUT:
            ForEachLatin1Character(Event.text.text, [](int Character) {
                Push(WINDOW_CHARACTER, [&](TWindowMessage& Message) { Message.Character = Character; });
            });
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            TranslateButton(Event.button);
            break;
        case SDL_MOUSEWHEEL:
            TranslateWheel(Event.wheel);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(Event.window);
            break;
        case SDL_DISPLAYEVENT:
            PushDisplayChange(static_cast<int>(Event.display.display));
            break;
        case SDL_QUIT:
            // A lost compositor comes as this event too; it ends the program here.
            EndIfTheDisplayIsLost();
            Push(WINDOW_CLOSE, [](TWindowMessage&) {});
            break;
        default:
            break;
    }
}
}  // namespace

bool PeekWindowMessage(TWindowMessage& Message) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) FollowTheDisplaysKeyboard();
    SDL_Event Event;
    while (Pending.empty() && SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_PollEvent(&Event) != 0) Translate(Event);
    if (Pending.empty()) return false;
    Message = Pending.front();
    Pending.pop_front();
    return true;
}
