// The frame benchmark: frames of the real drawing code timed in interleaved
// rounds, the fall step, start-up beside a minimal SDL program, and the real
// game left idle in its menu.
//
//   frame_bench [--rounds N] [--frames N] [--startups N] [--idle-runs N]
//               [--only CASE[,CASE...]]
//
// After its own rounds it runs itself once more with --scaling-layer, which
// keeps sdl12-compat's scaling in the window (as fullscreen draws) and times
// the frames alone. --only times the named frame cases alone, interleaved as
// ever (one for a profiler; two to compare a drawing with its reference).
// Runs from the project root (it loads data/ as the game does) with an X
// display; scripts/bench.sh builds it and runs it under xvfb-run.
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/program.h"
#include "child_process.h"
#include "fall_step.h"
#include "frame_cases.h"
#include "measure.h"
#include "platform/sound.h"
#include "platform/video.h"
#include "render/piece_wire.h"
#include "report.h"
#include "startup.h"

namespace {

struct Options {
    int rounds = 15;
    int frames = 30;
    int warmUp = 5;
    int startUps = 7;
    int idleRuns = 3;
    double idleSeconds = 3;
    std::string only;           // frame cases alone, comma-separated
    bool scalingLayer = false;  // the frames alone, through sdl12-compat's scaling
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i++) {
        const bool hasValue = i + 1 < argc;
        if (strcmp(argv[i], "--scaling-layer") == 0) {
            options.scalingLayer = true;
        } else if (hasValue && strcmp(argv[i], "--rounds") == 0) {
            options.rounds = atoi(argv[++i]);
        } else if (hasValue && strcmp(argv[i], "--frames") == 0) {
            options.frames = atoi(argv[++i]);
        } else if (hasValue && strcmp(argv[i], "--startups") == 0) {
            options.startUps = atoi(argv[++i]);
        } else if (hasValue && strcmp(argv[i], "--idle-runs") == 0) {
            options.idleRuns = atoi(argv[++i]);
        } else if (hasValue && strcmp(argv[i], "--only") == 0) {
            options.only = argv[++i];
        }
    }
    if (options.rounds < 1) options.rounds = 1;
    if (options.frames < 1) options.frames = 1;
    if (options.startUps < 1) options.startUps = 1;
    if (options.idleRuns < 0) options.idleRuns = 0;
    return options;
}

// The game's own start-up as far as its first frame, in a window: SDL's
// core, video as --nofullscreen opens it, audio, the resources. With the
// scaling layer asked for, the variable is set as a user would set it.
void startLikeTheGame(Program& program, const Options& options) {
    program.fullscreen = 0;
    if (options.scalingLayer) setenv("SDL12COMPAT_OPENGL_SCALING", "1", 1);
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_NOPARACHUTE) < 0) {
        fprintf(stderr, "frame_bench: SDL did not start: %s\n", SDL_GetError());
        exit(1);
    }
    initVideo(program.video, VideoConfig{program.screenWidth, program.screenHeight, 16, 0});
    if (openAudio() == 0) {
        fprintf(stderr, "frame_bench: no audio (run with SDL_AUDIODRIVER=dummy): %s\n",
                SDL_GetError());
        exit(1);
    }
    loadResources(program);
}

void runFrames(const FrameCase& c, int count) {
    for (int i = 0; i < count; i++) c.frame();
}

// Every round runs every case once, starting one case later each round, so
// that a slow spell on the machine (a build beside it) falls on all cases
// alike rather than on one.
std::vector<CaseTimes> runRounds(const std::vector<FrameCase>& cases, const Programs& programs,
                                 const Options& options) {
    std::vector<CaseTimes> times(cases.size() + 2);
    for (size_t i = 0; i < cases.size(); i++) times[i].name = cases[i].name;
    times[cases.size()].name = "minimal, scaling off";
    times[cases.size() + 1].name = "minimal, scaling on";
    for (int round = 0; round < options.rounds; round++) {
        for (size_t k = 0; k < cases.size(); k++) {
            const size_t i = (k + round) % cases.size();
            cases[i].enter();
            runFrames(cases[i], options.warmUp);
            const double cpu0 = processCpuMs(), wall0 = wallMs();
            runFrames(cases[i], options.frames);
            times[i].cpu.push_back((processCpuMs() - cpu0) / options.frames);
            times[i].wall.push_back((wallMs() - wall0) / options.frames);
        }
        for (int s = 0; s < 2 && options.only.empty() && !options.scalingLayer; s++) {
            const ClearAndSwap m =
                minimalClearAndSwap(programs, s == 0 ? "0" : "1", options.warmUp, options.frames);
            if (!m.ok) continue;
            times[cases.size() + s].cpu.push_back(m.cpuMs);
            times[cases.size() + s].wall.push_back(m.wallMs);
        }
        fprintf(stderr, "round %d of %d\n", round + 1, options.rounds);
    }
    return times;
}

void add(StartUpRuns& runs, const StartUp& s) {
    if (!s.ok) return;
    runs.cpu.push_back(s.cpuMs);
    runs.peakKb.push_back(s.peakKb);
}

// The game and the minimal programs by turns, so a slow spell falls on all.
StartUpTimes runStartUps(const Programs& programs, const Options& options) {
    StartUpTimes result;
    for (int i = 0; i < options.startUps; i++) {
        const StartUp game = gameStartUp(programs);
        if (!game.ok) continue;
        result.scaling = game.scaling;
        const std::string same = game.scaling == "unset" ? "" : game.scaling;
        add(result.game, game);
        add(result.minimal, minimalStartUp(programs, same, false));
        add(result.minimalScaled, minimalStartUp(programs, "1", false));
        add(result.minimalTriangle, minimalStartUp(programs, same, true));
    }
    return result;
}

std::vector<IdleMenu> runIdleMenus(const Programs& programs, const Options& options) {
    std::vector<IdleMenu> runs;
    for (int i = 0; i < options.idleRuns; i++) {
        const IdleMenu run = gameIdleInMenu(programs, options.idleSeconds);
        if (run.ok) runs.push_back(run);
    }
    return runs;
}

// Whether a comma-separated list holds the name.
bool named(const std::string& list, const std::string& name) {
    return ("," + list + ",").find("," + name + ",") != std::string::npos;
}

Programs programsBuilt() {
    return Programs{CUBEWELL_BINARY, MINIMAL_WINDOW_BINARY, FIRST_SWAP_PROBE, "data"};
}

// The same frames through the scaling layer, by a run of this program of its
// own: the layer is chosen when SDL starts video, once a process.
void runThroughTheScalingLayer(const Options& options) {
    const ChildRun run = runChild("/proc/self/exe",
                                  {"--scaling-layer", "--rounds", std::to_string(options.rounds),
                                   "--frames", std::to_string(options.frames)},
                                  ".", {});
    printf("\n\n%s", run.status == 0 ? run.output.c_str()
                                     : "The run through the scaling layer failed.\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game's own record, as gameMain builds it.
    const std::unique_ptr<Program> owned = std::make_unique<Program>();
    Program& program = *owned;
    startLikeTheGame(program, options);
    std::vector<FrameCase> cases = frameCases(program);
    const char* scaling = getenv("SDL12COMPAT_OPENGL_SCALING");
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);  // 0: drawing goes to the window itself
    RunSetting setting{options.rounds, options.frames,
                       scaling != nullptr ? scaling : "unset", framebuffer != 0,
                       reinterpret_cast<const char*>(glGetString(GL_RENDERER))};
    const Programs programs = programsBuilt();
    if (!options.only.empty()) {
        cases.erase(std::remove_if(cases.begin(), cases.end(),
                                   [&](const FrameCase& c) { return !named(options.only, c.name); }),
                    cases.end());
    }
    const std::vector<CaseTimes> frames = runRounds(cases, programs, options);
    program.pieceWire.release();  // the frames are over; the window's context is still current
    if (!options.only.empty() || options.scalingLayer) {
        printFrameReport(setting, frames);
        return 0;
    }
    const FallStepCost fall = measureFallStep(2000);
    const StartUpTimes startUps = runStartUps(programs, options);
    const std::vector<IdleMenu> idle = runIdleMenus(programs, options);
    printFrameReport(setting, frames);
    printProgramReport(frames, fall, startUps);
    printIdleMenu(idle, options.idleSeconds);
    fflush(stdout);
    runThroughTheScalingLayer(options);
    return 0;
}
