// Start-up loading and the frame: the 3D scene under every screen, then the
// current screen's work, then the buffer swap.
#pragma once

class Game;

void loadResources();
void renderFrame();

// The parts of a frame, in the order renderFrame runs them. drawScene clears
// and draws the pit, the settled cubes, the falling piece, its guide and the
// score line; runScreenWork runs the current screen's keys, rules and overlay.
void drawScene(const Game& scene);
void runScreenWork();
