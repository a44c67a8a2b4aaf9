// The 35 built-in shapes, each a short walk of move codes through a piece's
// 5 x 5 x 5 grid. 0..8 form the Flat set, 0..20 Simple, 21..34 Complex.
#pragma once
#include <cstdint>

struct Shape {
    int32_t moves[125];
    int32_t moveCount;
};

struct ShapeCatalogue {
    static constexpr int32_t shapeCount = 35;
    static const Shape shapes[shapeCount];
};
