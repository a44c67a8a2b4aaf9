// Printing medians, quartiles, the ratios to the empty frame and the targets.
#include "report.h"

#include <cstdio>

#include "measure.h"

namespace {

const CaseTimes* find(const std::vector<CaseTimes>& frames, const std::string& name) {
    for (const CaseTimes& c : frames) {
        if (c.name == name && !c.cpu.empty()) return &c;
    }
    return nullptr;
}

double medianCpu(const std::vector<CaseTimes>& frames, const std::string& name) {
    const CaseTimes* c = find(frames, name);
    return c != nullptr ? spreadOf(c->cpu).median : 0;
}

void printFrames(const std::vector<CaseTimes>& frames) {
    const double emptyCpu = medianCpu(frames, "empty");
    const CaseTimes* empty = find(frames, "empty");
    const double emptyWall = empty != nullptr ? spreadOf(empty->wall).median : 0;
    printf("| frame | CPU ms | CPU q1-q3 | wall ms | wall q1-q3 | CPU x empty | wall x empty |\n");
    printf("|---|---|---|---|---|---|---|\n");
    for (const CaseTimes& c : frames) {
        if (c.cpu.empty()) {
            printf("| %s | (did not run) | | | | | |\n", c.name.c_str());
            continue;
        }
        const Spread cpu = spreadOf(c.cpu), wall = spreadOf(c.wall);
        printf("| %s | %.3f | %.3f-%.3f | %.3f | %.3f-%.3f | %.2f | %.2f |\n", c.name.c_str(),
               cpu.median, cpu.low, cpu.high, wall.median, wall.low, wall.high,
               emptyCpu > 0 ? cpu.median / emptyCpu : 0, emptyWall > 0 ? wall.median / emptyWall : 0);
    }
}

void printStartUp(const StartUpTimes& s) {
    if (s.gameCpu.empty()) {
        printf("\nstart-up: no run reached its first swap\n");
        return;
    }
    const Spread gameCpu = spreadOf(s.gameCpu), minimalCpu = spreadOf(s.minimalCpu);
    const Spread gamePeak = spreadOf(s.gamePeakKb), minimalPeak = spreadOf(s.minimalPeakKb);
    printf("\nStart-up to the first swap, %zu runs each by turns (scaling %s in both):\n\n",
           s.gameCpu.size(), s.scaling.c_str());
    printf("| program | CPU ms | CPU q1-q3 | peak MB | peak q1-q3 |\n|---|---|---|---|---|\n");
    printf("| cubewell --nofullscreen | %.1f | %.1f-%.1f | %.1f | %.1f-%.1f |\n", gameCpu.median,
           gameCpu.low, gameCpu.high, gamePeak.median / 1024, gamePeak.low / 1024,
           gamePeak.high / 1024);
    printf("| minimal SDL 1.2 program | %.1f | %.1f-%.1f | %.1f | %.1f-%.1f |\n", minimalCpu.median,
           minimalCpu.low, minimalCpu.high, minimalPeak.median / 1024, minimalPeak.low / 1024,
           minimalPeak.high / 1024);
}

void printTarget(const char* what, double value, const char* relation, double target) {
    const bool met = relation[0] == '<' && relation[1] == '=' ? value <= target : value < target;
    printf("| %s | %.2f | %s %.2f | %s |\n", what, value, relation, target, met ? "met" : "MISSED");
}

double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

void printTargets(const std::vector<CaseTimes>& frames, const FallStepCost& fall,
                  const StartUpTimes& s) {
    printf("\n| ratio (CPU, medians) | value | target | |\n|---|---|---|---|\n");
    const double empty = medianCpu(frames, "empty");
    printTarget("worst / empty", ratio(medianCpu(frames, "worst"), empty), "<=", 3);
    printTarget("reference / empty", ratio(medianCpu(frames, "reference"), empty), "<=", 3);
    printTarget("menu / play", ratio(medianCpu(frames, "menu"), medianCpu(frames, "play")), "<=",
                1.5);
    printTarget("empty / minimal clear+swap, scaling off",
                ratio(empty, medianCpu(frames, "minimal, scaling off")), "<=", 1.2);
    if (!s.gameCpu.empty()) {
        printTarget("start-up CPU / minimal",
                    ratio(spreadOf(s.gameCpu).median, spreadOf(s.minimalCpu).median), "<=", 1.3);
        printTarget("peak memory / minimal",
                    ratio(spreadOf(s.gamePeakKb).median, spreadOf(s.minimalPeakKb).median), "<=",
                    1.2);
    }
    printTarget("fall step, microseconds", fall.microseconds, "<", 2);
}

}  // namespace

void printReport(const RunSetting& setting, const std::vector<CaseTimes>& frames,
                 const FallStepCost& fall, const StartUpTimes& startUps) {
    printf("Cubewell frame benchmark: 640 x 480 window as --nofullscreen opens it, %s\n",
           setting.renderer.c_str());
    printf("SDL12COMPAT_OPENGL_SCALING in the window: %s (drawing %s)\n", setting.scaling.c_str(),
           setting.offscreen ? "offscreen, then scaled to the window" : "straight to the window");
    printf("%d rounds, each case %d frames a round, cases interleaved; medians and quartiles "
           "of the rounds\n\n",
           setting.rounds, setting.frames);
    printFrames(frames);
    printf("\nFall step in a 7 x 7 x 18 pit: %.3f us (%lld steps, %lld landings, %lld layers "
           "cleared, %lld games)\n",
           fall.microseconds, static_cast<long long>(fall.steps),
           static_cast<long long>(fall.landings), static_cast<long long>(fall.clearedLayers),
           static_cast<long long>(fall.games + 1));
    printStartUp(startUps);
    printTargets(frames, fall, startUps);
}
