// Ends the program when start-up cannot go on: reports the code on standard
// error (no line end), shuts SDL down and exits with the code. Never returns.
#pragma once

[[noreturn]] void fatalExit(int code);

// The fatal exit's last words, "Quitting with error code <code>" without a
// line end, for every path that ends the program with an error.
void reportFatalExit(int code);
