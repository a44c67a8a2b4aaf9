// The frames the benchmark times, each a whole frame ending with the swap.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct Program;

struct FrameCase {
    std::string name;
    std::function<void()> enter;  // makes the case's scene current; not timed
    std::function<void()> frame;
};

// Needs the window open and the start-up loading done; the cases keep their
// own games for the life of the program.
std::vector<FrameCase> frameCases(Program& program);
