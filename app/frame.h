// Start-up loading and the frame: the 3D scene under every screen, then the
// current screen's work, then the buffer swap.
#pragma once

void loadResources();
void renderFrame();

// The current screen's keys, rules and overlay, run after the scene is drawn.
void runScreenWork();
