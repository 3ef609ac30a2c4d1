// Which graphics engines can run on this machine, found once at start-up, and the engine the program starts with.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/system_information.h"
#include "graphics/surface.h"

enum : std::uint8_t { OPENGL_AVAILABLE = 1, DIRECTX9_AVAILABLE = 2 };

// EngineAvailabilityFlags and OpenGLAdapterTexts, which detection fills, are declared with the system information
// that reads them.
// Remembers the main window, probes the engines and settles curEngine and the configured engine: an engine named
// on the command line is taken untested; otherwise a configured engine stands while it is usable, and an
// unconfigured machine gets the Direct3D-9-like engine, else OpenGL, else the software engine.
// Probes in a child process started by StartEngineProbe when there is one, else here on a hidden window of its
// own; the main window stays plain either way. A configured software engine needs no probe to start: when a child
// probes, it starts at once and the findings wait for FinishEngineDetection (EngineFindingsPending is set meanwhile).
void DetectGraphicsEngines(TWindowHandle* Window);

// Collects the findings detection left to the child: the flags, the adapter texts, and the engine settled by the same
// rules as at start. Without Wait only when the child has answered. True once nothing is left to collect.
bool FinishEngineDetection(bool Wait);

// The engine the collected findings settled on when it is not the one running (a software engine the rules move to
// OpenGL), once; -1 otherwise. The frame's surface check switches to it.
int TakeSettledEngineChange();

// Counts Engine as available: it runs, or ran, here.
void NoteEngineRuns(int Engine);

// What the graphics options need before they show which engines may be chosen: the engine running counts as
// available, and findings already in are collected; nothing waits. Where the engines were never probed (an engine
// named on the command line starts untested), a probe is started in a child process now; its findings only add to the
// available engines, the running one and the configuration stay. Findings still owed are collected by the frames
// (FinishEngineDetection without Wait) as they come, so the options read EngineAvailabilityFlags as they draw.
void ProbeEnginesForOptions();

// Whether a probe's findings are still to be collected by FinishEngineDetection.
bool EngineFindingsAwaited();

// Collects the findings, then makes sure the current engine exists: what the system information needs before it
// reads the flags.
void PrepareEngineFindings();

// Starts probing the engines in a child process, which DetectGraphicsEngines then waits for; nothing once the
// video system has started, or when the command line names the engine. The child runs the probe program, which
// shares nothing with this process but the pipe for its findings and the one that lets it begin; when the program
// cannot be started, or ends without findings, detection probes here; one that crashes or hangs
// (EngineProbeTimeLimit) leaves the hardware engines not usable.
void StartEngineProbe();

// Lets the child begin its probe: at once when its findings are waited for, otherwise (a configured software engine
// starting without them) once the start is done and its first frame shown, so that the two do not share the
// machine while the program starts. A child whose client ends before that probes nothing.
void ReleaseEngineProbe();

// The probe program's file name. An installed client finds it in the installation's private folder of programs
// (the one the build names, such as /usr/libexec/olvek for /usr/games/olvek), a client in the build tree beside itself.
inline constexpr const char* ENGINE_PROBE_PROGRAM = "olvek-engine-probe";

// The probe program and its arguments; empty (the client's case): ENGINE_PROBE_PROGRAM in the probe's folder.
extern std::vector<std::string> EngineProbeCommand;

// How long the probe may take from its go-ahead, in milliseconds, before it counts as hung: it is killed then, and
// the hardware engines count as not usable, as when it crashes. Waits for its findings also end, with the child
// killed and nothing settled, when a termination signal comes (platform/termination_signals.h).
extern int EngineProbeTimeLimit;

// The probe program's work: waits until its parent lets it begin, tries the engines and writes what it found to the
// file its parent gave it. Returns the program's exit status.
int RunEngineProbe();
