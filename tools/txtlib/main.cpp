// txtlib: builds a text library file and a header of its designators from a source of named
// texts. A malformed source is reported with its file and line, and nothing is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>

#include "library_writer.h"
#include "source.h"

namespace {

constexpr const char* kUsage =
    "usage: txtlib SOURCE LIBRARY HEADER [--namespace NAME]\n"
    "  reads the named texts of SOURCE, writes the text library file LIBRARY and a C++ header\n"
    "  HEADER with one constexpr designator per text\n";

bool ReadFile(const std::string& path, std::string* contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *contents = buffer.str();
  return !in.bad();
}

bool WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  out.close();
  return static_cast<bool>(out);
}

// Both outputs go to temporary files first, so a failure leaves neither output half written.
bool WriteOutputs(const std::filesystem::path& library, const std::string& libraryBytes,
                  const std::filesystem::path& header, const std::string& headerText) {
  const std::filesystem::path libraryTemp = library.string() + ".tmp";
  const std::filesystem::path headerTemp = header.string() + ".tmp";
  std::error_code error;
  bool ok = WriteFile(libraryTemp, libraryBytes) && WriteFile(headerTemp, headerText);
  if (ok) {
    std::filesystem::rename(libraryTemp, library, error);
    ok = !error;
  }
  if (ok) {
    std::filesystem::rename(headerTemp, header, error);
    ok = !error;
    if (!ok) std::filesystem::remove(library, error);
  }
  std::filesystem::remove(libraryTemp, error);
  std::filesystem::remove(headerTemp, error);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string nameSpace;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--namespace" && i + 1 < argc) {
      nameSpace = argv[++i];
    } else if (argument == "-h" || argument == "--help") {
      std::cout << kUsage;
      return 0;
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 3) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& sourcePath = files[0];
  std::string source;
  if (!ReadFile(sourcePath, &source)) {
    std::cerr << sourcePath << ": cannot read the source\n";
    return 1;
  }
  auto parsed = txtlib::ParseSource(source);
  if (const auto* error = std::get_if<txtlib::SourceError>(&parsed)) {
    std::cerr << sourcePath << ":" << error->line << ": " << error->reason << "\n";
    return 1;
  }
  const auto& texts = std::get<std::vector<txtlib::NamedText>>(parsed);
  const txtlib::Library library = txtlib::BuildLibrary(texts);
  const std::string header = txtlib::BuildHeader(
      texts, library, std::filesystem::path(sourcePath).filename().string(), nameSpace);
  if (!WriteOutputs(files[1], library.bytes, files[2], header)) {
    std::cerr << "txtlib: cannot write " << files[1] << " and " << files[2] << "\n";
    return 1;
  }
  return 0;
}
