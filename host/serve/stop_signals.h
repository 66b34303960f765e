#pragma once
// Serve mode runs until SIGINT or SIGTERM. The signals are blocked in every thread and taken
// with sigwait on the main thread, so stopping runs as ordinary code rather than in a handler.

namespace varnel::serve {

// Call first, before any thread starts: threads inherit the mask.
void blockStopSignals();

// Waits for SIGINT or SIGTERM; returns the signal's number.
int waitForStopSignal();

}  // namespace varnel::serve
