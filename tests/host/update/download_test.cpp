#include "host/update/download.h"

#include <gtest/gtest.h>

namespace varnel::update {
namespace {

TEST(AllowedAddress, PlainHttpOnlyToThisComputer) {
  for (const char* url : {"https://example.org/app/latest/latest.json", "http://127.0.0.1:8123/varnel.deb",
                          "http://localhost/varnel.deb", "http://[::1]:80/varnel.deb", "http://127.0.0.1"}) {
    EXPECT_TRUE(allowedAddress(url)) << url;
  }
  for (const char* url : {"http://example.org/varnel.deb", "http://127.0.0.1.example.org/varnel.deb",
                          "http://localhost@example.org/varnel.deb", "http://localhostx/varnel.deb",
                          "ftp://127.0.0.1/varnel.deb", "file:///tmp/varnel.deb", "HTTP://example.org/", ""}) {
    EXPECT_FALSE(allowedAddress(url)) << url;
  }
}

}  // namespace
}  // namespace varnel::update
