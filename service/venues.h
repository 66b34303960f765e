#pragma once
// Requests under /venues: the rules shared with the device, plus the upload of a venue made on a
// device with its id and saved screens.

#include <string_view>

#include "core/service/service_request.h"
#include "service/record_requests.h"
#include "service/reply.h"

namespace varnel::online {

Reply answerVenuesOnline(const RecordCall& call, std::string_view path, const service::ServiceRequest& request);

}  // namespace varnel::online
