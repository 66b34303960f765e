#pragma once
// Requests under /competitions (apart from the log): the rules shared with the device, plus what
// only an online competition has — its public address word and publishing, its organisers and
// referees, and the upload of a competition made on a device under the device's id.

#include <string_view>

#include "core/service/service_request.h"
#include "service/record_requests.h"
#include "service/reply.h"

namespace varnel::online {

Reply answerCompetitionsOnline(const RecordCall& call, std::string_view path, const service::ServiceRequest& request);

}  // namespace varnel::online
