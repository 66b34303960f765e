#pragma once
// A request to the competition service as both services see it: the method and the form fields.
// The host turns the page's JSON object or form data into the form; a file field is given as
// its name, so that a field holding a file is non-empty text.

#include <map>
#include <string>
#include <string_view>

namespace varnel::service {

using Form = std::map<std::string, std::string, std::less<>>;

struct ServiceRequest {
  std::string method;  // only POST changes anything; every other method reads
  Form form;
};

enum class Change { No, Yes };

// changeOf({"post", {}}) == Change::Yes: methods are compared without regard to case.
Change changeOf(const ServiceRequest& request);

// The field's text, well-formed and untrimmed; a missing field is empty text.
std::string formText(const Form& form, std::string_view field);

}  // namespace varnel::service
