#include "install/processor_path.h"

#include "runtime/text.h"

namespace {

constexpr char kCommandCom[] = "COMMAND.COM";

}  // namespace

void CompleteProcessorPath(char* answer) {
  const char* last = answer;
  for (const char* c = answer; *c != 0; ++c) {
    if (*c == '\\' || *c == ':') last = c + 1;
  }
  if (strcmp(last, kCommandCom) == 0) return;
  size_t length = strlen(answer);
  if (length == 0 || answer[length - 1] != '\\') strcat(answer, "\\");
  strcat(answer, kCommandCom);
}
