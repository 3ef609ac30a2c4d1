// How the layers below reach the combat blocks, the store strips and the premium panel of the main window: each
// call finds the panels that are built at the moment and does nothing without them.
#pragma once
#include <cstdint>

class CGUIComponent;

// Every combat block follows the fight settings again.
void RefreshCombatButtons();
// The store strips for Duration milliseconds and the open, minimised premium panel.
void StartPremiumPanelHighlight(std::uint32_t Duration);
void StopPremiumPanelHighlight();
void StopStoreButtonHighlight();
// The open premium panel shows the premium manager's benefits.
void UpdatePremiumPanelFeatures();
// Tutorial hints: the button strip's quest log button and the combat blocks' chase button blink a while.
void HighlightQuestLogButton();
void HighlightChaseButton();

// Calls Action on every component of type T in the tree under Root, Root included.
template <typename T, typename TAction>
void ForEachPanel(CGUIComponent* Root, TAction Action);
void ForEachComponent(CGUIComponent* Root, void (*Visit)(CGUIComponent*, void*), void* Context);

template <typename T, typename TAction>
void ForEachPanel(CGUIComponent* Root, TAction Action) {
    ForEachComponent(
        Root,
        [](CGUIComponent* Component, void* Context) {
            if (auto* Panel = dynamic_cast<T*>(Component)) (*static_cast<TAction*>(Context))(Panel);
        },
        &Action);
}
