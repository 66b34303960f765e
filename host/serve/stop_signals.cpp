#include "host/serve/stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace varnel::serve {
namespace {

sigset_t stopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

}  // namespace

void blockStopSignals() {
  const auto signals = stopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A browser that goes away mid-answer must not end the program.
  signal(SIGPIPE, SIG_IGN);
}

int waitForStopSignal() {
  const auto signals = stopSignals();
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
  }
  return received;
}

}  // namespace varnel::serve
