// Host files of the tests: scratch folders for a DOS program's drives, the programs and sample
// diskettes put there, and the files a run leaves read back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_files {

namespace fs = std::filesystem;

// The sample diskettes (samples/diskettes) of the two installations, in the order the installer
// asks for them.
inline const std::vector<std::string> kNovellSet = {"1-install", "2-star-ipx", "3-port-ipx",
                                                    "6-host", "7-expert"};
inline const std::vector<std::string> kNetbiosSet = {"1-install", "4-star-netbios",
                                                     "5-port-netbios", "6-host", "7-expert"};

// A fresh folder under the system's temporary folder, named `prefix`-XXXXXX, removed with all
// in it at the end unless TORVANE_KEEP_TEST_FILES is set (to look at what a run left).
// Throws std::runtime_error when it cannot be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }
  // Leaves the folder in place at the end (for looking at a failed run).
  void Keep() { keep_ = true; }

 private:
  fs::path path_;
  bool keep_ = false;
};

// Copies the DOS programs (.COM and .EXE) of `from` into `to`.
void CopyPrograms(const fs::path& from, const fs::path& to);

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFile(const fs::path& path);
// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string> Lines(const std::string& text);
// The names of the regular files in `dir`, sorted; empty when it is absent.
std::vector<std::string> FilesIn(const fs::path& dir);
// The regular files under `dir` and its subfolders, relative with '/', sorted; empty when absent.
std::vector<std::string> FilesUnder(const fs::path& dir);
// FilesUnder, each name followed by a blank and the file's size.
std::vector<std::string> FilesAndSizesUnder(const fs::path& dir);
// Makes in `dir` what a host folder may hold besides files and folders: a FIFO "FIFO", a socket
// "SOCKET" and, where this process may make one, the terminal's device node "DEVICE" (opening
// any of them could wait for ever). The names made.
std::vector<std::string> MakeSpecialEntries(const fs::path& dir);
// The screens dospc wrote into its snapshot folder (001.txt, 002.txt, ...), each whole, in order.
std::vector<std::string> Snapshots(const fs::path& folder);

}  // namespace test_files
