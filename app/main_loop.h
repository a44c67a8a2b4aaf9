// The program body, the window-size file and the main loop.
#pragma once
#include <cstdint>

int gameMain(int argc, char** argv);
void loadResolution();
int mainLoop();
