// Serve mode as a process: it never loads the window toolkit or the web view, whose libraries
// would cost tens of megabytes of a computer that only serves pages.

#include "tests/support/serve_program.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/scratch_folder.h"

namespace varnel::testing {
namespace {

TEST(ServeProgram, mapsNoWindowLibraryAndStopsCleanly) {
  ScratchFolder data("serve-maps");
  ServeProgram program(std::filesystem::path(VARNEL_BINARY_DIR) / "bin" / "varnel", data.path());
  ASSERT_GT(program.port(), 0);

  const auto maps = program.procFile("maps");
  ASSERT_NE(maps.find("libsqlite3"), std::string::npos) << "the maps were not read";
  std::istringstream lines(maps);
  for (std::string line; std::getline(lines, line);) {
    for (const auto* library : {"libgtk", "libgdk", "libwebkit", "libjavascriptcore", "varnel-window"}) {
      EXPECT_EQ(line.find(library), std::string::npos) << line;
    }
  }
  EXPECT_EQ(program.stop(), 0);
}

}  // namespace
}  // namespace varnel::testing
