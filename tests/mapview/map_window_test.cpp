/*
 * Checks that a map window enters its two key shortcuts in the global table when constructed and
 * takes them out when destroyed.
 */
#include "mapview/map_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/key_shortcut.h"

namespace {
// Only the first NumberOfKeyShortcuts slots count as registered.
bool HasShortcut(int Key) {
    for (int i = 0; i < NumberOfKeyShortcuts; ++i) {
        if (KeyShortcuts.at(i).Key == Key) return true;
    }
    return false;
}
}  // namespace

TEST(TMapWindow, HoldsItsTwoShortcutsForItsLifetime) {
    auto Window = std::make_unique<CMapWindow>();
    EXPECT_TRUE(HasShortcut(0x44E));
    EXPECT_TRUE(HasShortcut(0x457));
    Window.reset();
    EXPECT_FALSE(HasShortcut(0x44E));
    EXPECT_FALSE(HasShortcut(0x457));
}
