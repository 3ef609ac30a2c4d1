// The client's start on a system without OpenGL, as a minimal install has it: this program runs only with
// opengl_absent.c preloaded, which makes every load of the OpenGL library fail. The engines that draw through OpenGL
// cannot run, and the client starts on the software engine with the others greyed in the options, whatever the user
// folder or the command line asked for.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/input_routing.h"
#include "app/window_title.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/advanced_graphics_options_dialog.h"
#include "dialogs/modal_dialog.h"
#include "foundation/system_information.h"
#include "graphics/surface.h"
#include "gui/text_button.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"

namespace {
constexpr const char* DIRECTX9_FALLBACK_CAPTION =
    "Olvek - The DirectX9 engine could not be started, DirectX5 is used instead.";
constexpr const char* OPENGL_FALLBACK_CAPTION =
    "Olvek - The OpenGL engine could not be started, DirectX5 is used instead.";

// Without the preloaded library the system's OpenGL would load, and the tests would show nothing.
bool OpenGLLoads() {
    for (const char* Library : {"libGL.so.1", "libEGL.so.1"})
        if (void* Handle = dlopen(Library, RTLD_LAZY | RTLD_LOCAL)) {
            dlclose(Handle);
            return true;
        }
    return false;
}

// A user folder of its own: the driver's scratch folder takes the test's name, and is made afresh when the driver
// starts, which would take a configuration written into a folder of that name with it.
class TUserFolder {
public:
    TUserFolder()
        : Path(std::string(OLVEK_BUILD_DIR) + "/test-scratch/opengl-absent-user." + std::to_string(getpid())) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~TUserFolder() {
        std::error_code Ignored;
        std::filesystem::remove_all(Path, Ignored);
    }
    TUserFolder(const TUserFolder&) = delete;
    TUserFolder& operator=(const TUserFolder&) = delete;
    const std::string& path() const { return Path; }
    std::string file(const std::string& Name) const { return Path + "/" + Name; }

private:
    std::string Path;
};

std::string ReadAll(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}
}  // namespace

TEST(StartWithoutOpenGL, TheSoftwareEngineRunsAndTheOthersAreGreyed) {
    ASSERT_FALSE(OpenGLLoads()) << "run with opengl_absent preloaded";
    const struct {
        const char* Name;
        const char* Configured;  // the user folder's configuration; null for a new user folder
        const char* CommandLine;
        const char* Caption;  // the title screen's word to the player
    } Cases[] = {
        {"a new user folder", nullptr, "", "Olvek"},
        {"a configuration naming DirectX9", "Engine = 2", "", DIRECTX9_FALLBACK_CAPTION},
        {"a configuration naming OpenGL", "Engine = 1", "", OPENGL_FALLBACK_CAPTION},
        {"DirectX9 on the command line", nullptr, "engine 2 ", DIRECTX9_FALLBACK_CAPTION},
        {"OpenGL on the command line", nullptr, "engine 1 ", OPENGL_FALLBACK_CAPTION},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TUserFolder UserFolder;
        if (Case.Configured != nullptr) {
            std::ofstream Configuration(UserFolder.file("Olvek.cfg"), std::ios::binary);
            Configuration << "Version = 1098\r\n" << Case.Configured << "\r\n";
        }
        EngineAvailabilityFlags = 0;
        TShellDriver Driver(std::string(Case.CommandLine) + "path " + UserFolder.path());
        ASSERT_TRUE(Driver.running());
        ASSERT_TRUE(Driver.runPasses(2));
        EXPECT_EQ(curEngine, ENGINE_DIRECTX5);
        EXPECT_EQ(Preferences.Engine, ENGINE_DIRECTX5) << "the next start takes the software engine at once";
        EXPECT_EQ(EngineAvailabilityFlags, 0);
        EXPECT_EQ(GetWindowTitle(), Case.Caption);

        PostControlMessage(ADVANCED_GRAPHICS_OPTIONS, 0, 0);
        ASSERT_TRUE(Driver.waitUntil([] { return ModalWindow != nullptr; }));
        auto* Modal = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
        ASSERT_NE(Modal, nullptr);
        auto* Options = dynamic_cast<CAdvancedGraphicsOptionsDialog*>(Modal->getDialog());
        ASSERT_NE(Options, nullptr);
        EXPECT_TRUE(Options->getEngineButton(CAdvancedGraphicsOptionsDialog::BUTTON_DIRECTX5)->Active);
        EXPECT_FALSE(Options->getEngineButton(CAdvancedGraphicsOptionsDialog::BUTTON_DIRECTX9)->Active);
        EXPECT_FALSE(Options->getEngineButton(CAdvancedGraphicsOptionsDialog::BUTTON_OPENGL)->Active);
        EXPECT_EQ(Options->getPressedEngineButton(),
                  Options->getEngineButton(CAdvancedGraphicsOptionsDialog::BUTTON_DIRECTX5));
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        ASSERT_TRUE(Driver.runPasses(1));
    }
}

// The program itself, from a new user folder: its engine probe, a process of its own, finds no engine either, and the
// program shows its first frame and ends well (asked to end there) instead of stopping with an error box.
TEST(StartWithoutOpenGL, TheProgramShowsItsFirstFrame) {
    ASSERT_FALSE(OpenGLLoads()) << "run with opengl_absent preloaded";
    TPrivateFolders Folders;
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const std::string ErrorPath = Folders.file("error.txt");
    const pid_t Child = fork();
    if (Child == 0) {
        const int Error = open(ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Error, STDERR_FILENO);
        setenv("OLVEK_EXIT_AFTER_FIRST_FRAME", "1", 1);
        execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(Child, 0);
    // A program that stopped on an error box under a display waits for a click there: it is ended after a bound far
    // above a start's length.
    constexpr int BOUND_SECONDS = 120;
    EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(BOUND_SECONDS)), 0) << ReadAll(ErrorPath);
}
