// Host file access that never leaves a drive's folder, whatever the host or a program put in it.
//
// A host path under the folder is walked from the folder one name at a time through open
// directory descriptors; each symbolic link on the way is replaced by its target, as long as the
// target stays inside (".." never climbs above the folder, an absolute target must lie in it).
// The call that reads, creates or changes the entry then works on the last directory's
// descriptor and never follows a link itself. So a link that leads out of the folder, dangling
// or not, is neither followed nor replaced, even if the host swaps entries meanwhile.
//
// Only regular files and directories are opened: a FIFO, a socket or a device node is refused
// before the open and again on the descriptor it gave (opened without blocking), so none can
// stall the caller even when the host swaps one in between.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pc::beneath {

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release();

 private:
  int fd_ = -1;
};

// Where a path lands: the directory that holds its last name, and that name ("." when the path
// names the directory itself). The name may be missing from the directory (a new entry).
struct Landing {
  Fd directory;
  std::string name;
};

// Walks `host`, a path under `root`, from `root`. With `followLast` a link in the last place is
// replaced by its target too. Nullopt with an errno value: EXDEV the path leads out of the folder,
// ELOOP too many links, ENOENT or ENOTDIR a directory on the way is missing or is none.
std::optional<Landing> Walk(const std::filesystem::path& root, const std::filesystem::path& host,
                            bool followLast, int* error);

// open(2) of what `host` leads to (links followed while inside): a descriptor, or -1 with errno
// (EACCES for an entry that is neither a regular file nor a directory).
int Open(const std::filesystem::path& root, const std::filesystem::path& host, int flags,
         mode_t mode = 0644);
// stat(2) of what `host` leads to.
std::optional<struct stat> Stat(const std::filesystem::path& root,
                                const std::filesystem::path& host);
// lstat(2) of the entry `host` names itself (a link in the last place is not followed).
std::optional<struct stat> LinkStat(const std::filesystem::path& root,
                                    const std::filesystem::path& host);
// The entry `host` names itself, never the target of a link in the last place.
bool MakeDirectory(const std::filesystem::path& root, const std::filesystem::path& host);
bool Remove(const std::filesystem::path& root, const std::filesystem::path& host, bool directory);
// Never replaces an entry that is there: false with EEXIST.
bool Rename(const std::filesystem::path& root, const std::filesystem::path& from,
            const std::filesystem::path& to);
bool SetMode(const std::filesystem::path& root, const std::filesystem::path& host, mode_t mode);

// Whether an entry of this mode may be opened: a regular file or a directory.
inline bool Openable(mode_t mode) {
  return S_ISREG(mode) || S_ISDIR(mode);
}

struct Name {
  std::string name;
  mode_t type = 0;  // the S_IFMT bits of the entry itself (S_IFLNK for a link)
  bool link() const { return S_ISLNK(type); }
};
// The names in the directory `host` leads to, without "." and "..", with their types as the
// directory gives them (a stat only where it gives none); nullopt, with errno, when the host will
// not let it be read.
std::optional<std::vector<Name>> List(const std::filesystem::path& root,
                                      const std::filesystem::path& host);
// A descriptor (O_PATH) of the directory `host` leads to, for the calls below; none, with errno,
// when that is no directory.
Fd OpenFolder(const std::filesystem::path& root, const std::filesystem::path& host);
// The names in a directory from OpenFolder.
std::optional<std::vector<Name>> List(int folder);

}  // namespace pc::beneath
