// The settled cubes drawn exactly as documented: every cube, cube by cube,
// in immediate mode, every frame. The program draws them from a cache of the
// faces that can show; this drawing is what that cache is measured against,
// for its picture in the tests and for its cost in the benchmark.
#pragma once

class Game;

// Leaves the same state as drawSettled.
void drawSettledReference(const Game& game);
