// The input of the whole-client fuzz target: a sequence of steps, each a game frame of server messages, a user
// event or a number of main-loop passes. The target reads it; the recorder of driven sessions writes it, so that a
// session against the test server becomes a seed that starts deep in the game. Every field is read forgivingly (a
// missing byte reads as 0), so any byte string is an input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum EClientStep : std::uint8_t {
    STEP_FRAME = 0,         // u16 length, payload: one enciphered game frame through the socket
    STEP_MOVE = 1,          // u16 x, u16 y
    STEP_PRESS = 2,         // u8 button, u16 x, u16 y, u8 clicks
    STEP_RELEASE = 3,       // u8 button, u16 x, u16 y
    STEP_CLICK = 4,         // u8 button, u16 x, u16 y: press and release
    STEP_DOUBLE_CLICK = 5,  // u16 x, u16 y: two left clicks, the second counted as the second of a double click
    STEP_WHEEL = 6,         // s8 notches
    STEP_DRAG = 7,          // u8 button, u16 x, u16 y, u16 to x, u16 to y
    STEP_KEY = 8,           // u8 key (index into CLIENT_STEP_KEYS), u8 modifiers (bit 0 Shift, 1 Ctrl, 2 Alt)
    STEP_TEXT = 9,          // u8 length, Latin-1 text
    STEP_RESIZE = 10,       // u16 width, u16 height (below the minimum the window keeps its minimum)
    STEP_PASSES = 11,       // u8 count (1 + count % 16), u8 time per pass (20 + 50 * (byte % 16) ms)
    CLIENT_STEP_KINDS = 12,
};

constexpr std::uint8_t STEP_SHIFT = 1, STEP_CTRL = 2, STEP_ALT = 4;
constexpr int STEP_LEFT = 1, STEP_MIDDLE = 2, STEP_RIGHT = 3;  // the SDL button numbers

// Writes steps as the target reads them.
class TClientStepWriter {
public:
    void frame(const std::vector<std::uint8_t>& Payload) {
        byte(STEP_FRAME).word(static_cast<int>(Payload.size()));
        Bytes.insert(Bytes.end(), Payload.begin(), Payload.end());
    }
    void move(int x, int y) { byte(STEP_MOVE).word(x).word(y); }
    void press(int Button, int x, int y, int Clicks = 1) { byte(STEP_PRESS).byte(Button).word(x).word(y).byte(Clicks); }
    void release(int Button, int x, int y) { byte(STEP_RELEASE).byte(Button).word(x).word(y); }
    void click(int Button, int x, int y) { byte(STEP_CLICK).byte(Button).word(x).word(y); }
    void doubleClick(int x, int y) { byte(STEP_DOUBLE_CLICK).word(x).word(y); }
    void wheel(int Notches) { byte(STEP_WHEEL).byte(Notches & 0xFF); }
    void drag(int Button, int x, int y, int ToX, int ToY) {
        byte(STEP_DRAG).byte(Button).word(x).word(y).word(ToX).word(ToY);
    }
    void key(int Index, int Modifiers = 0) { byte(STEP_KEY).byte(Index).byte(Modifiers); }
    void text(const std::string& Latin1) {
        const std::size_t Length = Latin1.size() < 255 ? Latin1.size() : 255;
        byte(STEP_TEXT).byte(static_cast<int>(Length));
        Bytes.insert(Bytes.end(), Latin1.begin(), Latin1.begin() + static_cast<std::ptrdiff_t>(Length));
    }
    void resize(int Width, int Height) { byte(STEP_RESIZE).word(Width).word(Height); }
    void passes(int Count, int TimeByte = 0) { byte(STEP_PASSES).byte(Count - 1).byte(TimeByte); }

    std::vector<std::uint8_t> Bytes;

private:
    TClientStepWriter& byte(int Value) {
        Bytes.push_back(static_cast<std::uint8_t>(Value));
        return *this;
    }
    TClientStepWriter& word(int Value) { return byte(Value & 0xFF).byte((Value >> 8) & 0xFF); }
};

// The keys a key step can name, by index; SDL scancodes as numbers so that this header needs no SDL.
inline const std::vector<int>& ClientStepKeys() {
    static const std::vector<int> Keys = [] {
        std::vector<int> List;
        for (int Code = 4; Code <= 39; ++Code) List.push_back(Code);    // A to Z, 1 to 0
        for (int Code = 40; Code <= 44; ++Code) List.push_back(Code);   // Enter, Escape, Backspace, Tab, Space
        for (int Code = 58; Code <= 69; ++Code) List.push_back(Code);   // F1 to F12
        for (int Code = 73; Code <= 82; ++Code) List.push_back(Code);   // Insert, Home, Page Up, Delete, End, Page
                                                                         // Down, the four arrows
        for (int Code = 88; Code <= 98; ++Code) List.push_back(Code);   // keypad Enter, 1 to 9, 0
        for (int Code = 45; Code <= 56; ++Code) List.push_back(Code);   // - = [ ] \ # ; ' ` , . /
        return List;
    }();
    return Keys;
}

// The index of a scancode in ClientStepKeys, for the recorder; 0 when it is not there.
inline int ClientStepKeyIndex(int Scancode) {
    const std::vector<int>& Keys = ClientStepKeys();
    for (std::size_t Index = 0; Index < Keys.size(); ++Index)
        if (Keys[Index] == Scancode) return static_cast<int>(Index);
    return 0;
}
