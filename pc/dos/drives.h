// Drives mapped to host folders, and the DOS view of the files in them.
//
// Regular files and directories are visible, except names that begin with a dot (the host's
// hidden files, and the sidecar below); FIFOs, sockets and devices are not files to DOS. A host
// name that is a valid 8.3 name once upper-cased shows under that name; any other name, and the
// second of two names that differ only in case, get an alias as DOSBox makes them
// (LONGNA~1.TXT), kept for the run. Paths are resolved at the DOS level first (".",
// "..", 8.3 truncation, DOS's limit of 64 characters for a directory's path), then walked entry
// by entry inside the drive's folder. Every host access goes through pc/dos/beneath.h, so no DOS
// path reaches a host file outside the folder; a symbolic link is visible only when it leads to
// an entry inside the folder.
//
// Hidden and system attributes live in a sidecar file ".DOSATTR" in each host folder (one line
// per entry: the DOS name, a blank, the letters H and/or S); read-only is the host's write
// permission. The sidecar itself is invisible to DOS.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layouts/dos.h"
#include "pc/dos/beneath.h"

namespace pc {

struct DriveConfig {
  char letter = 'C';
  std::vector<std::filesystem::path> folders;  // more than one: a diskette set, first inserted
  bool removable = false;
  bool readOnly = false;
  std::optional<uint64_t> freeBytes;  // reported and enforced free space
};

// A resolved DOS path: drive and upper-case 8.3 components from the root.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> parts;
  std::string Text() const;  // "C:\\DIR\\NAME.EXT"; "C:\\" for the root
  std::string Name() const { return parts.empty() ? std::string() : parts.back(); }
  DosPath Parent() const;
};

// The attribute bits (layouts/dos.h), by the name pc's code has known them by.
namespace attr = layout::attr;

struct DirEntry {
  std::string name;  // DOS name
  std::filesystem::path host;
  uint8_t attributes = 0;
  uint32_t size = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  bool directory() const { return (attributes & attr::kDirectory) != 0; }
};

// The longest path of a directory DOS keeps as current (\DIR\SUB, at most 64 characters): longer
// paths are error 3, and no directory is made or entered beyond it.
inline constexpr size_t kMaxDirectoryPath = 64;
// Length of the path of the first `count` components of `parts` (\A\B for two).
size_t PathLength(const std::vector<std::string>& parts, size_t count);

// Whether a DOS name is a device's (CON, NUL, AUX, PRN, COM1-4, LPT1-3, with any extension).
bool IsDeviceName(std::string_view dosName);
// The DOS name a host entry name is by itself: its upper-cased form when that is a valid 8.3 name
// and no device's. Nullopt otherwise (such a name is seen under an alias, see Drives).
std::optional<std::string> DosNameOf(std::string_view hostName);
// The alias of a host name: its first letters, "~" and the lowest number that makes a name not
// in `taken` (LONGNA~1.TXT for "longname.text"). `numbers` keeps the next number to try for each
// stem, so that a folder of many alike names costs no more than one of different names. Nullopt
// when no number is left.
std::optional<std::string> AliasOf(std::string_view hostName,
                                   const std::function<bool(const std::string&)>& taken,
                                   std::map<std::string, uint32_t>* numbers);
// A DOS file name component as DOS reads it: upper case, name cut to 8 and extension to 3
// characters. Nullopt for characters DOS refuses; wildcards only when `wildcards`.
std::optional<std::string> NormalizeComponent(std::string_view text, bool wildcards);
// Whether `name` matches the DOS wildcard `pattern` (both 8.3, e.g. "*.TXT", "A?C.*").
bool WildcardMatch(std::string_view pattern, std::string_view name);
// The 11-character blank-padded FCB form of an 8.3 name, '*' expanded to '?'.
std::string FcbForm(std::string_view name);
// Whether `name` (8.3) matches an 11-character FCB-form pattern, without allocating.
bool FcbMatch(std::string_view fcbPattern, std::string_view name);

// The largest file DOS can address: its size and positions are double words.
inline constexpr uint64_t kMaxDosFileSize = 0xFFFFFFFF;

// What a DOS spends on directory work, in instructions: charged to the run, so that the
// instruction limit bounds the host's work as well. An entry read from a host folder (DOS reads
// it from a directory sector), an entry a search compares with its pattern, and a search call's
// own work (the path, the transfer area).
inline constexpr uint64_t kEntryReadCost = 100;
inline constexpr uint64_t kEntryCompareCost = 20;
inline constexpr uint64_t kSearchCallCost = 500;
// An entry of a listing moved to make room for a new entry or close the gap of an old one.
inline constexpr uint64_t kEntryMoveCost = 1;

// What DOS sees of one host folder, sorted by DOS name. Read once and shared by the searches and
// name lookups in that folder until the folder changes.
struct Listing {
  struct Item {
    std::string name;  // DOS name
    std::string host;  // host entry name
    bool directory = false;
    bool link = false;
    uint8_t special = 0;  // hidden and system, from the sidecar
  };
  std::vector<Item> items;
  uint64_t version = 0;  // moves on with each change followed in place (see Drives::Follow)
  const Item* Find(std::string_view dosName) const;
  size_t After(std::string_view dosName) const;  // index of the first item past that name
};

class Drives {
 public:
  explicit Drives(std::vector<DriveConfig> drives);

  bool Exists(char drive) const { return drives_.count(Upper(drive)) != 0; }
  bool ReadOnly(char drive) const;
  bool Removable(char drive) const;
  char current() const { return current_; }
  void SetCurrent(char drive) { current_ = Upper(drive); }
  std::vector<std::string>& Cwd(char drive) { return drives_.at(Upper(drive)).cwd; }
  const std::vector<std::string>& Cwd(char drive) const { return drives_.at(Upper(drive)).cwd; }
  std::vector<char> Letters() const;
  std::filesystem::path Root(char drive) const;

  // Resolves DOS path text against the current drive and directories. The last component may
  // hold wildcards when `wildcards`. Errors: 15 unknown drive, 2 bad name, 3 bad directory part:
  // a device name or a directory path past 64 characters on the way, or ".", ".." or a
  // trailing separator after a name that is no directory.
  std::optional<DosPath> Resolve(std::string_view text, uint16_t* error, bool wildcards) const;
  // Host path of an existing entry; error 2 when the entry is missing, 3 when a directory on
  // the way is. The root resolves to the drive folder.
  std::optional<std::filesystem::path> Locate(const DosPath& path, uint16_t* error) const;
  // Host path for a new entry in an existing directory (the DOS name as the host name, or the
  // existing host entry of that DOS name). Error 5 for a device name, and where a host entry of
  // that name is there that DOS knows by another name or not at all.
  std::optional<std::filesystem::path> Place(const DosPath& path, uint16_t* error) const;
  // Visible entries of a host folder of `drive`, sorted by DOS name.
  std::vector<DirEntry> List(char drive, const std::filesystem::path& folder) const;
  // The listing of a host folder, read again only when the folder changed; null when it is not a
  // folder that is there, or one the host will not let us read.
  std::shared_ptr<const Listing> ListingOf(char drive, const std::filesystem::path& folder) const;
  // An item of the listing of `folder` as it is now; nullopt when it went away.
  std::optional<DirEntry> Describe(char drive, const std::filesystem::path& folder,
                                   const Listing::Item& item) const;
  std::optional<DirEntry> Describe(char drive, const std::filesystem::path& host) const;
  // The DOS name of an existing host entry (its alias for a name that has one).
  std::optional<std::string> NameOf(char drive, const std::filesystem::path& host) const;
  // The entry of one DOS name in a host folder, the one Locate would find: no listing.
  std::optional<DirEntry> Entry(const std::filesystem::path& folder, const std::string& dosName,
                                char drive) const;

  uint8_t Attributes(char drive, const std::filesystem::path& host) const;
  bool SetAttributes(char drive, const std::filesystem::path& host, uint8_t attributes);
  // Drops the sidecar line of an entry that is deleted or renamed away.
  void ForgetAttributes(char drive, const std::filesystem::path& host);

  // Host access to paths from Locate and Place, never outside the drive's folder (errno set on
  // failure). Open takes open(2) flags. On a read-only drive nothing that changes an entry gets
  // through (EROFS), and a file DOS cannot address (4 GiB or more) is never opened for writing
  // nor truncated (EFBIG).
  int Open(char drive, const std::filesystem::path& host, int flags) const;
  std::optional<struct stat> Stat(char drive, const std::filesystem::path& host) const;
  bool IsDirectory(char drive, const std::filesystem::path& host) const;
  bool MakeDirectory(char drive, const std::filesystem::path& host);
  bool Remove(char drive, const std::filesystem::path& host, bool directory);
  bool Rename(char drive, const std::filesystem::path& from, const std::filesystem::path& to);

  // Free space: how many of `bytes` may be written now (all without a limit), taken from the
  // budget; Release gives space back.
  uint64_t Reserve(char drive, uint64_t bytes);
  void Release(char drive, uint64_t bytes);
  uint64_t FreeBytes(char drive) const;

  void NextDiskette(char drive);
  size_t DisketteCount(char drive) const;

  // Instructions owed for the host work done since the last call (see kEntryReadCost); the DOS
  // call that did it charges them.
  uint64_t TakeOwed() { return std::exchange(owed_, 0); }
  void Owe(uint64_t instructions) const { owed_ += instructions; }

 private:
  struct Drive {
    DriveConfig config;
    size_t inserted = 0;
    std::vector<std::string> cwd;
    std::optional<uint64_t> freeLeft;
  };
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
  // The host entry of a DOS name in a folder, and what DOS sees of it in `found`.
  std::optional<std::filesystem::path> Child(const std::filesystem::path& folder,
                                             const std::string& dosName, char drive,
                                             struct stat* found = nullptr) const;
  std::map<std::string, uint8_t> ReadSidecar(char drive, const std::filesystem::path& folder) const;
  bool WriteSidecar(char drive, const std::filesystem::path& folder,
                    const std::map<std::string, uint8_t>& entries);
  // Drops the listing of a folder whose entries changed here.
  void Forget(const std::filesystem::path& folder) const;

  // The DOS names given in a folder this run where the plain rule alone would not tell them:
  // aliases, and both names of a pair that differ only in case. Kept while the names are there,
  // so an alias stays the same however often the folder is read again.
  struct Names {
    std::map<std::string, std::string> byHost;
    std::map<std::string, std::string> byDos;
  };
  // What says whether a folder changed: the folder's own stat and its sidecar's.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    ino_t sidecarInode = 0;
    timespec sidecarModified{}, sidecarChanged{};
    off_t sidecarSize = -1;
    bool operator==(const Stamp& o) const;
  };
  struct Cached {
    Stamp stamp;
    bool trusted = false;  // false: the folder changed as it was read, so read it again
    std::shared_ptr<Listing> listing;
    uint64_t lastUse = 0;
  };
  std::shared_ptr<Listing> ReadListing(char drive, const std::filesystem::path& folder,
                                       int directory, const Listing* before) const;
  // The stamp of a folder as it is now (`directory` gets its descriptor); nullopt when it is no
  // folder there.
  std::optional<Stamp> StampOf(char drive, const std::filesystem::path& folder,
                               beneath::Fd* directory = nullptr) const;
  // Whether the kept listing of a folder is that folder as it is now: a change made here may then
  // be followed in it, without reading the folder again.
  bool InStep(char drive, const std::filesystem::path& folder) const;
  // Follows a change made here in the listing of `folder` (in step before it, see InStep): the
  // entry `removed` went, `added` (a directory when `directory`) came; either may be empty.
  // Otherwise, or for a name it cannot place, the listing is dropped.
  void Follow(char drive, const std::filesystem::path& folder, bool inStep,
              const std::string& removed, const std::string& added, bool directory) const;

  std::map<char, Drive> drives_;
  char current_ = 'C';
  mutable std::map<std::string, Names> names_;      // by host folder
  mutable std::map<std::string, Cached> listings_;  // by host folder, the most recently used
  mutable uint64_t listingClock_ = 0;
  mutable uint64_t owed_ = 0;
};

}  // namespace pc
