// Start-up loading and the frame: the 3D scene under every screen, then the
// current screen's work, then the buffer swap.
#pragma once

struct Program;

void loadResources(Program& program);
void renderFrame(Program& program);

// The current screen's keys, rules and overlay, run after the scene is drawn.
void runScreenWork(Program& program);
