#include "core/service/on_device_call.h"

#include <utility>

namespace varnel::service {

void OnDeviceCall::respond(nlohmann::ordered_json body, int status) {
  answer.status = status;
  answer.body = std::move(body);
}

void OnDeviceCall::refuse(const Problem& problem, nlohmann::ordered_json body, int status) {
  body["problem"] = translator.t(problem.key, problem.params);
  respond(std::move(body), status);
}

void OnDeviceCall::gone() { respond({{"gone", true}}, 404); }

void OnDeviceCall::done(std::string_view kind, nlohmann::ordered_json more) {
  nlohmann::ordered_json body;
  body["done"] = kind;
  for (const auto& field : more.items()) body[field.key()] = field.value();
  respond(std::move(body));
}

}  // namespace varnel::service
