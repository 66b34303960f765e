#pragma once
// What a request handler answers: a status and a JSON body. The server writes it out.

#include <string>

#include <nlohmann/json.hpp>

namespace varnel::online {

struct Reply {
  int status = 200;
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
};

// 400 {problem}
inline Reply refusal(std::string problem) { return Reply{400, {{"problem", std::move(problem)}}}; }
// 404 {gone: true}
inline Reply goneReply() { return Reply{404, {{"gone", true}}}; }

}  // namespace varnel::online
