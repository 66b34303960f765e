#pragma once
// The update step of the installed program: its settings, its way of installing, its progress
// shown in the splash window; and starting the newly installed program afterwards.

#include <filesystem>

#include "host/settings/settings.h"
#include "host/update/start_task.h"

namespace varnel::update {

// The step for this run. It does nothing in a program that cannot be updated in place (a build
// folder), or in the first run after an update (so a feed whose version does not match its
// package cannot make the program update itself again and again).
UpdateStep releaseUpdate(const settings::Settings& settings);

// Replaces this process with `program`, given the same arguments; returns only when that failed.
void startInstead(const std::filesystem::path& program, char** argv);

}  // namespace varnel::update
