#pragma once
// Carries out the upload of the device's own competitions and venues when an account signs in
// (the steps are in core/sync/local_upload.h). It waits for the network: run it off the domain
// thread, then have the pages read their lists again.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/sync/local_upload.h"
#include "host/store/store_failure.h"
#include "host/store/store_sources.h"

namespace varnel::sync {

// Sends the form with POST to the service path (with the account's token) and gives the status.
using FormPoster = std::function<PostStatus(const FormPost&)>;

struct UploadSummary {
  std::size_t venuesTakenOff = 0;
  std::size_t venuesKept = 0;
  std::size_t competitionsTakenOff = 0;
  std::size_t competitionsKept = 0;
  bool operator==(const UploadSummary&) const = default;
};

// True when the device holds an on-device competition or venue.
store::Result<bool> hasLocalData(const std::filesystem::path& dataDir, const store::RandomSource& random);

// Posts all venues at once, then all competitions at once. A competition the service took keeps
// its log, now under "{accountId}." instead of "local.", and leaves the list; when its log cannot
// be renamed it stays on the list (to be uploaded again), so that no version is left under a
// prefix that no exchange sends. Fails only when the device's own records cannot be read or
// written.
store::Result<UploadSummary> uploadLocalData(const std::filesystem::path& dataDir, std::string_view accountId,
                                             const FormPoster& post, const store::RandomSource& random);

}  // namespace varnel::sync
