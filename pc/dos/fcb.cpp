// File control blocks, the way into files DOS 1 had and old programs still take, and the name
// parser that fills them. An FCB's file is an entry of the system file table, as with MS-DOS; a
// few stay open at a time, and an FCB whose entry was given up is opened again from its name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/handles.h"
#include "pc/dos/internal.h"

namespace pc {

namespace {

// The fields of an FCB, from its drive byte; an extended FCB has 7 bytes in front.
constexpr uint16_t kDrive = 0x00;
constexpr uint16_t kName = 0x01;
constexpr uint16_t kNameSize = 11;
constexpr uint16_t kBlock = 0x0C;
constexpr uint16_t kRecordSize = 0x0E;
constexpr uint16_t kFileSize = 0x10;
constexpr uint16_t kDate = 0x14;
constexpr uint16_t kTime = 0x16;
constexpr uint16_t kEntry = 0x18;  // DOS's own: the system file table entry
constexpr uint16_t kRecord = 0x20;
constexpr uint16_t kRandom = 0x21;
constexpr uint16_t kNewName = 0x11;  // of a rename FCB: the new name's 11 characters
constexpr uint8_t kExtendedMark = 0xFF;
constexpr uint16_t kExtendedHeader = 7;
constexpr uint16_t kExtendedAttributes = 6;
constexpr uint16_t kRecordsPerBlock = 128;
constexpr uint16_t kDefaultRecordSize = 128;
// The random record field has four bytes for records under 64 bytes, three for the rest.
constexpr uint16_t kShortRecord = 64;

constexpr uint8_t kOk = 0x00;
constexpr uint8_t kFailed = 0xFF;
constexpr uint8_t kEndOfFile = 0x01;  // of a read; a write's 01h is a full disk
constexpr uint8_t kSegmentWrap = 0x02;
constexpr uint8_t kPartial = 0x03;

// How many files FCBs keep open; the one used longest ago gives its entry up first.
constexpr size_t kOpenFcbFiles = 16;
// Where a search's id waits in the FCB of 11h between its calls.
constexpr uint16_t kSearchId = kBlock;

// One FCB in memory: where it starts, the drive byte (past an extended header), its attributes.
struct Fcb {
  Fcb(const Machine& m, FarPtr at) : start(at), record(at) {
    if (m.Read8(at) == kExtendedMark) {
      extended = true;
      attributes = m.Read8(FarPtr{at.segment, uint16_t(at.offset + kExtendedAttributes)});
      record.offset = uint16_t(at.offset + kExtendedHeader);
    }
  }
  FarPtr At(uint16_t field) const { return {record.segment, uint16_t(record.offset + field)}; }
  FarPtr start;
  FarPtr record;
  bool extended = false;
  uint8_t attributes = 0;
};

// 29h's terminators: a name or an extension ends at any of them.
bool Terminator(uint8_t c) {
  constexpr std::string_view kTerminators = ".\"/\\[]:|<>+=;, ";
  return c < 0x20 || kTerminators.find(char(c)) != std::string_view::npos;
}

// What 29h with control bit 0 skips once, after blanks.
bool Separator(uint8_t c) {
  return c == ':' || c == ';' || c == ',' || c == '=' || c == '+';
}

uint8_t UpperAscii(uint8_t c) {
  return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c;
}

// The DOS name "NAME.EXT" of an FCB's 11 characters.
std::string NameOf(const std::string& eleven) {
  std::string base = eleven.substr(0, 8);
  std::string ext = eleven.substr(8, 3);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

// The 11 characters of a directory entry's name; "." and ".." as the directory holds them.
std::string ElevenOf(const std::string& name) {
  if (name == "." || name == "..") return name + std::string(11 - name.size(), ' ');
  return FcbForm(name);
}

uint32_t RandomOf(const Machine& m, const Fcb& f, uint16_t recordSize) {
  uint32_t low = m.Read16(f.At(kRandom));
  uint32_t high = m.Read8(f.At(kRandom + 2));
  uint32_t top = recordSize < kShortRecord ? m.Read8(f.At(kRandom + 3)) : 0;
  return low | high << 16 | top << 24;
}

void SetRandom(Machine& m, const Fcb& f, uint16_t recordSize, uint32_t random) {
  m.Write16(f.At(kRandom), uint16_t(random));
  m.Write8(f.At(kRandom + 2), uint8_t(random >> 16));
  if (recordSize < kShortRecord) m.Write8(f.At(kRandom + 3), uint8_t(random >> 24));
}

void SetPosition(Machine& m, const Fcb& f, uint32_t record) {
  m.Write16(f.At(kBlock), uint16_t(record / kRecordsPerBlock));
  m.Write8(f.At(kRecord), uint8_t(record % kRecordsPerBlock));
}

}  // namespace

uint8_t Dos::ParseIntoFcb(FarPtr text, FarPtr fcb, uint8_t control, FarPtr* end) {
  Machine& m = m_;
  FarPtr at = text;
  auto peek = [&](uint16_t ahead = 0) {
    return m.Read8(FarPtr{at.segment, uint16_t(at.offset + ahead)});
  };
  auto skip = [&](uint16_t n = 1) { at.offset = uint16_t(at.offset + n); };
  uint8_t fields[1 + kNameSize];
  ReadFar(m, fcb, fields, sizeof fields);
  uint8_t result = kOk;
  while (peek() == ' ' || peek() == '\t') skip();
  if ((control & 0x01) && Separator(peek())) {
    skip();
    while (peek() == ' ' || peek() == '\t') skip();
  }
  bool haveDrive = false;
  if (peek(1) == ':' && UpperAscii(peek()) >= 'A' && UpperAscii(peek()) <= 'Z') {
    char letter = char(UpperAscii(peek()));
    fields[0] = uint8_t(letter - 'A' + 1);
    haveDrive = true;
    if (!drives_->Exists(letter)) result = kFailed;
    skip(2);
  }
  // Copies a name or an extension of up to `width` characters into `field`; a star fills the
  // rest with question marks; characters past the width are passed over.
  auto part = [&](uint8_t* field, uint16_t width) {
    uint8_t fill = ' ';
    uint16_t n = 0;
    // Bounded by the segment: a name without an end wraps around it once at most.
    for (uint32_t step = 0; step < 0x10000 && !Terminator(peek()); ++step) {
      uint8_t c = UpperAscii(peek());
      if (c == '*') fill = '?';
      if (n < width) {
        field[n] = fill == '?' ? '?' : c;
        if (field[n] == '?' && result == kOk) result = 0x01;
        ++n;
      }
      skip();
    }
    for (; n < width; ++n) field[n] = fill;
  };
  bool haveName = false;
  bool haveExtension = false;
  if (!Terminator(peek())) {
    haveName = true;
    part(fields + 1, 8);
  }
  if (peek() == '.') {
    skip();
    haveExtension = true;
    part(fields + 9, 3);
  }
  if (!haveDrive && !(control & 0x02)) fields[0] = 0;
  if (!haveName && !(control & 0x04)) std::fill(fields + 1, fields + 9, ' ');
  if (!haveExtension && !(control & 0x08)) std::fill(fields + 9, fields + 12, ' ');
  WriteFar(m, fcb, fields, sizeof fields);
  *end = at;
  return result;
}

void Dos::ParseName() {
  Machine& m = m_;
  FarPtr end;
  uint8_t result = ParseIntoFcb({m.ds(), m.si()}, {m.es(), m.di()}, m.al(), &end);
  m.set_si(end.offset);
  m.set_al(result);
}

int Dos::FcbEntry(FarPtr record) {
  Machine& m = m_;
  Fcb f(m, record);
  f.record = record;
  uint8_t drive = m.Read8(f.At(kDrive));
  char letter = drive == 0 ? drives_->current() : char('A' + drive - 1);
  std::string eleven(kNameSize, ' ');
  ReadFar(m, f.At(kName), eleven.data(), kNameSize);
  const std::string key = std::string(1, letter) + eleven;
  int s = m.Read8(f.At(kEntry));
  OpenFile* open = files_->Get(s);
  auto used = std::find(fcbEntries_.begin(), fcbEntries_.end(), s);
  if (open && open->fcbName == key && used != fcbEntries_.end()) {
    fcbEntries_.erase(used);
    fcbEntries_.push_back(s);
    return s;
  }
  // Opened again, by the name, in the drive's current directory.
  if (!drives_->Exists(letter)) return -1;
  uint16_t err = 0;
  std::string name = NameOf(eleven);
  auto path = drives_->Resolve(std::string(1, letter) + ":" + name, &err, true);
  if (!path || name.empty()) return -1;
  if (path->Name().find('?') != std::string::npos) {
    // A pattern opens the first file it matches.
    auto search = NewSearch(*path, 0, &err);
    auto first = search ? NextMatch(*search) : std::nullopt;
    if (!first) return -1;
    path->parts.back() = first->name;
  }
  auto host = drives_->Locate(*path, &err);
  if (!host || !drives_->Stat(letter, *host) || !S_ISREG(drives_->Stat(letter, *host)->st_mode)) {
    return -1;
  }
  // A read-only file opens for reading only; its writes fail as on a full disk.
  bool writable =
      !drives_->ReadOnly(letter) && !(drives_->Attributes(letter, *host) & attr::kReadOnly);
  int fd = drives_->Open(letter, *host, writable ? O_RDWR : O_RDONLY);
  if (fd < 0) return -1;
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->path = *path;
  file->host = *host;
  file->mode = writable ? 2 : 0;
  file->fcbName = key;
  s = files_->Add(std::move(file));
  if (s < 0) return -1;
  if (fcbEntries_.size() >= kOpenFcbFiles) {
    files_->Release(fcbEntries_.front());
    fcbEntries_.erase(fcbEntries_.begin());
  }
  fcbEntries_.push_back(s);
  m.Write8(f.At(kEntry), uint8_t(s));
  return s;
}

void Dos::FcbFunction(uint8_t function) {
  Machine& m = m_;
  const Fcb f(m, {m.ds(), m.dx()});
  auto done = [&](uint8_t al) {
    if (al == kFailed && !lastError_) lastError_ = dos_error::kFileNotFound;
    m.set_al(al);
  };
  auto fail = [&](uint16_t error) {
    lastError_ = error;
    m.set_al(kFailed);
  };
  uint8_t drive = m.Read8(f.At(kDrive));
  char letter = drive == 0 ? drives_->current() : char('A' + drive - 1);
  std::string eleven(kNameSize, ' ');
  ReadFar(m, f.At(kName), eleven.data(), kNameSize);
  // The FCB's name as a path in its drive's current directory; nullopt for a name DOS refuses.
  auto pathOf = [&](const std::string& chars, bool wildcards) -> std::optional<DosPath> {
    if (!drives_->Exists(letter)) return std::nullopt;
    std::string name = NameOf(chars);
    if (name.empty() || name[0] == '.') return std::nullopt;
    if (!wildcards && name.find('?') != std::string::npos) return std::nullopt;
    uint16_t err = 0;
    auto path = drives_->Resolve(std::string(1, letter) + ":" + name, &err, wildcards);
    if (!path || path->parts.empty() || IsDeviceName(path->Name())) return std::nullopt;
    return path;
  };
  auto recordSize = [&] {
    uint16_t size = m.Read16(f.At(kRecordSize));
    if (size == 0) {
      size = kDefaultRecordSize;
      m.Write16(f.At(kRecordSize), size);
    }
    return size;
  };
  // Moves `count` records between the file, from record `first` on, and the DTA; the result
  // code, and the records moved in `*moved` (a partial last record counts).
  auto transfer = [&](bool write, uint32_t first, uint16_t count, uint16_t* moved) -> uint8_t {
    *moved = 0;
    const uint16_t size = recordSize();
    const uint32_t bytes = uint32_t(size) * count;
    if (uint32_t(dtaOffset_) + bytes > 0x10000) return kSegmentWrap;
    int s = FcbEntry(f.record);
    OpenFile* file = s < 0 ? nullptr : files_->Get(s);
    if (!file) {
      lastError_ = dos_error::kFileNotFound;
      return kEndOfFile;
    }
    const uint64_t at = uint64_t(first) * size;
    uint16_t err = 0;
    if (at > 0xFFFFFFFF || lseek(file->fd, off_t(at), SEEK_SET) < 0) return kEndOfFile;
    if (!write) {
      auto got = FileRead(*file, Dta(), bytes, &err);
      if (!got) return kEndOfFile;
      *moved = uint16_t(*got / size);
      if (*got % size) {
        // The rest of a short last record is zeros.
        std::vector<uint8_t> zeros(size - *got % size, 0);
        m.WriteBlock(Dta() + uint32_t(*got), zeros.data(), zeros.size());
        ++*moved;
        return kPartial;
      }
      return *moved < count ? kEndOfFile : kOk;
    }
    auto put = FileWrite(*file, Dta(), bytes, &err);
    if (!put) {
      lastError_ = err;
      return kEndOfFile;
    }
    *moved = uint16_t(*put / size);
    const uint64_t reached = at + *put;
    if (reached > m.Read16(f.At(kFileSize)) + (uint64_t(m.Read16(f.At(kFileSize + 2))) << 16) ||
        count == 0) {
      m.Write16(f.At(kFileSize), uint16_t(reached));
      m.Write16(f.At(kFileSize + 2), uint16_t(reached >> 16));
    }
    return *moved < count ? kEndOfFile : kOk;
  };
  switch (function) {
    case 0x0F:    // open
    case 0x16: {  // create
      auto path = pathOf(eleven, function == 0x0F);
      if (!path) return fail(dos_error::kFileNotFound);
      if (function == 0x16) {
        // A volume label is made this way; the drives take none.
        const bool label = f.extended && (f.attributes & attr::kVolume);
        if (drives_->ReadOnly(letter) || label) return fail(dos_error::kAccessDenied);
        uint16_t err = 0;
        auto placed = drives_->Place(*path, &err);
        if (!placed) return fail(err);
        uint64_t oldSize = 0;
        if (auto st = drives_->Stat(letter, *placed)) {
          if (S_ISDIR(st->st_mode) || (drives_->Attributes(letter, *placed) & attr::kReadOnly)) {
            return fail(dos_error::kAccessDenied);
          }
          oldSize = uint64_t(st->st_size);
        }
        int fd = drives_->Open(letter, *placed, O_RDWR | O_CREAT | O_TRUNC);
        if (fd < 0) return fail(dos_error::kAccessDenied);
        close(fd);
        drives_->Release(letter, oldSize);
        const uint8_t wanted = f.attributes & (attr::kHidden | attr::kSystem | attr::kReadOnly);
        if (f.extended && wanted) drives_->SetAttributes(letter, *placed, wanted);
      }
      // Whatever entry the reserved bytes name, the file is opened afresh.
      m.Write8(f.At(kEntry), 0xFF);
      int s = FcbEntry(f.record);
      OpenFile* file = s < 0 ? nullptr : files_->Get(s);
      if (!file) return fail(dos_error::kFileNotFound);
      auto entry = drives_->Describe(letter, file->host);
      if (drive == 0) m.Write8(f.At(kDrive), uint8_t(letter - 'A' + 1));
      m.Write16(f.At(kBlock), 0);
      m.Write16(f.At(kRecordSize), kDefaultRecordSize);
      const uint32_t size = entry ? entry->size : 0;
      m.Write16(f.At(kFileSize), uint16_t(size));
      m.Write16(f.At(kFileSize + 2), uint16_t(size >> 16));
      m.Write16(f.At(kDate), entry ? entry->date : 0);
      m.Write16(f.At(kTime), entry ? entry->time : 0);
      return done(kOk);
    }
    case 0x10: {  // close
      int s = m.Read8(f.At(kEntry));
      OpenFile* file = files_->Get(s);
      auto used = std::find(fcbEntries_.begin(), fcbEntries_.end(), s);
      if (file && used != fcbEntries_.end() && file->fcbName == std::string(1, letter) + eleven) {
        fcbEntries_.erase(used);
        files_->Release(s);
        return done(kOk);
      }
      // An entry given up was closed then; the file only has to be there.
      auto path = pathOf(eleven, false);
      uint16_t err = 0;
      return done(path && drives_->Locate(*path, &err) ? kOk : kFailed);
    }
    case 0x11:    // find first
    case 0x12: {  // find next
      std::optional<DirEntry> found;
      if (function == 0x11) {
        auto path = pathOf(eleven, true);
        if (!path) return fail(dos_error::kNoMoreFiles);
        uint16_t err = 0;
        auto search = NewSearch(*path, f.extended ? f.attributes : 0, &err);
        if (!search) return fail(dos_error::kNoMoreFiles);
        m.Write16(f.At(kSearchId), KeepSearch(std::move(search)));
      }
      auto it = searches_.find(m.Read16(f.At(kSearchId)));
      if (it != searches_.end()) found = NextMatch(*it->second);
      if (!found && it != searches_.end()) searches_.erase(it);
      if (!found) return fail(dos_error::kNoMoreFiles);
      // The DTA gets an unopened FCB of the file: the extended header when the search had one,
      // the drive, then the directory entry.
      uint8_t result[kExtendedHeader + 33] = {};
      uint8_t* entry = result;
      if (f.extended) {
        result[0] = kExtendedMark;
        result[kExtendedAttributes] = f.attributes;
        entry += kExtendedHeader;
      }
      entry[0] = uint8_t(letter - 'A' + 1);
      std::string name = ElevenOf(found->name);
      std::copy(name.begin(), name.end(), entry + 1);
      entry[1 + 11] = found->attributes;
      entry[1 + 22] = uint8_t(found->time);
      entry[1 + 23] = uint8_t(found->time >> 8);
      entry[1 + 24] = uint8_t(found->date);
      entry[1 + 25] = uint8_t(found->date >> 8);
      for (int i = 0; i < 4; ++i) entry[1 + 28 + i] = uint8_t(found->size >> (8 * i));
      m.WriteBlock(Dta(), result, size_t(entry - result) + 33);
      return done(kOk);
    }
    case 0x13:    // delete
    case 0x17: {  // rename
      auto path = pathOf(eleven, true);
      if (!path) return fail(dos_error::kFileNotFound);
      if (drives_->ReadOnly(letter)) return fail(dos_error::kAccessDenied);
      uint16_t err = 0;
      auto search = NewSearch(*path, f.extended ? f.attributes : 0, &err);
      if (!search) return fail(dos_error::kFileNotFound);
      // Every match first: deleting and renaming change the folder being read.
      std::vector<DirEntry> matches;
      while (auto e = NextMatch(*search)) matches.push_back(*e);
      if (matches.empty()) return fail(dos_error::kFileNotFound);
      std::string target(kNameSize, ' ');
      ReadFar(m, f.At(kNewName), target.data(), kNameSize);
      bool any = false;
      bool refused = false;
      for (const DirEntry& e : matches) {
        if (e.directory()) continue;
        if (function == 0x13) {
          auto st = drives_->Stat(letter, e.host);
          if (!st || (e.attributes & attr::kReadOnly) || !drives_->Remove(letter, e.host, false)) {
            refused = true;
            continue;
          }
          drives_->Release(letter, uint64_t(st->st_size));
          drives_->ForgetAttributes(letter, e.host);
          any = true;
          continue;
        }
        // A question mark of the new name keeps the old name's character there.
        std::string old = ElevenOf(e.name);
        std::string fresh = target;
        for (size_t i = 0; i < kNameSize; ++i) {
          if (fresh[i] == '?') fresh[i] = old[i];
        }
        auto to = pathOf(fresh, false);
        if (!to || drives_->Locate(*to, &err)) {
          refused = true;
          continue;
        }
        auto parent = drives_->Locate(to->Parent(), &err);
        if (!parent) {
          refused = true;
          continue;
        }
        const auto moved = *parent / to->Name();
        if (!drives_->Rename(letter, e.host, moved)) {
          refused = true;
          continue;
        }
        drives_->ForgetAttributes(letter, e.host);
        if (e.attributes & (attr::kHidden | attr::kSystem)) {
          drives_->SetAttributes(letter, moved, e.attributes);
        }
        any = true;
      }
      if (!any || refused) return fail(any ? dos_error::kAccessDenied : dos_error::kFileNotFound);
      return done(kOk);
    }
    case 0x14:    // sequential read
    case 0x15: {  // sequential write
      uint32_t first = uint32_t(m.Read16(f.At(kBlock))) * kRecordsPerBlock + m.Read8(f.At(kRecord));
      uint16_t moved = 0;
      uint8_t result = transfer(function == 0x15, first, 1, &moved);
      SetPosition(m, f, first + moved);
      return m.set_al(result);
    }
    case 0x21:    // random read
    case 0x22: {  // random write
      const uint16_t size = recordSize();
      uint32_t first = RandomOf(m, f, size);
      SetPosition(m, f, first);
      uint16_t moved = 0;
      return m.set_al(transfer(function == 0x22, first, 1, &moved));
    }
    case 0x27:    // random block read
    case 0x28: {  // random block write
      const uint16_t size = recordSize();
      uint32_t first = RandomOf(m, f, size);
      uint16_t moved = 0;
      uint8_t result = transfer(function == 0x28, first, m.cx(), &moved);
      SetRandom(m, f, size, first + moved);
      SetPosition(m, f, first + moved);
      m.set_cx(moved);
      return m.set_al(result);
    }
    case 0x23: {  // file size in records
      auto path = pathOf(eleven, false);
      uint16_t err = 0;
      auto host = path ? drives_->Locate(*path, &err) : std::nullopt;
      auto st = host ? drives_->Stat(letter, *host) : std::nullopt;
      if (!st || !S_ISREG(st->st_mode)) return fail(dos_error::kFileNotFound);
      const uint16_t size = recordSize();
      const uint64_t bytes = std::min<uint64_t>(uint64_t(st->st_size), 0xFFFFFFFF);
      SetRandom(m, f, size, uint32_t((bytes + size - 1) / size));
      return done(kOk);
    }
    case 0x24: {  // set the random record from the current one
      const uint16_t size = m.Read16(f.At(kRecordSize));
      SetRandom(m, f, size,
                uint32_t(m.Read16(f.At(kBlock))) * kRecordsPerBlock + m.Read8(f.At(kRecord)));
      return;
    }
    default:
      return;
  }
}

}  // namespace pc
