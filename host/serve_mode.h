#pragma once

#include "host/settings/settings.h"

namespace varnel {

// Serves the pages and the bridge on 127.0.0.1 until SIGINT or SIGTERM; the exit code.
int runServeMode(const settings::Settings& settings);

}  // namespace varnel
