// How the command processor reads a command line before it runs it: the % references of a batch
// file, the stages of a pipe with their redirections, and the command's name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A batch line with %0..%9 given by `argument`, %NAME% by `variable` (nullopt: empty), and %%
// as %. A % that opens no reference is dropped with what follows it up to the line's end when
// nothing closes it, as COMMAND.COM does.
std::string ExpandBatchLine(
    const std::string& line, const std::function<std::string(int)>& argument,
    const std::function<std::optional<std::string>(const std::string&)>& variable);

struct Stage {
  std::string command;  // without its redirections
  std::string input;    // < file, or empty
  std::string output;   // > or >> file, or empty
  bool append = false;  // >>
};

// The stages of `line` split at | and their < > >> redirections (outside double quotes). Nullopt
// with `error` set for a redirection without a file or an empty stage of a pipe.
std::optional<std::vector<Stage>> ParsePipeline(const std::string& line, std::string* error);

// The command word of a line (upper case) and the rest, from the character after the word:
// "ECHO.", "CD\\", "DIR/W" split where the name of an internal command ends; anything else at
// the first blank, which the rest keeps. `isInternal` says which words are internal.
std::pair<std::string, std::string> SplitCommand(
    const std::string& line, const std::function<bool(const std::string&)>& isInternal);

// Words of a command tail, split at blanks, commas, semicolons and = as DOS splits the
// arguments of a batch file; double quotes keep a word together (and stay in it).
std::vector<std::string> BatchArguments(const std::string& tail);
// Words of `text` split at any of `blanks`; double quotes keep a word together, and stay in it
// when `keepQuotes`.
std::vector<std::string> Words(const std::string& text, std::string_view blanks, bool keepQuotes);

std::string Trim(const std::string& s);
std::string Upper(std::string s);

}  // namespace pc
