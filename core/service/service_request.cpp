#include "core/service/service_request.h"

#include <algorithm>
#include <cctype>

#include "core/service/typed_text.h"

namespace varnel::service {

Change changeOf(const ServiceRequest& request) {
  constexpr std::string_view post = "POST";
  const bool isPost = std::ranges::equal(request.method, post, [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == b;
  });
  return isPost ? Change::Yes : Change::No;
}

std::string formText(const Form& form, std::string_view field) {
  const auto found = form.find(field);
  return found == form.end() ? std::string() : wellFormed(found->second);
}

}  // namespace varnel::service
