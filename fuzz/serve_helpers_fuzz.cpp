// Arbitrary bytes as what serve mode reads from a request before any command runs: the
// Accept-Encoding header, the Host header, the presented secret, the page the secret goes into and
// the body read as a command's arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/page_call.h"
#include "host/serve/accept_encoding.h"
#include "host/serve/secret.h"
#include "host/serve/served_host.h"

namespace {

using namespace varnel;

void require(bool condition) {
  if (!condition) std::abort();
}

std::string lowered(std::string_view text) {
  std::string lower;
  for (const char letter : text) lower += (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  return lower;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const bool brotli = serve::acceptsBrotli(text);
  if (lowered(text).find("br") == std::string::npos) require(!brotli);

  const std::uint16_t port = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[1]) : 8080;
  const bool served = serve::isServedHost(text, port);
  const auto host = lowered(text);
  require(served == (host == "127.0.0.1:" + std::to_string(port) || host == "localhost:" + std::to_string(port)));

  // The first line is the secret presented, the rest the secret expected.
  const auto newline = text.find('\n');
  const auto given = text.substr(0, newline);
  const auto expected = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  require(serve::sameSecret(given, expected) == (given == expected));

  constexpr std::string_view tag = R"(<meta name="varnel-secret" content="")";
  const auto page = serve::injectSecret(text, given);
  if (text.find(tag) == std::string_view::npos) {
    require(page == text);
  } else {
    require(page.size() == text.size() + given.size());
    require(page.find(std::string(tag.substr(0, tag.size() - 1)) + std::string(given) + "\"") != std::string::npos);
  }

  const auto args = bridge::readArguments(text);
  if (const auto* value = std::get_if<nlohmann::json>(&args)) require(value->is_object());
  else require(!std::get<bridge::Refusal>(args).text.empty());
  return 0;
}
