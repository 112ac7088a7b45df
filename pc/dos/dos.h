// DOS for the virtual PC: INT 20h/21h and friends served natively over drives mapped to host
// folders, with programs, prefixes, environments and memory blocks laid out in emulated
// memory as MS-DOS lays them out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layouts/dos.h"
#include "pc/dos/drives.h"
#include "pc/machine.h"

namespace pc {

class FileTable;

struct DosConfig {
  std::vector<DriveConfig> drives;
  char currentDrive = 'C';
  std::string currentDirectory;  // of the current drive, e.g. "\\TRV"; empty for the root
  // The environment every program started from outside gets.
  std::vector<std::pair<std::string, std::string>> environment;
  // INT 21h saves the caller's registers on the caller's stack, below the interrupt frame, as
  // MS-DOS does, so a program whose stack cannot hold them is corrupted here as it is there.
  bool callerStackUse = true;
};

// DOS error codes.
namespace dos_error {
inline constexpr uint16_t kInvalidFunction = 1;
inline constexpr uint16_t kFileNotFound = 2;
inline constexpr uint16_t kPathNotFound = 3;
inline constexpr uint16_t kTooManyFiles = 4;
inline constexpr uint16_t kAccessDenied = 5;
inline constexpr uint16_t kInvalidHandle = 6;
inline constexpr uint16_t kMcbDestroyed = 7;
inline constexpr uint16_t kNoMemory = 8;
inline constexpr uint16_t kInvalidBlock = 9;
inline constexpr uint16_t kBadEnvironment = 10;
inline constexpr uint16_t kBadFormat = 11;
inline constexpr uint16_t kInvalidAccess = 12;
inline constexpr uint16_t kInvalidDrive = 15;
inline constexpr uint16_t kCurrentDirectory = 16;
inline constexpr uint16_t kNotSameDevice = 17;
inline constexpr uint16_t kNoMoreFiles = 18;
inline constexpr uint16_t kWriteProtect = 19;
inline constexpr uint16_t kDiskFull = 0x27;
inline constexpr uint16_t kFileExists = 0x50;
}  // namespace dos_error

class Dos {
 public:
  Dos(Machine& machine, DosConfig config);
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // The DOS serving a machine, or null.
  static Dos* Of(Machine& machine);

  Machine& machine() { return m_; }
  Drives& drives() { return *drives_; }
  const Drives& drives() const { return *drives_; }

  // ---- Processes.
  struct NativeProcess {
    uint16_t psp = 0;
    uint16_t environment = 0;
  };
  // A process for native code (the host build of the library): a 64 KiB block whose first
  // 256 bytes are its prefix, an environment block from the configured environment, handles
  // 0 to 4 open on the devices. It becomes the current process.
  NativeProcess CreateNativeProcess();
  // Loads a program as a process without a parent and points the CPU at its entry; its end
  // stops the machine with its exit status. False with a one-line reason when it cannot load.
  bool StartProgram(const std::string& dosPath, const std::string& tail, std::string* error);
  uint16_t currentPsp() const { return currentPsp_; }
  // The program's environment variables as a program started now would get them.
  std::vector<std::pair<std::string, std::string>>& environment() { return environment_; }

  // ---- Diskettes.
  void NextDiskette(char drive);
  std::string DisketteName(char drive) const;  // host folder name of the inserted diskette

  // ---- What programs wrote (past 2 MiB, the last 1 MiB of it).
  const std::string& standardError() const { return stderr_; }
  const std::string& standardOutput() const { return stdout_; }
  std::function<void(const std::string&)> onStandardError;   // each chunk written to handle 2
  std::function<void(const std::string&)> onStandardOutput;  // handle 1 and console output

  // ---- Services native code (the command processor) uses, by DOS path.
  // Writes to the console as handle 1 would (through the video BIOS teletype).
  void ConsoleWrite(const std::string& text);
  // Full DOS form of a path ("C:\\DIR\\NAME.EXT"), or nullopt with a DOS error code.
  std::optional<DosPath> Resolve(const std::string& path, uint16_t* error) const;

  // Records of pc/dos/internal.h.
  struct OpenFile;
  struct Process;
  struct Search;

 private:
  void Int21();
  void SaveCallerRegisters();
  void InstallListOfLists();
  void CpmCall();
  void Int20();
  bool CheckBreak(bool console);
  void NoteStandardOutput(const std::string& text);

  // Console and devices (console.cpp).
  void ConsoleOut(uint8_t c);
  uint16_t ReadKey();  // through INT 16h
  bool KeyWaiting();
  void ConsoleFunction(uint8_t function);
  size_t DeviceRead(OpenFile& f, uint32_t linear, size_t count);
  size_t DeviceWrite(OpenFile& f, int handle, uint32_t linear, size_t count);

  // Files (files.cpp).
  // A handle of the current process for a new open file; -1 when the handle table or the
  // system file table is full (the file is then dropped).
  int AddHandle(std::unique_ptr<OpenFile> file);
  bool HandleAvailable();
  int SftOf(int handle);  // -1 for a handle that names no open file
  OpenFile* FileOf(int handle);
  void CloseHandle(int handle, bool* ok);
  // A device opened for reading (mode 0), writing (1) or both (2).
  std::unique_ptr<OpenFile> DeviceFile(const std::string& name, uint8_t mode = 2);
  void FileFunction(uint8_t function);
  // A host file's read and write at its position, as 3Fh and 40h do them (a write of nothing
  // sets the end there): the count done, or nullopt with the error in `*error`.
  std::optional<size_t> FileRead(OpenFile& f, uint32_t linear, size_t count, uint16_t* error);
  std::optional<size_t> FileWrite(OpenFile& f, uint32_t linear, size_t count, uint16_t* error);
  void SetHandleCount(uint16_t count);
  void CloseAllHandles(uint16_t psp);

  // Directories and search (directories.cpp).
  void DirectoryFunction(uint8_t function);
  void FindFirst();
  bool FindNext();                     // false: no more files (the call failed with 18)
  void FoundEntry(const DirEntry& e);  // into the DTA, and the call succeeds
  // A search of `path` (its last part may hold wildcards) for the attributes `wanted`, as 4Eh
  // starts one; null with the error in `*error` when it cannot start.
  std::unique_ptr<Search> NewSearch(const DosPath& path, uint8_t wanted, uint16_t* error);
  uint16_t KeepSearch(std::unique_ptr<Search> search);  // the search's id
  std::optional<DirEntry> NextMatch(Search& search);    // nullopt: no more
  uint32_t Dta() const { return Machine::Linear(dtaSegment_, dtaOffset_); }

  // Memory blocks (memory.cpp).
  // A block of `paragraphs` for `owner`, the first that fits. Without one, `largest` is the largest
  // free block, and `destroyed` says whether the chain fell apart on the way.
  std::optional<uint16_t> Allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest,
                                   bool* destroyed = nullptr);
  uint16_t Free(uint16_t segment);  // 0 or an error
  uint16_t Resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest);
  void FreeOwnedBy(uint16_t psp);
  uint16_t LargestFree() const;
  // Every block has its signature and ends past its start and below the top of memory.
  bool MemoryChainIntact() const;
  void MemoryFunction(uint8_t function);

  // Processes (process.cpp).
  void BuildPsp(uint16_t psp, uint16_t blockEnd, uint16_t parent, uint16_t env,
                const std::string& tail);
  std::optional<uint16_t> BuildEnvironment(const std::vector<std::string>& strings,
                                           const std::string& programPath, uint16_t owner);
  std::vector<std::string> EnvironmentStrings(uint16_t envSegment) const;
  struct Loaded {
    uint16_t psp = 0;
    uint16_t cs = 0, ip = 0, ss = 0, sp = 0;
  };
  std::optional<std::vector<uint8_t>> ReadProgram(const DosPath& path,
                                                  const std::filesystem::path& host,
                                                  uint16_t* error, std::string* reason);
  std::optional<Loaded> Load(const DosPath& path, const std::vector<uint8_t>& image,
                             uint16_t envSegment, const std::string& tail, uint16_t parent,
                             uint16_t* error, std::string* reason);
  void Exec();
  void RunCommandProcess();
  void Terminate(uint8_t code, uint8_t type, std::optional<uint16_t> keepParagraphs);
  void StartProcess(const Loaded& loaded);

  // File control blocks and the name parser (fcb.cpp).
  void FcbFunction(uint8_t function);
  void ParseName();
  // Parses a file name at `text` into the FCB at `fcb` as 29h does with the control bits of
  // `control`; the parse's AL, and in `*end` where it stopped.
  uint8_t ParseIntoFcb(FarPtr text, FarPtr fcb, uint8_t control, FarPtr* end);
  // The system file table entry a file control block has open, opened again from its name
  // when the entry was given up; -1 when the file cannot be opened.
  // `record` is the FCB's drive byte, past an extended FCB's header.
  int FcbEntry(FarPtr record);

  // Country (country.cpp).
  void Country();
  void ExtendedCountry();
  void CodePage();
  void InstallCountryTables();

  Machine& m_;
  DosConfig config_;
  std::unique_ptr<Drives> drives_;
  std::vector<std::pair<std::string, std::string>> environment_;
  std::unique_ptr<FileTable> files_;
  std::map<uint16_t, std::unique_ptr<Process>> processes_;  // by prefix segment
  std::map<uint16_t, std::unique_ptr<Search>> searches_;
  std::vector<int> fcbEntries_;  // the entries FCBs hold open, the one used last at the back
  uint16_t nextSearch_ = 1;
  uint16_t currentPsp_ = 0;
  uint16_t dtaSegment_ = 0;
  uint16_t dtaOffset_ = layout::psp::kTail;
  uint16_t lastReturnCode_ = 0;
  bool breakAll_ = false;
  bool breakPending_ = false;
  int pendingScan_ = -1;  // second byte of an extended key for functions 07h/08h
  uint16_t country_ = 1;
  uint16_t codePage_ = 437;
  FarPtr caseMap_;
  FarPtr upperTable_, fileUpperTable_, collateTable_, dbcsTable_;
  std::string consoleInput_;  // rest of a line read from CON
  uint16_t lastError_ = 0;
  std::filesystem::path commandFolder_;  // drive Z:
  FarPtr commandTrap_;                   // where a COMMAND.COM started from outside runs
  std::string stderr_;
  std::string stdout_;
};

}  // namespace pc
