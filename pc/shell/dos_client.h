// The command processor as a client of DOS: every file and directory step goes through
// INT 21h, so the rules of the drives (read-only Z:, attributes, free space, names) hold for it
// as for any program. Strings and records pass through a small block of DOS memory it owns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace pc {

class Dos;

class DosClient {
 public:
  struct Found {
    std::string name;
    uint8_t attributes = 0;
    uint32_t size = 0;
    uint16_t time = 0;
    uint16_t date = 0;
  };

  explicit DosClient(Dos& dos);  // allocates its block (ok() says whether it could)
  ~DosClient();
  DosClient(const DosClient&) = delete;
  DosClient& operator=(const DosClient&) = delete;
  bool ok() const { return segment_ != 0; }

  // Each returns 0 or the DOS error code.
  uint16_t Delete(const std::string& path);
  uint16_t MakeDirectory(const std::string& path);
  uint16_t RemoveDirectory(const std::string& path);
  uint16_t ChangeDirectory(const std::string& path);
  uint16_t Rename(const std::string& from, const std::string& to);
  uint16_t SelectDrive(char drive);  // 15 when the drive is not there
  // Whole file contents (reads stop at `limit` bytes).
  uint16_t ReadFile(const std::string& path, std::string* contents, size_t limit);
  // The entries matching a pattern, with the attributes asked for (as 4Eh takes them).
  std::vector<Found> Find(const std::string& pattern, uint8_t attributes, uint16_t* error);
  char CurrentDrive();
  // "C:\\SUB" for a drive ('\0': the current one), or nullopt when it is not there.
  std::optional<std::string> CurrentDirectory(char drive);
  std::optional<uint64_t> FreeBytes(char drive);
  // A line typed at the console with DOS's line editor (up to 127 characters).
  std::optional<std::string> ReadLine();
  // A key from standard input without echo (08h); nullopt when the machine stopped.
  std::optional<uint8_t> ReadKey();
  // Runs a program with a command tail and, when `environment` is given, those NAME=VALUE
  // strings as its environment (else this process's); its return code, or nullopt with `error`
  // set. `broken` says whether Ctrl-Break or Ctrl-C ended it.
  std::optional<uint8_t> Exec(const std::string& path, const std::string& tail, uint16_t* error,
                              const std::vector<std::string>* environment = nullptr,
                              bool* broken = nullptr);

  // ---- Handles: each returns 0 or the DOS error code.
  // `always`: the call is made for empty text too (DOS looks for a break at each call).
  uint16_t Write(uint16_t handle, const std::string& text, bool always = false);
  uint16_t Open(const std::string& path, uint8_t mode, uint16_t* handle);
  uint16_t Create(const std::string& path, uint16_t* handle);
  uint16_t SeekEnd(uint16_t handle);
  // One read of up to `count` bytes (from the console, a line); `data` gets what came.
  uint16_t Read(uint16_t handle, size_t count, std::string* data);
  // Reads on to the end, to the first Ctrl-Z (kept, and the rest of its read dropped) or to
  // `limit` bytes: text from a pipe, a file or what is typed at the console.
  std::string ReadText(uint16_t handle, size_t limit);
  uint16_t Close(uint16_t handle);
  uint16_t Duplicate(uint16_t handle, uint16_t* copy);      // 45h
  uint16_t ForceDuplicate(uint16_t handle, uint16_t onto);  // 46h

  // ---- This process: its environment strings, and the Ctrl-Break handler of the command
  // processor (INT 23h), which notes a break and ends a program it runs.
  std::vector<std::string> EnvironmentStrings();
  void CatchBreaks();
  void ReleaseBreaks();
  // Whether a break was noted since the last call (and forgets it).
  bool TakeBreak();

 private:
  // INT 21h through the table; the carry flag's error code, or 0.
  uint16_t Call(Regs& r);
  uint16_t Put(uint16_t offset, const std::string& text);  // NUL-terminated, returns offset
  // A function that takes a path at DS:DX.
  uint16_t PathCall(uint16_t ax, const std::string& path);
  Machine& m_;
  uint16_t segment_ = 0;
  FarPtr oldBreak_{};
  bool catching_ = false;
};

}  // namespace pc
