/*
 * Carries calls from other code to whichever panels currently stand in the two columns of the main
 * window. Each call collects the existing columns, walks their component trees depth first and
 * picks out panels by their dynamic type. No panel pointer is kept between calls, so panels may
 * come and go freely in between.
 */
#include "panels/fixed_column_panels.h"

#include <vector>

#include "app/main_window.h"
#include "chat/premium.h"
#include "gui/composite.h"
#include "gui/dialog_window.h"
#include "panels/button_window.h"
#include "panels/combat_button_window.h"
#include "panels/premium_window.h"
#include "panels/store_button_window.h"

namespace {
// The columns of the main window's game screen; none on the title screen.
std::vector<CGUIComponent*> Columns() {
    std::vector<CGUIComponent*> Result;
    // With no window or no column the list is shorter or empty, and the callers' loops then do
    // nothing.
    if (MainWindow == nullptr) return Result;
    if (MainWindow->getFixedColumn() != nullptr) Result.push_back(MainWindow->getFixedColumn());
    if (MainWindow->getFreeColumn() != nullptr) Result.push_back(MainWindow->getFreeColumn());
    return Result;
}

// T has to be named by the caller, while the type of Action is deduced. Action runs before the
// call returns, so it may capture locals by reference.
template <typename T, typename TAction>
void ForEachInColumns(TAction Action) {
    for (CGUIComponent* Column : Columns()) ForEachPanel<T>(Column, Action);
}
}  // namespace

// Visits a component before its children. The link to the next sibling is read after the child's
// subtree was visited, so Visit must not delete or detach the component it is given.
void ForEachComponent(CGUIComponent* Root, void (*Visit)(CGUIComponent*, void*), void* Context) {
    if (Root == nullptr) return;
    Visit(Root, Context);
    auto* Composite = dynamic_cast<CGUIComposite*>(Root);
    if (Composite == nullptr) return;
    for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr; Child = Child->getNext())
        ForEachComponent(Child, Visit, Context);
}

void RefreshCombatButtons() {
    ForEachInColumns<CCombatButtonWindow>([](CCombatButtonWindow* Block) { Block->updateExpertButtons(); });
}

void StartPremiumPanelHighlight(std::uint32_t Duration) {
    ForEachInColumns<CPremiumWindow>([](CPremiumWindow* Panel) { Panel->startHighlight(); });
    // Only the store strips receive the duration; the premium panel's highlight is started without
    // one.
    ForEachInColumns<CStoreButtonWindow>([Duration](CStoreButtonWindow* Strip) { Strip->startHighlight(Duration); });
}

void StopPremiumPanelHighlight() {
    ForEachInColumns<CPremiumWindow>([](CPremiumWindow* Panel) { Panel->stopHighlight(); });
}

void StopStoreButtonHighlight() {
    ForEachInColumns<CStoreButtonWindow>([](CStoreButtonWindow* Strip) { Strip->stopHighlight(); });
    // Also without a strip on the screen, the link serves one opening only.
    TPremiumManager::getInstance()->clearStoreDeepLink();
}

void UpdatePremiumPanelFeatures() {
    const auto& Benefits = TPremiumManager::getInstance()->getBenefits();
    ForEachInColumns<CPremiumWindow>([&Benefits](CPremiumWindow* Panel) { Panel->setFeatures(Benefits); });
}

void HighlightQuestLogButton() {
    ForEachInColumns<CButtonWindow>([](CButtonWindow* Strip) { Strip->highlightQuestLogButton(); });
}

void HighlightChaseButton() {
    ForEachInColumns<CCombatButtonWindow>([](CCombatButtonWindow* Block) { Block->highlightChaseButton(); });
}
