// Every screen whose parts do not follow from what the server sends (the title, the login form, the character list,
// the world with its fixed panels, full inventory and small) at four window sizes: every component stands inside the
// main window and inside the component that holds it.
#include <SDL.h>
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "gui/composite.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/dialog_texts.h"

namespace {
struct TGeometrySize {
    int Width, Height;
};
constexpr TGeometrySize GEOMETRY_SIZES[] = {{600, 500}, {800, 600}, {1280, 1024}, {1920, 1080}};

std::string GeometryClassName(CGUIComponent& Component) {
    const char* Mangled = typeid(Component).name();
    std::unique_ptr<char, decltype(&std::free)> Name(abi::__cxa_demangle(Mangled, nullptr, nullptr, nullptr),
                                                     &std::free);
    return Name != nullptr ? Name.get() : Mangled;
}

std::string GeometryPlace(const TRectangle& R) {
    return std::to_string(R.x) + ", " + std::to_string(R.y) + ", " + std::to_string(R.width) + " x " +
           std::to_string(R.height);
}

bool GeometryInside(const TRectangle& Part, const TRectangle& Holder) {
    return Part.x >= Holder.x && Part.y >= Holder.y && Part.right() <= Holder.right() &&
           Part.bottom() <= Holder.bottom();
}

// The components below Holder (at Place in the window) that stand past it or past the window, one line each, with
// their places in the window. A component without area draws nothing and takes no click.
void CollectOutside(CGUIComponent* Holder, const TRectangle& Place, const TRectangle& Window, std::string& Found) {
    if (dynamic_cast<CGUIComposite*>(Holder) == nullptr) return;
    for (CGUIComponent* Part = Holder->getFirstChild(); Part != nullptr; Part = Part->getNext()) {
        const TRectangle Own = Part->getRect();
        const TRectangle InWindow{Place.x + Own.x, Place.y + Own.y, Own.width, Own.height};
        if (Own.width > 0 && Own.height > 0 && (!GeometryInside(InWindow, Place) || !GeometryInside(InWindow, Window)))
            Found += GeometryClassName(*Part) + " at " + GeometryPlace(InWindow) + " in " + GeometryClassName(*Holder) +
                     " at " + GeometryPlace(Place) + "\n";
        CollectOutside(Part, InWindow, Window, Found);
    }
}

// What stands out of the main window and of the dialog open over it; empty when nothing does.
std::string PartsOutside() {
    const TRectangle Window{0, 0, MainWindow->getWidth(), MainWindow->getHeight()};
    std::string Found;
    CollectOutside(MainWindow, Window, Window, Found);
    if (ModalWindow != nullptr) {
        const TRectangle Dialog = ModalWindow->getRect();
        if (!GeometryInside(Dialog, Window))
            Found += GeometryClassName(*ModalWindow) + " at " + GeometryPlace(Dialog) + "\n";
        CollectOutside(ModalWindow.get(), Dialog, Window, Found);
    }
    return Found;
}

class TScreenGeometry : public TDemoSession {
protected:
    void expectEverySizeInside(const char* Screen) {
        for (const TGeometrySize& Size : GEOMETRY_SIZES) {
            SCOPED_TRACE(std::string(Screen) + " at " + std::to_string(Size.Width) + " x " +
                         std::to_string(Size.Height));
            Driver->resizeWindow(Size.Width, Size.Height);
            ASSERT_TRUE(Driver->waitUntil(
                [&] { return MainWindow->getWidth() == Size.Width && MainWindow->getHeight() == Size.Height; },
                PASS_LIMIT));
            ASSERT_TRUE(Driver->runPasses(2));
            EXPECT_EQ(PartsOutside(), "");
        }
    }
};
}  // namespace

TEST_F(TScreenGeometry, EveryComponentStandsInsideTheWindowAndItsHolderOnEveryScreenAtFourSizes) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    expectEverySizeInside("the title");
    ASSERT_FALSE(HasFatalFailure());

    PostControlMessage(ENTER_GAME, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Enter Game"); }, PASS_LIMIT));
    expectEverySizeInside("the login form");
    ASSERT_FALSE(HasFatalFailure());
    closeDialog();
    ASSERT_FALSE(HasFatalFailure());

    logInAsTester();
    ASSERT_FALSE(HasFatalFailure());
    expectEverySizeInside("the character list");
    ASSERT_FALSE(HasFatalFailure());
    closeDialog();
    ASSERT_FALSE(HasFatalFailure());

    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    expectEverySizeInside("the world with the full inventory");
    ASSERT_FALSE(HasFatalFailure());
    MainWindow->minimizeInventory(false);
    expectEverySizeInside("the world with the small inventory");
}
