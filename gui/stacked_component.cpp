/*
 * Stacks alternative components in one place and lets one of them act for the whole. Nearly every
 * operation goes through selected(): with a negative index or a null entry it does nothing, or
 * returns false or null, and with an index past the list it throws. Moving the stack, syncChildren
 * and holdsCapture go over the whole list instead, so the alternatives not selected keep the right
 * place and are still found as capture holders.
 */
#include "gui/stacked_component.h"

#include <algorithm>
#include <stdexcept>

CGUIStackedComponent::~CGUIStackedComponent() = default;

int CGUIStackedComponent::addComponent(CGUIComponent* Component) {
    // A component already in the list keeps its one entry, as a second smart pointer to it would
    // delete it twice. Adding A, B and A again returns 0, 1 and 0.
    const auto Found = std::find_if(Components.begin(), Components.end(),
                                    [Component](const auto& Alternative) { return Alternative.get() == Component; });
    if (Found != Components.end()) return int(Found - Components.begin());
    Components.emplace_back(Component);
    return int(Components.size()) - 1;
}

// Not wrapped: an index beyond the list raises the standard out-of-range error as it is.
void CGUIStackedComponent::select(int Index, bool TakeGeometry) {
    // Stored before the checks: a bad index makes every passed-on operation fail until a good one is selected.
    CurrentIndex = Index;
    // Throws for an index past the list; a negative index means that nothing is selected and
    // leaves the geometry alone.
    CGUIComponent* Alternative = selected();
    if (Alternative == nullptr || !TakeGeometry) return;
    const TRectangle Place = Alternative->getRect();
    setSize(Place.width, Place.height);
    // Runs the override below, so the other alternatives move to the selected one's place too.
    setOffset(Place.x, Place.y);
}

CGUIComponent* CGUIStackedComponent::getCurrent() { return CurrentIndex < 0 ? nullptr : selected(); }

void CGUIStackedComponent::syncChildren() {
    for (const auto& Alternative : Components) {
        if (Alternative == nullptr) continue;
        // The alternatives get the stack's own parent, not the stack, so the stack's offset holds
        // for them unchanged.
        Alternative->Parent = Parent;
        Alternative->setOffset(OffsetX, OffsetY);
    }
}

CGUIComponent* CGUIStackedComponent::selected() {
    if (CurrentIndex < 0) return nullptr;
    // With two components, 0 and 1 pass and 2 throws. A negative index has returned above, so it
    // never counts as an error.
    if (CurrentIndex >= int(Components.size())) throw std::out_of_range("invalid vector<T> subscript");
    return Components[CurrentIndex].get();
}

// The child goes to the alternative selected now and stays there when another is selected.
// Removing or finding it later through the stack asks whichever one is selected then.
void CGUIStackedComponent::addChild(CGUIComponent* Child) {
    if (CGUIComponent* Alternative = selected()) Alternative->addChild(Child);
}

void CGUIStackedComponent::appendChild(CGUIComponent* Child) {
    if (CGUIComponent* Alternative = selected()) Alternative->appendChild(Child);
}

void CGUIStackedComponent::removeChild(CGUIComponent* Child) {
    if (CGUIComponent* Alternative = selected()) Alternative->removeChild(Child);
}

void CGUIStackedComponent::deleteChild(CGUIComponent* Child) {
    if (CGUIComponent* Alternative = selected()) Alternative->deleteChild(Child);
}

void CGUIStackedComponent::insertChild(CGUIComponent* After, CGUIComponent* Child) {
    if (CGUIComponent* Alternative = selected()) Alternative->insertChild(After, Child);
}

void CGUIStackedComponent::swapChildren(CGUIComponent* Child1, CGUIComponent* Child2) {
    if (CGUIComponent* Alternative = selected()) Alternative->swapChildren(Child1, Child2);
}

bool CGUIStackedComponent::hasChild(CGUIComponent* Child) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->hasChild(Child);
}

// Answers with the alternative's neighbour, not with the stack's own.
CGUIComponent* CGUIStackedComponent::getPrevious() {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr ? Alternative->getPrevious() : nullptr;
}

void CGUIStackedComponent::setOffset(int _OffsetX, int _OffsetY) {
    // Comes first, because the loop hands on the stored OffsetX and OffsetY rather than the
    // arguments.
    CGUIComponent::setOffset(_OffsetX, _OffsetY);
    for (const auto& Alternative : Components)
        if (Alternative != nullptr) Alternative->setOffset(OffsetX, OffsetY);
}

// Fixed for the stack, whatever the selected alternative would answer.
bool CGUIStackedComponent::isClosable() { return false; }

void CGUIStackedComponent::draw(int Surface, int x, int y) {
    // The position is passed on as it is, since the alternatives share the stack's offset.
    if (CGUIComponent* Alternative = selected()) Alternative->draw(Surface, x, y);
}

bool CGUIStackedComponent::handleMouseMove(int x, int y) {
    CGUIComponent* Alternative = selected();
    // With nothing selected the event counts as not taken; the other mouse handlers and handleHelp
    // do the same.
    return Alternative != nullptr && Alternative->handleMouseMove(x, y);
}

bool CGUIStackedComponent::handleLeftButtonDown(int x, int y, int Flags) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->handleLeftButtonDown(x, y, Flags);
}

bool CGUIStackedComponent::handleLeftButtonUp(int x, int y, int Flags) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->handleLeftButtonUp(x, y, Flags);
}

bool CGUIStackedComponent::handleLeftButtonDoubleClick(int x, int y, int Flags) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->handleLeftButtonDoubleClick(x, y, Flags);
}

bool CGUIStackedComponent::handleRightButtonUp(int x, int y, int Flags) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->handleRightButtonUp(x, y, Flags);
}

bool CGUIStackedComponent::handleMouseWheel(int x, int y, int Code) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->handleMouseWheel(x, y, Code);
}

void CGUIStackedComponent::handleMouseIdle(int x, int y) {
    if (CGUIComponent* Alternative = selected()) Alternative->handleMouseIdle(x, y);
}

bool CGUIStackedComponent::handleHelp(int x, int y) {
    CGUIComponent* Alternative = selected();
    return Alternative != nullptr && Alternative->handleHelp(x, y);
}

void CGUIStackedComponent::handleKey(int Key) {
    if (CGUIComponent* Alternative = selected()) Alternative->handleKey(Key);
}

void CGUIStackedComponent::handleEvent(int Event) {
    if (CGUIComponent* Alternative = selected()) Alternative->handleEvent(Event);
}

void CGUIStackedComponent::parentMoved() {
    // Only the selected alternative hears of the move; the others get nothing from this call.
    if (CGUIComponent* Alternative = selected()) Alternative->parentMoved();
}

void CGUIStackedComponent::setCapture(CGUIComponent* Component) {
    if (CGUIComponent* Alternative = selected()) Alternative->setCapture(Component);
}

void CGUIStackedComponent::releaseCapture(CGUIComponent* Component) {
    if (CGUIComponent* Alternative = selected()) Alternative->releaseCapture(Component);
}

void CGUIStackedComponent::deleteCapture() {
    if (CGUIComponent* Alternative = selected()) Alternative->deleteCapture();
}

bool CGUIStackedComponent::holdsCapture(const CGUIComponent* Holder) {
    // The stack itself counts as a holder as well as its alternatives.
    if (Holder == this) return true;
    // Looks at all alternatives, so a holder is still found after another one has been selected,
    // and a bad index cannot make this throw. Only the alternatives themselves are compared, not
    // the components inside them.
    return std::any_of(Components.begin(), Components.end(), [Holder](const auto& Alternative) {
        return Alternative != nullptr && Alternative.get() == Holder;
    });
}
