// The 3D scene under every screen: the pit, the settled cubes, the falling
// piece, its guide and the score line.
#pragma once
#include <functional>

#include "game/game.h"
#include "render/draw_assets.h"
#include "render/draw_caches.h"
#include "render/piece_wire.h"
#include "render/settled_cubes.h"

// How a scene draws its settled cubes: the program's drawSettled with the
// caches' faces, or the documented drawing that the tests and the benchmark
// compare it with.
using SettledCubesDrawing = std::function<void(const Game&)>;
// How a scene draws the falling piece's wire, likewise: a PieceWire's, or
// the documented drawing.
using PieceWireDrawing = std::function<void(const Piece&, const PitGeometry&)>;

// Clears the buffers and draws the scene: its grid and settled cubes from
// the caches, the falling piece by `wire`. The steps pass the modelview on
// from one to the next, so their order is part of the picture.
void drawScene(const Game& scene, const DrawAssets& assets, DrawCaches& caches, PieceWire& wire);
// The same with the settled cubes drawn by `drawSettledCubes`.
void drawScene(const Game& scene, const DrawAssets& assets, const GridList& grid,
               PieceWire& wire, const SettledCubesDrawing& drawSettledCubes);
// The same with the wire drawn by `drawWire`.
void drawScene(const Game& scene, const DrawAssets& assets, const GridList& grid,
               const SettledCubesDrawing& drawSettledCubes, const PieceWireDrawing& drawWire);
