#pragma once
// A failed system call, kept as its error number until it is shown.

#include <string>

namespace varnel::machines {

struct SystemError {
  int code = 0;

  // The system's own description and the number: "Address already in use (os error 98)".
  std::string text() const;
};

// The error of the system call that just failed.
SystemError lastSystemError();

}  // namespace varnel::machines
