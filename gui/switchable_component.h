// A stacked component built around one component of a known type, selected at once and sized to it. Hidden, the
// component stays in the tree but is neither drawn nor reached by any input.
#pragma once
#include "gui/stacked_component.h"

template <typename T>
class CGUISwitchableComponent : public CGUIStackedComponent {
public:
    explicit CGUISwitchableComponent(T* _Component)  // takes ownership
        : Component(_Component) {
        select(addComponent(_Component), true);
    }

    void show() { select(0, false); }
    void hide() { select(-1, false); }
    bool isShown() const { return getSelectedIndex() == 0; }
    T* get() const { return Component; }

    T* Component = nullptr;  // one of the alternatives, destroyed with them
};
