#pragma once
// Reading the records kept on the device without trusting them: the lists were written by us,
// but a damaged or hand-edited file must read as less data, never as a crash.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnel::service {

using Record = nlohmann::ordered_json;

// An object with a text `id`: only such records can be shown or addressed.
bool isRecord(const Record& record);

// The field when it is text, else empty text.
std::string textField(const Record& record, std::string_view field);

// The texts among the elements of the field's list; nothing else counts.
std::vector<std::string> textsField(const Record& record, std::string_view field);

// The record of the list with this id, or null.
const Record* findById(const Record& list, std::string_view id);
Record* findById(Record& list, std::string_view id);

// The list itself, or an empty list for anything that is not a list.
Record listOrEmpty(Record value);

}  // namespace varnel::service
