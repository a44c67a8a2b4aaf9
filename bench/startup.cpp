// Running the game and the minimal program to their first swap under the probe.
#include "startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "child_process.h"

namespace fs = std::filesystem;

namespace {

// The values count only when the child ended with status 0 and all three parse in the order CPU,
// peak, scaling. On any other outcome ok stays false, and the other fields may be partly filled,
// so check ok before using them.
StartUp readProbe(const fs::path& file, const ChildRun& run) {
    StartUp result;
    std::ifstream in(file);
    if (run.status != 0 || !(in >> result.cpuMs >> result.peakKb >> result.scaling)) return result;
    result.ok = true;
    return result;
}

// mkdtemp writes the chosen name over the six X's, which is why pattern is a local array and not a
// string literal. Failure gives an empty path, which each caller tests before running anything.
fs::path makeScratch() {
    char pattern[] = "/tmp/cubewell-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? fs::path(made) : fs::path();
}

ChildRun runProbed(const std::string& program, const std::vector<std::string>& args,
                   const fs::path& directory, const std::string& probe, const std::string& scaling,
                   const std::string& idleSeconds) {
    // The probe's output goes inside the scratch directory, so runs never read each other's
    // results. An empty idleSeconds goes with the three start-up values readProbe expects, a
    // number with the two that gameIdleInMenu reads.
    return runChild(program, args, directory.string(),
                    {{"LD_PRELOAD", probe},
                     {"CUBEWELL_PROBE_OUT", (directory / "probe.txt").string()},
                     {"CUBEWELL_PROBE_IDLE_SECONDS", idleSeconds},
                     {"SDL12COMPAT_OPENGL_SCALING", scaling}});
}

StartUp probeRun(const std::string& program, const std::vector<std::string>& args,
                 const fs::path& directory, const std::string& probe, const std::string& scaling) {
    const ChildRun run = runProbed(program, args, directory, probe, scaling, "");
    return readProbe(directory / "probe.txt", run);
}

// A scratch directory with a copy of data/, as the game runs from; empty
// when it could not be made.
fs::path gameScratch(const Programs& programs) {
    const fs::path scratch = makeScratch();
    if (scratch.empty()) return scratch;
    std::error_code error;
    // Without copy options this takes the files directly in data/ but no subdirectories. The
    // error_code form reports failure instead of throwing, so a half-filled scratch directory can
    // be removed below.
    fs::copy(programs.dataDir, scratch / "data", error);
    if (!error) return scratch;
    fs::remove_all(scratch, error);
    return fs::path();
}

}  // namespace

StartUp gameStartUp(const Programs& programs) {
    const fs::path scratch = gameScratch(programs);
    if (scratch.empty()) return StartUp{};
    const StartUp result = probeRun(programs.game, {"--nofullscreen"}, scratch, programs.probe, "");
    std::error_code error;
    // Removal comes after the result is read, since probe.txt lies in this directory. Passing
    // error keeps a failed clean-up from throwing away the measurement.
    fs::remove_all(scratch, error);
    return result;
}

IdleMenu gameIdleInMenu(const Programs& programs, double seconds) {
    const fs::path scratch = gameScratch(programs);
    if (scratch.empty()) return IdleMenu{};
    const ChildRun run = runProbed(programs.game, {"--nofullscreen"}, scratch, programs.probe, "",
                                   std::to_string(seconds));
    IdleMenu result;
    std::ifstream in(scratch / "probe.txt");
    // The status is tested first, so a failed run's file is not parsed. A file with fewer than two
    // numbers also leaves ok false.
    result.ok = run.status == 0 && static_cast<bool>(in >> result.framesPerSecond >>
                                                     result.cpuMsPerSecond);
    std::error_code error;
    fs::remove_all(scratch, error);
    return result;
}

// No data/ is copied for this program; the scratch directory only gives the probe's file a place.
StartUp minimalStartUp(const Programs& programs, const std::string& scaling, bool triangle) {
    const fs::path scratch = makeScratch();
    if (scratch.empty()) return StartUp{};
    const std::vector<std::string> args =
        triangle ? std::vector<std::string>{"--triangle"} : std::vector<std::string>{};
    const StartUp result = probeRun(programs.minimal, args, scratch, programs.probe, scaling);
    std::error_code error;
    fs::remove_all(scratch, error);
    return result;
}

ClearAndSwap minimalClearAndSwap(const Programs& programs, const std::string& scaling,
                                 int warmUp, int frames) {
    // This run has neither probe nor scratch directory: the two times come from the program's own
    // output, so sscanf must find both before ok is set.
    const ChildRun run =
        runChild(programs.minimal, {std::to_string(warmUp), std::to_string(frames)}, "/",
                 {{"SDL12COMPAT_OPENGL_SCALING", scaling}});
    ClearAndSwap result;
    if (run.status == 0 &&
        std::sscanf(run.output.c_str(), "%lf %lf", &result.cpuMs, &result.wallMs) == 2) {
        result.ok = true;
    }
    return result;
}
