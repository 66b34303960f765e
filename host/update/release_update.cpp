/*
 * Builds this run's update step from the settings and the way the running program was installed,
 * and restarts into the new program afterwards; a marker in the environment, set before the
 * restart, makes the next run skip its step.
 */
#include "host/update/release_update.h"

#include <unistd.h>

#include <cstdlib>

#include "host/update/release_feed.h"
#include "host/update/update_step.h"

namespace varnel::update {
namespace {

constexpr const char* justUpdated = "VARNEL_JUST_UPDATED";

}  // namespace

UpdateStep releaseUpdate(const settings::Settings& settings) {
  const char* marker = std::getenv(justUpdated);
  if (marker != nullptr && *marker != '\0') {
    ::unsetenv(justUpdated);  // the program's own children start afresh
    return noUpdate;
  }
  std::error_code failure;
  const auto running = std::filesystem::read_symlink("/proc/self/exe", failure);
  if (failure) return noUpdate;
  // Shared rather than unique so the returned lambda can be copied, as std::function requires.
  std::shared_ptr<Installer> installer = installerFor(running);
  if (!installer) return noUpdate;
  UpdateSource source{settings.updateFeed, settings.updateKey, VARNEL_VERSION, std::string(thisPlatform())};
  return [source = std::move(source), installer](shell::Shell& shell) {
    return updateStep(source, *installer, [&shell](double fraction) { shell.emitTo("splash", "updating", fraction); });
  };
}

void startInstead(const std::filesystem::path& program, char** argv) {
  ::setenv(justUpdated, "1", 1);
  // execv returns only on failure; the marker set just above is inherited by the new program.
  argv[0] = const_cast<char*>(program.c_str());
  ::execv(program.c_str(), argv);
}

}  // namespace varnel::update
