// A stacked component built around one component of a known type, selected at once and sized to it.
#pragma once
#include "gui/stacked_component.h"

template <typename T>
class CGUISwitchableComponent : public CGUIStackedComponent {
public:
    explicit CGUISwitchableComponent(T* _Component)  // takes ownership
        : Component(_Component) {
        select(addComponent(_Component), true);
    }

    T* Component = nullptr;  // one of the alternatives, destroyed with them
};
