#pragma once
// The name of the account signed in on this device, as a card notes who gave it.

#include <filesystem>
#include <string>

namespace varnel::store {

// The stored account's `name`; empty when nobody is signed in, the account has no name yet, or
// the device's records cannot be read.
std::string signedInName(const std::filesystem::path& dataDir);

}  // namespace varnel::store
