#include "host/update/version.h"

#include <gtest/gtest.h>

namespace varnel::update {
namespace {

TEST(Version, ComparesReleasesNumberByNumber) {
  struct Case {
    const char* candidate;
    const char* current;
    bool newer;
  };
  for (const auto& [candidate, current, newer] : std::initializer_list<Case>{
           {"0.1.68", "0.1.67", true},
           {"0.1.67", "0.1.67", false},
           {"0.1.66", "0.1.67", false},
           {"0.1.100", "0.1.67", true},  // numbers, not text
           {"0.2.0", "0.1.67", true},
           {"1.0", "0.1.67", true},
           {"0.1.67.0", "0.1.67", false},
           {"v0.1.68", "0.1.67", true},
           {"0.1.68+build.5", "0.1.67", true},
           {"0.1.68-rc.1", "0.1.67", true},
           {"0.1.67-rc.1", "0.1.67", false},  // a pre-release comes before its release
           {"0.1.67", "0.1.67-rc.1", true},
           {"0.1.67-rc.2", "0.1.67-rc.10", false},
           {"0.1.67-rc.10", "0.1.67-rc.2", true},
           {"0.1.67-beta", "0.1.67-alpha", true},
           {"", "0.1.67", false},  // unreadable: never an update
           {"0.1.x", "0.1.67", false},
           {"0..1", "0.1.67", false},
           {"-1.0.0", "0.1.67", false},
           {"0.1.68-", "0.1.67", false},
           {"99999999999999999999999.0", "0.1.67", false},
       }) {
    EXPECT_EQ(isNewer(candidate, current), newer) << candidate << " against " << current;
  }
}

}  // namespace
}  // namespace varnel::update
