#pragma once
// Form fields as the body of an application/x-www-form-urlencoded request, encoded the way a
// browser encodes a submitted form: formBody({{"name", "Coupe d'été"}}) == "name=Coupe+d%27%C3%A9t%C3%A9".

#include <string>

#include "core/service/service_request.h"

namespace varnel::net {

std::string formBody(const service::Form& fields);

}  // namespace varnel::net
