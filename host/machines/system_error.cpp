#include "host/machines/system_error.h"

#include <cerrno>
#include <system_error>

namespace varnel::machines {

std::string SystemError::text() const {
  // The category's message is the thread-safe form of strerror.
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

SystemError lastSystemError() { return {errno}; }

}  // namespace varnel::machines
