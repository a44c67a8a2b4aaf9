// The program body: log, greeting, command line, window size, main loop.
#pragma once

struct Program;

// Runs the game from the command line given to the process.
int gameMain(int argc, char** argv);

// Applies the command line: every exact "--nofullscreen" prints "No
// fullscreen" and selects windowed mode; the file after "--replay" is watched
// first; every other argument is ignored.
void applyArguments(Program& program, int argc, char** argv);

// Starts the world table's link on the data directory: with no world.txt
// there it stays off, without a thread or a socket.
void startWorldLink(Program& program);
