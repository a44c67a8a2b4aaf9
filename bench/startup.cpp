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

StartUp readProbe(const fs::path& file, const ChildRun& run) {
    StartUp result;
    std::ifstream in(file);
    if (run.status != 0 || !(in >> result.cpuMs >> result.peakKb >> result.scaling)) return result;
    result.ok = true;
    return result;
}

fs::path makeScratch() {
    char pattern[] = "/tmp/cubewell-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made != nullptr ? fs::path(made) : fs::path();
}

StartUp probeRun(const std::string& program, const std::vector<std::string>& args,
                 const fs::path& directory, const std::string& probe, const std::string& scaling) {
    const fs::path out = directory / "probe.txt";
    const ChildRun run = runChild(program, args, directory.string(),
                                  {{"LD_PRELOAD", probe},
                                   {"CUBEWELL_PROBE_OUT", out.string()},
                                   {"SDL12COMPAT_OPENGL_SCALING", scaling}});
    return readProbe(out, run);
}

}  // namespace

StartUp gameStartUp(const Programs& programs) {
    const fs::path scratch = makeScratch();
    if (scratch.empty()) return StartUp{};
    std::error_code error;
    fs::copy(programs.dataDir, scratch / "data", error);
    StartUp result;
    if (!error) result = probeRun(programs.game, {"--nofullscreen"}, scratch, programs.probe, "");
    fs::remove_all(scratch, error);
    return result;
}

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
