#pragma once
// Writes the packed page files as one C++ source that defines `varnel::assets::embeddedFiles()`.

#include <ostream>
#include <span>

#include "tools/asset-packer/page_file.h"

namespace varnel::packer {

void writeSource(std::ostream& out, std::span<const PageFile> files);

}  // namespace varnel::packer
