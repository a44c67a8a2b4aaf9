// Ending the program when its X display connection is lost.
#include "platform/display_loss.h"

#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

#include "platform/fatal_exit.h"

namespace {

// Xlib's own handler calls exit(), whose exit-time work shuts SDL down; with
// the connection gone that shutdown waits for an X reply for ever and the
// program spins at full speed with no window. So end here without the
// exit-time work, after pushing out what the log and standard output hold.
int onDisplayLost(Display*) {
    fputs("Lost the connection to the display\n", stderr);
    reportFatalExit(1);
    fflush(nullptr);
    _exit(1);
}

}  // namespace

void watchForDisplayLoss() {
    XSetIOErrorHandler(onDisplayLost);
}
