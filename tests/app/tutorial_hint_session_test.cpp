// Tutorial hints in the demo world with the program's own wiring: each hint that has a dialog opens it with its
// words and its pictures from the forged sheet, and Escape closes it.
#include <string>

#include "app/input_routing.h"
#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "gui/text_rectangle.h"
#include "gui/tutorial_hint_image_display.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"

namespace {
class TTutorialHintSession : public TDemoSession {};

TEST_F(TTutorialHintSession, EveryHintWithADialogOpensItWithWordsAndPictures) {
    enterWorldOnEngine(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->runPasses(5));
    for (int Hint = 1; Hint <= 39; ++Hint) {
        if (GetTutorialHintName(Hint) == nullptr || !GetTutorialHintActions(Hint).ShowDialog) continue;
        SCOPED_TRACE(Hint);
        PostControlMessage(TUTORIAL_HINT, Hint, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow != nullptr; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        int Characters = 0, Pictures = 0;
        Find<CGUITextRectangle>(ModalWindow.get(), [&](CGUITextRectangle& Text) {
            for (int Line = 0; Line < Text.getNumberOfLines(); ++Line)
                Characters += int(std::string(Text.getLine(Line)).size());
            return false;
        });
        Find<CGUITutorialHintImageDisplay>(ModalWindow.get(), [&](CGUITutorialHintImageDisplay&) {
            ++Pictures;
            return false;
        });
        EXPECT_GT(Characters, 40);
        EXPECT_GE(Pictures, 1);
        EXPECT_TRUE(Driver->screenshot("tutorial_hint_" + std::to_string(Hint)));
        Driver->pressKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    }
    EXPECT_TRUE(Driver->running());
}
}  // namespace
