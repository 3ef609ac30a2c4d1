// Finding parts of the component tree as a player sees them on the screen.
#pragma once
#include "gui/composite.h"

// The first component below Root, depth first, of type T that the test accepts.
template <typename T, typename Test>
T* Find(CGUIComponent* Root, Test Accept) {
    if (dynamic_cast<CGUIComposite*>(Root) == nullptr) return nullptr;
    for (CGUIComponent* Child = Root->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        if (auto* Match = dynamic_cast<T*>(Child); Match != nullptr && Accept(*Match)) return Match;
        if (T* Inner = Find<T>(Child, Accept)) return Inner;
    }
    return nullptr;
}

// Where the component's point (x, y) lies in the window: its offsets added up to the root.
inline void ToWindow(CGUIComponent* Component, int& x, int& y) {
    for (CGUIComponent* Part = Component; Part != nullptr; Part = Part->getParent()) {
        x += Part->getRect().x;
        y += Part->getRect().y;
    }
}

// The middle of the component in the window.
inline void Middle(CGUIComponent* Component, int& x, int& y) {
    x = Component->getWidth() / 2;
    y = Component->getHeight() / 2;
    ToWindow(Component, x, y);
}
