// One input is one path: it is split (every component in a buffer of exactly its size), merged
// back, and checked as an installer destination. A destination that is accepted must give a copy
// command of four words that fits and that the command processor cannot read differently.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "install/destination.h"
#include "lib/utils/path_names.h"

namespace {

void Require(bool condition) {
  if (!condition) abort();
}

size_t Length(const unsigned char* text) {
  return strlen(reinterpret_cast<const char*>(text));
}

void FuzzSplit(const std::string& path) {
  auto drive = std::make_unique<unsigned char[]>(kPathDriveSize);
  auto dir = std::make_unique<unsigned char[]>(kPathDirSize);
  auto name = std::make_unique<unsigned char[]>(kPathNameSize);
  auto ext = std::make_unique<unsigned char[]>(kPathExtSize);
  FileNameSplit(reinterpret_cast<const unsigned char*>(path.c_str()), drive.get(), dir.get(),
                name.get(), ext.get());
  Require(Length(drive.get()) == 0 || (Length(drive.get()) == 2 && drive[1] == ':'));
  Require(Length(ext.get()) == 0 || ext[0] == '.');
  for (size_t i = 0; i < Length(name.get()); ++i) Require(name[i] != '\\' && name[i] != '/');

  auto merged = std::make_unique<unsigned char[]>(kPathMergedSize);
  FileNameMerge(merged.get(), drive.get(), dir.get(), name.get(), ext.get());
  Require(Length(merged.get()) <= kPathMergedSize - 1);

  // Any component may be left out.
  FileNameSplit(reinterpret_cast<const unsigned char*>(path.c_str()), nullptr, dir.get(), nullptr,
                nullptr);
}

bool IsCommandSpecial(char c) {
  return static_cast<unsigned char>(c) < 0x20 || strchr(" \"<>|/+,;=*?[]", c) != nullptr;
}

void FuzzDestination(const std::string& destination) {
  if (!DestinationIsValid(destination.c_str())) return;
  Require(destination.size() >= 2 && destination.size() <= 2 + kDestDirLength);

  auto drive = std::make_unique<char[]>(kPathDriveSize);
  auto dir = std::make_unique<char[]>(kPathDirSize);
  SplitDestination(destination.c_str(), drive.get(), dir.get());
  Require(strlen(drive.get()) == 2);

  auto command = std::make_unique<char[]>(kCopyStringSize);
  Require(BuildCopyCommand("A:\\netbios\\*.*", drive.get(), dir.get(), command.get()));
  std::string text = command.get();
  const std::string head = "copy A:\\netbios\\*.* ";
  const std::string tail = " >nul:";
  Require(text.size() <= 93);
  Require(text.compare(0, head.size(), head) == 0);
  Require(text.size() >= head.size() + tail.size() &&
          text.compare(text.size() - tail.size(), tail.size(), tail) == 0);
  std::string target = text.substr(head.size(), text.size() - head.size() - tail.size());
  Require(target.compare(0, 2, drive.get()) == 0);
  for (size_t i = 2; i < target.size(); ++i) Require(!IsCommandSpecial(target[i]));

  auto file = std::make_unique<char[]>(kTargetFileSize);
  BuildTargetFile(target.c_str(), "12345678.123", file.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // a C string ends at its first NUL
  FuzzSplit(text);
  FuzzDestination(text);
  return 0;
}
