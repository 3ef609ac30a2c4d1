// The map view drawn alone: while only what it shows by the clock is due, engine 2 sends only the view's drawing to
// the device, and the picture is the one a whole frame draws at the same moment. Play on the map and in the console
// (effects, a cooldown, an NPC's answer paced in parts, the player's step waiting for the server) draws a frame only
// when it changes the picture, and the picture is always the one a whole frame draws.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "chat/message_storage.h"
#include "foundation/clock.h"
#include "foundation/stopwatch.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "net/client_messages.h"
#include "net/keep_alive.h"
#include "platform/sleep.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/support.h"
#include "tools/forge/demo_types.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/effects.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"
#include "world/player_walk.h"

namespace {
class TMapViewFrames : public TDemoSession {
protected:
    // The screen after the game step's frame, and the triangles that frame sent to the device.
    struct TDrawnFrame {
        std::vector<TColor> Pixels;
        int Triangles = 0;
    };
    static TDrawnFrame drawWhenChanged() {
        const int Before = D3DCounters.Primitives;
        DrawFrameWhenChanged();
        CSurface* Engine = GetCurrentSurface();
        TRect Screen;
        Engine->getSurfaceRect(SCREEN_SURFACE, &Screen);
        return {Engine->readPixels(SCREEN_SURFACE, Screen), D3DCounters.Primitives - Before};
    }
    // To the moment the view looks different by the clock, or 100 ms on where it names none within a second.
    static void advanceToTheViewsNextChange(TDrivenClock& Clock) {
        const TWatchedArea View = GetWatchedArea();
        const std::int64_t Now = GetPictureMilliseconds();
        Clock.advanceMilliseconds(View.NextChange > Now && View.NextChange - Now < 1000 ? View.NextChange - Now : 100);
    }
};
}  // namespace

TEST_F(TMapViewFrames, AFrameDueInTheViewAloneDrawsOnlyThereAndLooksAsAWholeFrame) {
    enterWorldOnEngine(2);
    ASSERT_FALSE(HasFatalFailure());
    // Time stands still between the two frames compared; the demo world's animations and walkers make the view due
    // again and again while the panels around it rest.
    TDrivenClock Clock;
    RequestFrame();
    TDrawnFrame Previous = drawWhenChanged();
    // Frames drawn in the view alone that changed the picture.
    int ViewAloneFrames = 0;
    for (int Step = 0; Step < 40 && ViewAloneFrames < 3; ++Step) {
        SCOPED_TRACE(Step);
        const TWatchedArea View = GetWatchedArea();
        ASSERT_GT(View.Width, 0);
        ASSERT_GT(View.Height, 0);
        advanceToTheViewsNextChange(Clock);
        const TDrawnFrame Due = drawWhenChanged();
        RequestFrame();
        const TDrawnFrame Whole = drawWhenChanged();
        ASSERT_TRUE(Due.Pixels == Whole.Pixels) << "the frame drawn for the view alone differs from a whole one";
        if (Due.Triangles < Whole.Triangles && Due.Pixels != Previous.Pixels) ++ViewAloneFrames;
        Previous = Whole;
    }
    EXPECT_EQ(ViewAloneFrames, 3);
}

// A screen made anew by the engine outside any frame holds nothing of the picture: the next frame draws all of it,
// though only the view was due.
TEST_F(TMapViewFrames, AFrameAfterTheSurfacesWereMadeAnewOutsideAFrameIsWhole) {
    enterWorldOnEngine(2);
    ASSERT_FALSE(HasFatalFailure());
    TDrivenClock Clock;
    RequestFrame();
    drawWhenChanged();
    TWindowHandle Window = GetMainWindow();
    ASSERT_TRUE(GetCurrentSurface()->setViewMode(&Window, WINDOWED_MODE, nullptr, true));
    advanceToTheViewsNextChange(Clock);
    const TDrawnFrame Due = drawWhenChanged();
    RequestFrame();
    const TDrawnFrame Whole = drawWhenChanged();
    EXPECT_TRUE(Due.Pixels == Whole.Pixels) << "the frame after the new surfaces shows only part of the picture";
}

namespace {
class TPlayFrames : public TDemoSession {
protected:
    // Reads the screen into Pixels, whose memory serves every pass: fresh memory for two whole screens a pass cost
    // more than the drawing.
    static void readScreen(std::vector<TColor>& Pixels) {
        CSurface* Engine = GetCurrentSurface();
        TRect Screen;
        Engine->getSurfaceRect(SCREEN_SURFACE, &Screen);
        Engine->readPixels(SCREEN_SURFACE, Screen, Pixels);
    }

    // The rectangle of the pixels that differ between two screens, empty when none does.
    static std::string differences(const std::vector<TColor>& A, const std::vector<TColor>& B) {
        static_assert(std::has_unique_object_representations_v<TColor>);
        if (A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(TColor)) == 0) return "";
        CSurface* Engine = GetCurrentSurface();
        TRect Screen;
        Engine->getSurfaceRect(SCREEN_SURFACE, &Screen);
        int Left = Screen.width, Top = Screen.height, Right = -1, Bottom = -1;
        for (int y = 0; y < Screen.height; ++y)
            for (int x = 0; x < Screen.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * Screen.width + x;
                if (i >= A.size() || i >= B.size() || A[i] == B[i]) continue;
                Left = std::min(Left, x);
                Top = std::min(Top, y);
                Right = std::max(Right, x);
                Bottom = std::max(Bottom, y);
            }
        if (Right < 0) return A.size() == B.size() ? "" : "in size";
        return "from (" + std::to_string(Left) + ", " + std::to_string(Top) + ") to (" + std::to_string(Right) + ", " +
               std::to_string(Bottom) + ")";
    }

    // Passes of the program at Step milliseconds each, on the driven clock. After every pass the screen is held
    // against a whole frame drawn at the same moment: whatever the pass left undrawn must look the same. Answers how
    // many of the passes drew a frame.
    int playPasses(TDrivenClock& Clock, int Passes, int Step, bool& Differed) {
        TTimingStatistics& Frames = *GetCurrentSurface()->FrameStatistics;
        std::vector<TColor> AfterPass, Whole;
        int Drawn = 0;
        for (int Pass = 0; Pass < Passes; ++Pass) {
            SCOPED_TRACE(Pass);
            // The server is only held: however long the passes take in real time (each compares whole frames, slow
            // under the sanitizers on a busy machine), its silence must not count as a lost connection.
            Timeout = std::max(Timeout, GetMonotonicSeconds() + KEEP_ALIVE_TIMEOUT_SECONDS);
            Clock.advanceMilliseconds(Step);
            const int Position = Frames.getPosition();
            EXPECT_TRUE(Driver->runPasses(1));
            Drawn += Frames.getPosition() != Position;
            // Drawing that changed its own state (a tab's flash that ran out) asks for the next frame at once: the
            // next pass draws it before any time goes by.
            DrawFrameWhenChanged();
            readScreen(AfterPass);
            RequestFrame();
            DrawFrameWhenChanged();
            readScreen(Whole);
            if (const std::string Where = differences(AfterPass, Whole); !Where.empty()) {
                ADD_FAILURE() << "the pass left a picture that differs from a whole frame " << Where;
                Differed = true;
                return Drawn;
            }
        }
        return Drawn;
    }

    // Each case starts on the world as the session left it and plays Passes passes of Step milliseconds while the
    // server is held, so that no message of its own asks for frames; a case that asked for a frame on every pass
    // would draw them all, while what it changes (with the world's own animations) comes at most at MostFrames.
    void playCases(int Engine) {
        // The cases take minutes under the sanitizers on a busy machine: the server's tutorial hint, due two minutes
        // after world entry, would open its window between two of them.
        enterWorldOnEngine(Engine, {"--tutorial-hint", "3600"});
        ASSERT_FALSE(HasFatalFailure());
        SetSleepForTests([](int) {});
        TDrivenClock Clock;
        const int Floor = GetMapFloorOffset();
        constexpr int FIRE = 3, ARROW = 1, ATTACK_GROUP = 1, LIGHT_HEALING = 1;
        constexpr const char* SPEAKER = "Bob";
        struct {
            const char* Play;
            std::function<void()> Start;
            int Passes, Step, MostFrames;
            std::function<bool()> Done;
        } Cases[] = {
            // Out of step with each other and all out of sight in the rows above and below the view (the player's
            // walk goes east): a frame for each of their phases would make nearly every pass draw.
            {"torches flickering in the margin the view does not show",
             [] {
                 const TCreature* Player = GetCreature(GetPlayerID());
                 ASSERT_TRUE(Player != nullptr && Player->getWalkOffsetY() == 0);
                 for (int rx = 0; rx < MAPSIZE_X; ++rx)
                     for (const int ry : {0, MAPSIZE_Y - 2, MAPSIZE_Y - 1}) {
                         TObject Flame(DEMO_TORCH);
                         Flame.setAnimation(GetObjectAnimation(DEMO_TORCH), false);
                         AppendMapObject(rx, ry, GetMapFloorOffset(), Flame);
                     }
             },
             100, 4, 20, [] { return true; }},
            {"a fire effect of three phases", [&] { AddGraphicalEffect(9, 6, Floor, FIRE); }, 100, 4, 40,
             [] { return GetFirstMapEffect(9, 6, GetMapFloorOffset()) == -1; }},
            // Its pixels come faster than the passes: each pass may draw.
            {"an arrow flying past", [&] { AddMissile(6, 7, Floor, 10, 7, Floor, ARROW); }, 80, 4, 80,
             [] { return GetFirstMapEffect(10, 7, GetMapFloorOffset()) == -1; }},
            {"a damage number rising", [&] { AddAnimatedText(8, 6, Floor, 180, "12"); }, 15, 100, 15,
             [] { return GetFirstMapEffect(8, 6, GetMapFloorOffset()) == -1; }},
            {"a group and a spell cooldown to their ends",
             [] {
                 SetSpellGroupDelay(ATTACK_GROUP, 600);
                 SetSpellDelay(LIGHT_HEALING, 400);
             },
             160, 4, 80, [] { return SpellDelays.empty(); }},
            {"an NPC's answer waiting for its second part",
             [&] {
                 const TCreature* Speaker = GetCreatureByName(SPEAKER);
                 ASSERT_NE(Speaker, nullptr);
                 TMessageStorage& Storage = *TMessageStorage::getInstance();
                 Storage.startBlock(SPEAKER, Speaker->PosX, Speaker->PosY, Speaker->PosZ, "The first part.");
                 Storage.addTextToBlock(SPEAKER, "The second part.");
             },
             100, 4, 40, [] { return TMessageStorage::getInstance()->findBlock(SPEAKER)->NextIndex == 1; }},
            // A part stands for some four seconds: the tick count brings the second one.
            {"the NPC's second part coming due", [] {}, 50, 100, 50,
             [] { return TMessageStorage::getInstance()->findBlock(SPEAKER)->NextIndex == 2; }},
            // With the server held, the first step of a walk, taken ahead of it, ends and waits for its answer. What
            // else the scrolling view brings in (creatures caught mid-step by the hold, animated items coming into
            // sight) varies with where the server's creatures stood: 43 to 84 frames were seen, against 200 for a
            // frame on every pass.
            {"the player's step waiting for the server",
             [] {
                 int x = 0, y = 0, z = 0;
                 GetMapCenter(x, y, z);
                 ASSERT_EQ(StartAutoWalk(x + 3, y, z, false, false), AUTOWALK_SEND_PATH);
                 SendGoPath();
             },
             200, 4, 120, [] { return PreWalkDX == 1 && GetCreature(GetPlayerID())->StepEndTime < GetMilliseconds(); }},
        };
        for (const auto& Case : Cases) {
            SCOPED_TRACE(Case.Play);
            Server->stop();
            Case.Start();
            ASSERT_FALSE(HasFatalFailure());
            // As the server's message that starts it would.
            RequestFrame();
            bool Differed = false;
            const int Drawn = playPasses(Clock, Case.Passes, Case.Step, Differed);
            ASSERT_FALSE(Differed);
            EXPECT_LE(Drawn, Case.MostFrames);
            EXPECT_TRUE(Case.Done());
            // The server answers what came meanwhile, the pings above all, so that the connection never counts as
            // troubled.
            Server->resume();
            ASSERT_TRUE(Driver->waitUntil(
                [] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return PingsInFlight == 0;
                },
                PASS_LIMIT));
            ASSERT_TRUE(ModalWindow == nullptr);
        }
        SetSleepForTests({});
    }
};
}  // namespace

TEST_F(TPlayFrames, PlayOnTheSoftwareEngineDrawsOnlyWhatChangesAndLooksAsWholeFrames) { playCases(0); }

TEST_F(TPlayFrames, PlayOnEngine2DrawsOnlyWhatChangesAndLooksAsWholeFrames) { playCases(2); }
