#include "host/bridge/page_files.h"

#include <memory>

#include <brotli/decode.h>

namespace varnel::bridge {

std::optional<std::string> decompressBrotli(std::span<const std::uint8_t> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string original;
  std::size_t availableIn = compressed.size();
  const std::uint8_t* nextIn = compressed.data();
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    std::size_t availableOut = sizeof chunk;
    std::uint8_t* nextOut = chunk;
    const auto result =
        BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    original.append(reinterpret_cast<const char*>(chunk), sizeof chunk - availableOut);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return original;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // corrupt, or the input ended before the stream did
  }
}

}  // namespace varnel::bridge
