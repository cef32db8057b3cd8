// Hang-up and termination from outside: caught, so that the console waiting for keys ends the
// program through its exit path (terminal restored, printer flushed, the reason on standard
// error) rather than the process dying where it stands.
#pragma once

namespace console {

// Installs the handlers for SIGHUP, SIGTERM and SIGINT (without restarting interrupted reads, so that
// a console blocked on its input wakes up).
void catch_end_signals();
// The signal that came, 0 while none has.
int end_signal();

}  // namespace console
