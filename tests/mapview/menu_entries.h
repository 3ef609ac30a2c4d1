// Reading and choosing the entries of a context menu in tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapview/context_menu.h"

// Each entry's text, its shortcut after a "|" when it has one; a separator line reads "-".
inline std::vector<std::string> MenuEntries(CGUIComponent& Menu) {
    std::vector<std::string> Texts;
    for (CGUIComponent* Child = Menu.getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child);
        if (Entry == nullptr) {
            Texts.push_back("-");
            continue;
        }
        std::string Text = Entry->getText();
        if (Entry->getShortcut()[0] != 0) Text += std::string("|") + Entry->getShortcut();
        Texts.push_back(Text);
    }
    return Texts;
}

// The entry with the text, null when there is none.
inline CGUIContextMenuAction* FindMenuEntry(CGUIComponent& Menu, const std::string& Text) {
    for (CGUIComponent* Child = Menu.getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child);
        if (Entry != nullptr && Text == Entry->getText()) return Entry;
    }
    return nullptr;
}

// Releases the left button in the middle of the entry, as the input routing does in menu coordinates.
inline void ChooseMenuEntry(CGUIContextMenu& Menu, const std::string& Text) {
    CGUIContextMenuAction* Entry = FindMenuEntry(Menu, Text);
    ASSERT_NE(Entry, nullptr) << Text;
    const TRectangle Area = Entry->getRect();
    Menu.handleLeftButtonUp(Area.x + Area.width / 2, Area.y + Area.height / 2, 0);
}
