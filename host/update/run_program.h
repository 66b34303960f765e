#pragma once
// Running another program and waiting for it, with no shell in between.

#include <string>
#include <vector>

namespace varnel::update {

enum class Output { Shown, Discarded };

// The program's exit status, or -1 when it could not start or did not exit normally. The first
// argument is looked up in PATH; its standard output goes where this program's goes, or nowhere.
int runProgram(const std::vector<std::string>& arguments, Output output = Output::Shown);

}  // namespace varnel::update
