// The 2D overlay pass every screen and the score line draw in: a 640 x 480
// orthographic space stretched over the window, with the depth test off while
// it is open.
#pragma once

void beginOverlay(double nearPlane, double farPlane);
void endOverlay();
