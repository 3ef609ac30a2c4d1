// Edits in a window at (100, 100) of a root, with fixed font metrics, the forge's frame skins and the SDL clipboard,
// for the tests of the edits and the focus group.
#pragma once
#include <SDL.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/timer_ticks.h"
#include "foundation/clipboard.h"
#include "graphics/font.h"
#include "gui/edit.h"
#include "gui/layout.h"
#include "platform/key_codes.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/skin_scene.h"

constexpr int EDIT_MARGIN = 3;
constexpr int CTRL_A = KEY_CTRL | 'a';
constexpr int CTRL_C = KEY_CTRL | 'c';

inline std::string ClipboardUtf8() {
    char* Raw = SDL_GetClipboardText();
    std::string Text = Raw != nullptr ? Raw : "";
    SDL_free(Raw);
    return Text;
}

class EditScene : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
        ApplyFixedFontMetrics();
        InitGUILayout();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        AllocateClipboardBuffer();
        GetControlMessageQueue().clear();
        SetActionState(ACTIONSTATE_NONE);
        Root.setSize(800, 600);
        Window->setSize(400, 300);
        Window->setOffset(100, 100);
        Root.appendChild(Window.release());
    }
    void TearDown() override {
        GetControlMessageQueue().clear();
        ReleaseClipboardBuffer();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SkinScene::TearDown();
    }
    template <typename T>
    T* add(T* Widget, TRectangle Rect = {10, 10, 100, 16}) {  // the window takes ownership
        Root.getFirstChild()->appendChild(Widget);
        Widget->setOffset(Rect.x, Rect.y);
        Widget->setSize(Rect.width, Rect.height);
        return Widget;
    }
    static void keys(CGUIEdit& Target, std::initializer_list<int> Keys) {
        for (int Key : Keys) Target.handleKey(Key);
    }
    // Draws the edit at (0, 0) and answers the cursor line, or a zero rectangle when none was drawn.
    TRectangle drawnCursor(CGUIEdit& Target) {
        takeCalls();
        Target.draw(SCREEN_SURFACE, 0, 0);
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::VERTICAL_LINE) return Call.Target;
        return {};
    }
    int drawnCursorX(CGUIEdit& Target) {
        const TRectangle Line = drawnCursor(Target);
        return Line.height == 0 ? -1 : Line.x;
    }

    std::unique_ptr<CGUIComposite> Window = std::make_unique<CGUIComposite>();
    CGUIComposite Root;
};
