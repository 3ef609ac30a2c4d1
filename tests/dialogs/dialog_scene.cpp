/*
 * Builds the surroundings of the dialog tests: a probe as main window, services that record opened
 * addresses and a fixed area size. SetUp installs them over the measured scene and TearDown puts
 * the defaults back before that scene ends.
 */
#include "tests/dialogs/dialog_scene.h"

#include "appstate/action_state.h"
#include "dialogs/dialog_factory.h"
#include "graphics/window.h"
#include "gui/text_button.h"

namespace {
// The service lambdas capture nothing and find the running test through this pointer, so it must
// be set while they are installed.
DialogScene* Current = nullptr;
}  // namespace

void DialogScene::SetUp() {
    MeasuredScene::SetUp();
    Current = this;
    MainWindowProbe = std::make_unique<CProbe>(Log, "main", TRectangle{0, 0, 800, 600});
    DialogServices().MainWindow = [] { return static_cast<CGUIComponent*>(Current->MainWindowProbe.get()); };
    DialogServices().OpenURL = [](const char* Address) { Current->OpenedAddresses.push_back(Address); };
    DialogServices().WebHost = [] { return "olvek.test"; };
    DialogAreaSize() = [](int& Width, int& Height) {
        Width = 800;
        Height = 600;
    };
    SetActionState(ACTIONSTATE_DIALOG);
}

void DialogScene::TearDown() {
    DialogServices() = {};
    DialogAreaSize() = GetClientSize;
    Current = nullptr;
    SetActionState(ACTIONSTATE_NONE);
    MeasuredScene::TearDown();
}

std::vector<int> DialogScene::mainWindowEvents() const {
    std::vector<int> Events;
    // The log also holds the probe's other calls; for an event, Third is its number.
    for (const TProbeCall& Call : Log)
        if (Call.Name == "main event") Events.push_back(Call.Third);
    return Events;
}

std::vector<std::string> DialogScene::buttonTexts(CGUIModalDialog& Dialog) {
    std::vector<std::string> Texts;
    for (CGUITextButton* Button :
         {Dialog.getCancelButton(), Dialog.getOkButton(), Dialog.getThirdButton(), Dialog.getFourthButton()})
        if (Button != nullptr) Texts.push_back(Button->getText());
    return Texts;
}

void DialogScene::click(CGUIModalDialog& Dialog, CGUIComponent* Button) {
    const TRectangle Rect = Button->getRect();
    // The middle lies inside the button whatever its size.
    const int x = Rect.x + Rect.width / 2, y = Rect.y + Rect.height / 2;
    Dialog.handleLeftButtonDown(x, y, 0);
    Dialog.handleLeftButtonUp(x, y, 0);
}
