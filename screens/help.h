// The four help pages over the menu background.
#pragma once

void drawHelp();
