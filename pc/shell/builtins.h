// The file commands of the command processor besides COPY and MOVE: DIR (with /W), TYPE, DEL
// (ERASE), MD (MKDIR), RD (RMDIR), CD (CHDIR), REN (RENAME), VER and a drive change ("A:").
// Each goes through DOS (DosClient), appends what it prints to `output` and returns 0 when it
// did what was asked, 1 otherwise.
#pragma once

#include <string>
#include <vector>

namespace pc {

class DosClient;

// Runs `name` (upper case) with its arguments. False when `name` is not one of these commands.
bool RunBuiltin(DosClient& dos, const std::string& name, const std::vector<std::string>& args,
                std::string* output, int* status);

}  // namespace pc
