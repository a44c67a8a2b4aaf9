// Whole pictures read back from the window, and their comparison pixel by
// pixel: how the drawing tests prove that a faster drawing shows the same
// picture as the documented one.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace gltest {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // rows from the bottom of the window up
};

// The back buffer as the frame left it, before any swap.
Picture readPicture();

// Succeeds when at most `allowed` pixels differ; the message lists every
// differing pixel with both colours, whether the comparison passes or not.
::testing::AssertionResult samePicture(const Picture& drawn, const Picture& reference,
                                       int allowed);

}  // namespace gltest
