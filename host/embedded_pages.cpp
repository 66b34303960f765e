#include "host/embedded_pages.h"

#include "host/assets/asset_table.h"

namespace varnel {

bridge::PageLookup embeddedPages() {
  return [](std::string_view path) -> std::optional<bridge::PageFile> {
    const auto* file = assets::resolvePage(path);
    if (file == nullptr) return std::nullopt;
    return bridge::PageFile{file->contentType, file->brotli};
  };
}

}  // namespace varnel
