// The end signals: the handler only records the signal; the consoles act on it.

#include "console/end_signals.h"

#include <csignal>

namespace console {
namespace {

volatile std::sig_atomic_t g_end_signal = 0;

void record_signal(int signal) { g_end_signal = signal; }

}  // namespace

void catch_end_signals() {
    struct sigaction action {};
    action.sa_handler = record_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int end_signal() { return g_end_signal; }

}  // namespace console
