#pragma once
// The serve mode's HTTP server: httplib's, reading each request's head with a bound. The
// packaged httplib reads a request line or a header line whole before it looks at its length,
// and any number of header lines, so a client that sends one endless line (or endless headers)
// grows the program by as much. Here a line longer than `longestLine`, or a head longer than
// `longestHead`, is answered 414 or 431 with a plain line and the connection is closed.
//
// It also tells a content provider that its reader has gone as soon as the connection closed
// (DataSink::is_writable), so an event stream's end is noticed without waiting for a write.

#include <httplib.h>

#include <cstddef>

namespace varnel::serve {

class BoundedServer : public httplib::Server {
 public:
  static constexpr std::size_t longestLine = 8 * 1024;
  static constexpr std::size_t longestHead = 64 * 1024;

 private:
  bool process_and_close_socket(socket_t socket) override;
};

}  // namespace varnel::serve
