// Printing medians, quartiles, the ratios to the empty frame and the targets.
#include "report.h"

#include <cstdio>
#include <string>
#include <utility>

#include "measure.h"

namespace {

// Turns the measurements into Markdown tables on standard output, reducing repeated samples to
// medians and quartiles through spreadOf. Cases are looked up by name, and one that is absent or
// has no samples yields a median of 0. That 0 passes through ratio to printTarget and
// printContext, which then drop the row, so a run of a few cases prints just the ratios it can
// support. The case names must therefore match those given where the cases are made: a misspelt
// one loses its row without a message.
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
    // Without samples for the empty frame both medians are 0, and the last two columns print 0.00
    // instead of dividing by zero; the rows themselves stay.
    const double emptyCpu = medianCpu(frames, "empty");
    const CaseTimes* empty = find(frames, "empty");
    const double emptyWall = empty != nullptr ? spreadOf(empty->wall).median : 0;
    printf("| frame | CPU ms | CPU q1-q3 | wall ms | wall q1-q3 | CPU x empty | wall x empty |\n");
    printf("|---|---|---|---|---|---|---|\n");
    for (const CaseTimes& c : frames) {
        if (c.cpu.empty()) continue;  // not run this time
        // Each sample is one round's mean per frame, so the quartiles show how rounds differ, not
        // how single frames do.
        const Spread cpu = spreadOf(c.cpu), wall = spreadOf(c.wall);
        printf("| %s | %.3f | %.3f-%.3f | %.3f | %.3f-%.3f | %.2f | %.2f |\n", c.name.c_str(),
               cpu.median, cpu.low, cpu.high, wall.median, wall.low, wall.high,
               emptyCpu > 0 ? cpu.median / emptyCpu : 0,
               emptyWall > 0 ? wall.median / emptyWall : 0);
    }
}

void printStartUpRow(const char* program, const StartUpRuns& runs) {
    if (runs.cpu.empty()) {
        printf("| %s | (no run reached its first swap) | | | |\n", program);
        return;
    }
    // The peaks are kept in KB and printed in MB: a median of 51200 prints as 50.0.
    const Spread cpu = spreadOf(runs.cpu), peak = spreadOf(runs.peakKb);
    printf("| %s | %.1f | %.1f-%.1f | %.1f | %.1f-%.1f |\n", program, cpu.median, cpu.low,
           cpu.high, peak.median / 1024, peak.low / 1024, peak.high / 1024);
}

void printStartUp(const StartUpTimes& s) {
    // The count is that of the game's successful runs; a minimal program's row may rest on fewer,
    // as its failed runs are left out one by one.
    printf("\nStart-up to the first swap, %zu runs of each by turns; the game's window had "
           "SDL12COMPAT_OPENGL_SCALING %s:\n\n",
           s.game.cpu.size(), s.scaling.c_str());
    printf("| program | CPU ms | CPU q1-q3 | peak MB | peak q1-q3 |\n|---|---|---|---|---|\n");
    printStartUpRow("cubewell --nofullscreen", s.game);
    printStartUpRow("minimal SDL 1.2 program, the same window", s.minimal);
    printStartUpRow("minimal, through the scaling layer", s.minimalScaled);
    printStartUpRow("minimal, the same window, one triangle drawn", s.minimalTriangle);
}

// A ratio one of whose cases was not run this time (0) is left out.
void printTarget(const char* what, double value, const char* relation, double target) {
    if (value <= 0) return;
    // The relation text is both printed and used to choose the comparison: "<=" lets a value equal
    // to the target pass, anything else is strict. The unrounded value is compared, so 1.204
    // against 1.2 prints as 1.20 and is still MISSED.
    const bool met = relation[0] == '<' && relation[1] == '=' ? value <= target : value < target;
    printf("| %s | %.2f | %s %.2f | %s |\n", what, value, relation, target, met ? "met" : "MISSED");
}

// Gives 0 when the divisor is missing, which the printing functions take as a row to leave out;
// 1.5 over 0.5 gives 3.
double ratio(double a, double b) {
    return b > 0 ? a / b : 0;
}

// A ratio that has no target, printed beside those that have one.
void printContext(const char* what, double value) {
    if (value <= 0) return;
    printf("| %s | %.2f | (none) | |\n", what, value);
}

// Opens a four-column table whose last, unnamed column holds the verdict. It is printed even when
// every row after it is left out.
void printTargetHeader() {
    printf("\n| ratio (CPU, medians) | value | target | |\n|---|---|---|---|\n");
}

}  // namespace

void printFrameReport(const RunSetting& setting, const std::vector<CaseTimes>& frames) {
    printf("Frames in a 640 x 480 window as --nofullscreen opens it, %s\n",
           setting.renderer.c_str());
    // Where the drawing goes is told by the setting's own flag, not worked out from the variable's
    // text, so the two are reported separately.
    printf("SDL12COMPAT_OPENGL_SCALING: %s, so drawing goes %s\n", setting.scaling.c_str(),
           setting.offscreen ? "offscreen and is scaled to the window at every swap"
                             : "straight to the window");
    printf("%d rounds, each case %d frames a round, cases interleaved; medians and quartiles "
           "of the rounds\n\n",
           setting.rounds, setting.frames);
    printFrames(frames);
    printTargetHeader();
    const double empty = medianCpu(frames, "empty");
    printTarget("worst / empty", ratio(medianCpu(frames, "worst"), empty), "<=", 3);
    // The documented drawing has no target of its own: it shows what the cache saves.
    printContext("reference / empty", ratio(medianCpu(frames, "reference"), empty));
    const double menu = medianCpu(frames, "menu");
    printTarget("help / menu", ratio(medianCpu(frames, "help"), menu), "<=", 1.2);
    printTarget("menu / play", ratio(menu, medianCpu(frames, "play")), "<=", 1.2);
    // The piece's wire as the program draws it against the documented drawing:
    // laid over while the piece stands still, and drawn anew when it moves.
    const double playReference = medianCpu(frames, "play reference");
    printTarget("play / play reference", ratio(medianCpu(frames, "play"), playReference), "<=",
                0.65);
    // The limit of 1 means that drawing the wire anew in every frame may cost as much as the
    // documented drawing, but no more.
    printTarget("play moving / play reference",
                ratio(medianCpu(frames, "play moving"), playReference), "<=", 1);
}

void printProgramReport(const std::vector<CaseTimes>& frames, const FallStepCost& fall,
                        const StartUpTimes& startUps) {
    // The games field counts restarts, so the game that was begun first is added here: three
    // restarts print as 4 games.
    printf("\nFall step in a 7 x 7 x 18 pit: %.3f us (%lld steps, %lld landings, %lld layers "
           "cleared, %lld games)\n",
           fall.microseconds, static_cast<long long>(fall.steps),
           static_cast<long long>(fall.landings), static_cast<long long>(fall.clearedLayers),
           static_cast<long long>(fall.games + 1));
    printStartUp(startUps);
    printTargetHeader();
    // This case has samples only in a full run; with none, both ratios below are left out.
    const double minimalFrame = medianCpu(frames, "minimal, scaling off");
    printTarget("empty / minimal clear+swap, scaling off",
                ratio(medianCpu(frames, "empty"), minimalFrame), "<=", 1.2);
    printTarget("play / minimal clear+swap, scaling off", ratio(medianCpu(frames, "play"), minimalFrame),
                "<=", 2.5);
    // These minimal runs were started with the same scaling setting as the game, so the two
    // targets compare like with like.
    const StartUpRuns& game = startUps.game;
    const StartUpRuns& minimal = startUps.minimal;
    if (!game.cpu.empty() && !minimal.cpu.empty()) {
        printTarget("start-up CPU / minimal, the same window",
                    ratio(spreadOf(game.cpu).median, spreadOf(minimal.cpu).median), "<=", 1.3);
        printTarget("peak memory / minimal, the same window",
                    ratio(spreadOf(game.peakKb).median, spreadOf(minimal.peakKb).median), "<=",
                    1.2);
    }
    // The first entry spells out its pair type because the list's element type is deduced from it;
    // the second, in bare braces, takes the same type. The pointers avoid copying the runs.
    for (const auto& [name, runs] : {std::pair<const char*, const StartUpRuns*>{
                                         "through the scaling layer", &startUps.minimalScaled},
                                     {"one triangle drawn", &startUps.minimalTriangle}}) {
        if (game.cpu.empty() || runs->cpu.empty()) continue;
        // The joined string is a temporary that lives until the call returns, long enough for the
        // pointer from c_str.
        printContext((std::string("start-up CPU / minimal, ") + name).c_str(),
                     ratio(spreadOf(game.cpu).median, spreadOf(runs->cpu).median));
        printContext((std::string("peak memory / minimal, ") + name).c_str(),
                     ratio(spreadOf(game.peakKb).median, spreadOf(runs->peakKb).median));
    }
    // The comparison is strict here: exactly 2 is MISSED, while 1.999 prints as 2.00 and is met.
    printTarget("fall step, microseconds", fall.microseconds, "<", 2);
}

void printIdleMenu(const std::vector<IdleMenu>& runs, double seconds) {
    if (runs.empty()) {
        printf("\nThe menu left idle: no run reached its first swap.\n");
        return;
    }
    // The two figures are split so that each gets its own spread; their medians may come from
    // different runs.
    std::vector<double> frames, cpu;
    for (const IdleMenu& run : runs) {
        frames.push_back(run.framesPerSecond);
        cpu.push_back(run.cpuMsPerSecond);
    }
    const Spread f = spreadOf(frames), c = spreadOf(cpu);
    printf("\nThe menu left idle for %.0f s after the first frame (cubewell --nofullscreen), "
           "%zu runs:\n\n",
           seconds, runs.size());
    printf("| frames a second | q1-q3 | CPU ms a second | q1-q3 | CPU ms a frame |\n"
           "|---|---|---|---|---|\n");
    // CPU per frame is the quotient of the two medians, not a median of each run's quotient: 30 ms
    // and 60 frames a second give 0.500. With no frames it prints 0.
    printf("| %.1f | %.1f-%.1f | %.1f | %.1f-%.1f | %.3f |\n", f.median, f.low, f.high, c.median,
           c.low, c.high, f.median > 0 ? c.median / f.median : 0);
}
