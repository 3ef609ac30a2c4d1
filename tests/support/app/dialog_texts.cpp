/*
 * Walks the component tree of the open modal dialog depth first and gathers its words into a list,
 * in which a wanted text is then looked up.
 */
#include "tests/support/app/dialog_texts.h"

#include <algorithm>

#include "app/input_routing.h"
#include "gui/composite.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
void CollectTexts(CGUIComponent* Part, std::vector<std::string>& Texts) {
    if (auto* Text = dynamic_cast<CGUITextRectangle*>(Part))
        for (int Line = 0; Line < Text->getNumberOfLines(); ++Line) Texts.push_back(Text->getLine(Line));
    if (auto* Button = dynamic_cast<CGUITextButton*>(Part)) Texts.push_back(Button->getText());
    auto* Composite = dynamic_cast<CGUIComposite*>(Part);
    // Only a composite has children to go down to; any other part ends the recursion here.
    if (Composite == nullptr) return;
    for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr; Child = Child->getNext())
        CollectTexts(Child, Texts);
}
}  // namespace

std::vector<std::string> ModalWindowTexts() {
    std::vector<std::string> Texts;
    if (ModalWindow != nullptr) CollectTexts(ModalWindow.get(), Texts);
    return Texts;
}

bool ModalWindowShows(const std::string& Text) {
    const std::vector<std::string> Texts = ModalWindowTexts();
    // Compares whole entries, so a text broken over two lines is not found as one.
    return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
}
