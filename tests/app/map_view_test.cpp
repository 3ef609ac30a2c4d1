// The map of the demo world as the player sees it after logging in, on each engine: screenshots for a person to
// look at, and the engines' pictures of the map and of its light held against each other.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "graphics/dx/surface_dx.h"
#include "graphics/surface.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/demo_session.h"
#include "world/creature.h"

namespace {
constexpr int TOLERANCE = 3;

class TMapView : public TDemoSession {
protected:
    void start(const std::vector<std::string>& Options) {
        startServerAndClient(Options);
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(10));
    }

    // The map unstretched in a smaller frame, as the engine in use composes it: copies at their own size
    // are what every engine must draw alike, where each stretches in its own way.
    std::vector<TColor> unstretchedMap() {
        const int Kept = Preferences.NoStretching;
        Preferences.NoStretching = 1;
        CGUIComponent* Frame = MainWindow->getMapFrame();
        const int Width = Frame->getWidth(), Height = Frame->getHeight();
        Frame->setSize(COMPARED.width, COMPARED.height);
        TRect Area = COMPARED;
        Area.x += MainWindow->getRect().x + Frame->getRect().x;
        Area.y += MainWindow->getRect().y + Frame->getRect().y;
        ComposeFrame();
        std::vector<TColor> Pixels = GetCurrentSurface()->readPixels(SCREEN_SURFACE, Area);
        GetCurrentSurface()->presentFrame();
        Frame->setSize(Width, Height);
        Preferences.NoStretching = Kept;
        return Pixels;
    }

    // Screenshots on every engine; the engines' maps agree within the tolerance apart from what moves on its own
    // between their frames (a wandering monster, the wisp and its light, water, flames): a tenth of the pixels at most,
    // where an engine drawing its own way differs in most of them.
    void compareEngines(const std::string& Name) {
        std::vector<TColor> First;
        for (int Engine = 0; Engine < ENGINES; ++Engine) {
            SCOPED_TRACE(Engine);
            SwitchGraphicsEngine(Engine);
            ASSERT_TRUE(Driver->runPasses(5));
            ASSERT_EQ(curEngine, Engine);
            EXPECT_TRUE(Driver->screenshot(Name + "_engine" + std::to_string(Engine)));
            const std::vector<TColor> Pixels = unstretchedMap();
            if (Engine == 0) {
                First = Pixels;
                continue;
            }
            ASSERT_EQ(Pixels.size(), First.size());
            int Differing = 0;
            for (std::size_t i = 0; i < Pixels.size(); ++i) {
                const TColor A = Pixels[i], B = First[i];
                if (std::abs(A.R - B.R) > TOLERANCE || std::abs(A.G - B.G) > TOLERANCE ||
                    std::abs(A.B - B.B) > TOLERANCE)
                    ++Differing;
            }
            EXPECT_LE(Differing, int(Pixels.size()) / MOVING_SHARE) << "of " << Pixels.size();
        }
    }

    // The light alone: the light quads of one frame, recorded on their way to the software engine, laid by every
    // engine over a white map image, to the last pixel of the work surface. Nothing that moves between the engines'
    // frames changes them here.
    void compareLight() {
        class CLightRecordingSurface : public CSurfaceDX {
        public:
            void drawLightQuads(int Surface, int Count, const TRect* Rects, const TColor* CornerColors) override {
                Quads.assign(Rects, Rects + Count);
                Corners.assign(CornerColors, CornerColors + 4 * Count);
                CSurfaceDX::drawLightQuads(Surface, Count, Rects, CornerColors);
            }
            std::vector<TRect> Quads;
            std::vector<TColor> Corners;
        };
        SwitchGraphicsEngine(ENGINE_DIRECTX5);
        ReleaseGraphics();
        auto Recording = std::make_unique<CLightRecordingSurface>();
        CLightRecordingSurface* Recorder = Recording.get();
        SetSurfaceForTests(std::move(Recording));
        Recorder->InitSurfaces();
        ASSERT_TRUE(Driver->runPasses(2));
        const std::vector<TRect> Quads = Recorder->Quads;
        const std::vector<TColor> Corners = Recorder->Corners;
        ASSERT_FALSE(Quads.empty());

        std::vector<TColor> First;
        for (int Engine = 0; Engine < ENGINES; ++Engine) {
            SCOPED_TRACE(Engine);
            SwitchGraphicsEngine(Engine);
            CheckSurface(false);
            ASSERT_EQ(curEngine, Engine);
            CSurface* Surface = GetCurrentSurface();
            ASSERT_TRUE(Surface->supportsLightEffects());
            TRect Whole;
            Surface->getSurfaceRect(TEMP_SURFACE, &Whole);
            Surface->fillRectangle(TEMP_SURFACE, Whole, {255, 255, 255}, 255);
            Surface->drawLightQuads(TEMP_SURFACE, int(Quads.size()), Quads.data(), Corners.data());
            const std::vector<TColor> Pixels = Surface->readPixels(TEMP_SURFACE, Whole);
            if (Engine == 0) {
                First = Pixels;
                continue;
            }
            ASSERT_EQ(Pixels.size(), First.size());
            int Worst = 0;
            std::size_t WorstAt = 0;
            for (std::size_t i = 0; i < Pixels.size(); ++i) {
                const TColor A = Pixels[i], B = First[i];
                const int Difference = std::max({std::abs(A.R - B.R), std::abs(A.G - B.G), std::abs(A.B - B.B)});
                if (Difference > Worst) {
                    Worst = Difference;
                    WorstAt = i;
                }
            }
            EXPECT_LE(Worst, TOLERANCE) << "at " << WorstAt % Whole.width << ", " << WorstAt / Whole.width;
        }
    }

    static constexpr TRect COMPARED{0, 0, 400, 300};
    static constexpr int MOVING_SHARE = 10;
};
}  // namespace

TEST_F(TMapView, TheDemoWorldByDayLooksAlikeOnEveryEngine) {
    start({});
    compareEngines("map_view_day");
}

TEST_F(TMapView, TheDemoWorldByNightLooksAlikeOnEveryEngine) {
    start({"--night"});
    compareEngines("map_view_night");
    compareLight();
}
