// What happens when the X server goes away under a running program.
#pragma once

// From now on a lost display connection ends the program at once with
// status 1, instead of leaving it to SDL's exit-time shutdown.
void watchForDisplayLoss();
