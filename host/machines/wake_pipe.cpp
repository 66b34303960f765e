#include "host/machines/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace varnel::machines {

std::variant<WakePipe, SystemError> WakePipe::open() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return lastSystemError();
  return WakePipe(ends[0], ends[1]);
}

WakePipe::WakePipe(WakePipe&& other) noexcept
    : readEnd_(std::exchange(other.readEnd_, -1)), writeEnd_(std::exchange(other.writeEnd_, -1)) {}

WakePipe& WakePipe::operator=(WakePipe&& other) noexcept {
  if (this != &other) {
    close();
    readEnd_ = std::exchange(other.readEnd_, -1);
    writeEnd_ = std::exchange(other.writeEnd_, -1);
  }
  return *this;
}

WakePipe::~WakePipe() { close(); }

void WakePipe::wake() const {
  const char byte = 1;
  // A full pipe already wakes the reader, so a failed write needs no handling.
  [[maybe_unused]] const ssize_t written = ::write(writeEnd_, &byte, 1);
}

void WakePipe::close() {
  if (readEnd_ >= 0) ::close(readEnd_);
  if (writeEnd_ >= 0) ::close(writeEnd_);
  readEnd_ = writeEnd_ = -1;
}

}  // namespace varnel::machines
