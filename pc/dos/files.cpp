// Handles: the system file table, each process's handle table in its prefix, and the file
// functions over them.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "pc/bios/bios.h"
#include "pc/dos/charges.h"
#include "pc/dos/dos.h"
#include "pc/dos/handles.h"
#include "pc/dos/internal.h"

namespace pc {

namespace {

using Device = Dos::OpenFile::Device;

Device DeviceNamed(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  if (!base.empty() && base.back() == ':') base.pop_back();
  if (base == "CON") return Device::kCon;
  if (base == "NUL") return Device::kNul;
  if (base == "AUX" || base == "COM1" || base == "COM2" || base == "COM3" || base == "COM4")
    return Device::kAux;
  if (base == "PRN" || base == "LPT1" || base == "LPT2" || base == "LPT3") return Device::kPrn;
  if (base == "CLOCK$") return Device::kClock;
  return Device::kNone;
}

// DOS keeps a file's size and position in a double word.
constexpr uint64_t kMaxFileSize = kMaxDosFileSize;

// A host file past the largest DOS file is, to DOS, as long as that.
uint64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? std::min(uint64_t(st.st_size), kMaxFileSize) : 0;
}

// The device a DOS path names, if its last component is a device name (DOS finds devices in
// every directory, with or without a colon).
Device DeviceOfPath(const std::string& text) {
  std::string last = text;
  size_t cut = last.find_last_of("\\/:");
  if (cut != std::string::npos && cut + 1 < last.size()) last = last.substr(cut + 1);
  if (cut != std::string::npos && cut + 1 == last.size() && last.back() == ':') {
    last = last.substr(0, cut);
    size_t cut2 = last.find_last_of("\\/:");
    if (cut2 != std::string::npos) last = last.substr(cut2 + 1);
  }
  for (char& c : last) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  }
  return DeviceNamed(last);
}

// A DOS date and time (local time as DOS keeps it, which dospc takes as UTC) as a host time.
std::time_t HostTime(uint16_t time, uint16_t date) {
  std::tm tm{};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  return timegm(&tm);
}

void SetModified(int fd, std::time_t when) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  futimens(fd, times);
}

}  // namespace

Dos::OpenFile::~OpenFile() {
  if (fd < 0) return;
  if (stamp) SetModified(fd, *stamp);
  close(fd);
}

std::unique_ptr<Dos::OpenFile> Dos::DeviceFile(const std::string& name, uint8_t mode) {
  auto f = std::make_unique<OpenFile>();
  f->device = DeviceNamed(name);
  f->mode = mode;
  return f;
}

int Dos::AddHandle(std::unique_ptr<OpenFile> file) {
  HandleTable handles(m_, currentPsp_);
  int h = handles.FirstFree();
  if (h < 0) return -1;
  int s = files_->Add(std::move(file));
  if (s < 0) return -1;
  handles.Set(h, uint8_t(s));
  return h;
}

bool Dos::HandleAvailable() {
  return HandleTable(m_, currentPsp_).FirstFree() >= 0 && files_->used() < FileTable::kEntries;
}

int Dos::SftOf(int handle) {
  if (!currentPsp_) return -1;
  uint8_t s = HandleTable(m_, currentPsp_).Raw(handle);
  return files_->Get(s) ? s : -1;
}

Dos::OpenFile* Dos::FileOf(int handle) {
  int s = SftOf(handle);
  return s < 0 ? nullptr : files_->Get(s);
}

void Dos::CloseHandle(int handle, bool* ok) {
  int s = SftOf(handle);
  if (s < 0) {
    *ok = false;
    return;
  }
  HandleTable(m_, currentPsp_).Set(handle, HandleTable::kFree);
  files_->Release(s);
  *ok = true;
}

void Dos::CloseAllHandles(uint16_t psp) {
  uint16_t saved = currentPsp_;
  currentPsp_ = psp;
  uint16_t size = HandleTable(m_, psp).size();
  for (uint16_t h = 0; h < size; ++h) {
    bool ok = false;
    if (SftOf(h) >= 0) CloseHandle(h, &ok);
  }
  m_.Charge(dos_cost::kHandle * size);
  currentPsp_ = saved;
}

void Dos::SetHandleCount(uint16_t count) {
  HandleTable handles(m_, currentPsp_);
  uint16_t size = handles.size();
  FarPtr old = handles.address();
  FarPtr inPrefix{currentPsp_, layout::psp::kHandles};
  uint16_t wanted = std::max(count, HandleTable::kInPrefix);
  // Handles open at or past the new end would be lost.
  for (uint16_t h = wanted; h < size; ++h) {
    if (handles.Raw(h) != HandleTable::kFree) {
      lastError_ = dos_error::kTooManyFiles;
      return m_.Fail(dos_error::kTooManyFiles);
    }
  }
  if (wanted == size && (wanted > HandleTable::kInPrefix || old == inPrefix)) return m_.Succeed();
  FarPtr to = inPrefix;
  if (wanted > HandleTable::kInPrefix) {
    uint16_t largest = 0;
    auto block = Allocate(uint16_t((uint32_t(wanted) + 15) / 16), currentPsp_, &largest);
    if (!block) {
      lastError_ = dos_error::kNoMemory;
      return m_.Fail(dos_error::kNoMemory);
    }
    to = {*block, 0};
  }
  std::vector<uint8_t> entries(wanted, HandleTable::kFree);
  for (uint16_t h = 0; h < std::min(size, wanted); ++h) entries[h] = handles.Raw(h);
  m_.WriteBlock(to.linear(), entries.data(), entries.size());
  m_.Charge(dos_cost::kHandle * size + dos_cost::Copy(wanted));
  handles.Place(to, wanted);
  // A table of 67h's own lives in a block of its own, given back when replaced.
  if (old != inPrefix && old.offset == 0) Free(old.segment);
  m_.Succeed();
}

std::optional<size_t> Dos::FileRead(OpenFile& f, uint32_t linear, size_t count, uint16_t* error) {
  if (f.mode == 1) {
    *error = dos_error::kAccessDenied;
    return std::nullopt;
  }
  // Nothing is read past the largest DOS file's end.
  off_t now = lseek(f.fd, 0, SEEK_CUR);
  uint64_t pos = now < 0 ? 0 : uint64_t(now);
  count = pos < kMaxFileSize ? size_t(std::min<uint64_t>(count, kMaxFileSize - pos)) : 0;
  std::vector<uint8_t> buf(count);
  ssize_t n = read(f.fd, buf.data(), count);
  if (n < 0) {
    *error = dos_error::kAccessDenied;
    return std::nullopt;
  }
  m_.WriteBlock(linear, buf.data(), size_t(n));
  m_.Charge(dos_cost::Copy(uint64_t(n)));
  return size_t(n);
}

std::optional<size_t> Dos::FileWrite(OpenFile& f, uint32_t linear, size_t count, uint16_t* error) {
  auto fail = [&](uint16_t e) -> std::optional<size_t> {
    *error = e;
    return std::nullopt;
  };
  if (f.mode == 0) return fail(dos_error::kAccessDenied);
  off_t now = lseek(f.fd, 0, SEEK_CUR);
  uint64_t pos = now < 0 ? 0 : uint64_t(now);
  uint64_t size = FileSize(f.fd);
  char drive = f.path.drive;
  if (count == 0) {
    // A write of nothing sets the file's end at the position.
    if (pos > size) {
      uint64_t grow = pos - size;
      uint64_t granted = drives_->Reserve(drive, grow);
      if (granted < grow || ftruncate(f.fd, off_t(pos)) != 0) {
        drives_->Release(drive, granted);
        return fail(granted < grow ? dos_error::kDiskFull : dos_error::kAccessDenied);
      }
    } else if (pos < size) {
      if (ftruncate(f.fd, off_t(pos)) != 0) return fail(dos_error::kAccessDenied);
      drives_->Release(drive, size - pos);
    }
    f.written = true;
    return size_t(0);
  }
  // What would pass the largest DOS file is not written, as on a full disk; nor is what the
  // free space cannot hold, counting the gap between the end and a position past it.
  uint64_t wanted = pos < kMaxFileSize ? std::min<uint64_t>(count, kMaxFileSize - pos) : 0;
  uint64_t end = pos + wanted;
  uint64_t granted = drives_->Reserve(drive, end > size ? end - size : 0);
  uint64_t reach = size + granted;
  size_t allowed = reach > pos ? size_t(std::min<uint64_t>(wanted, reach - pos)) : 0;
  std::vector<uint8_t> buf(allowed);
  m_.ReadBlock(linear, buf.data(), allowed);
  m_.Charge(dos_cost::Copy(allowed));
  ssize_t n = allowed ? write(f.fd, buf.data(), allowed) : 0;
  uint64_t reached = n > 0 ? pos + uint64_t(n) : pos;
  drives_->Release(drive, granted - (n > 0 && reached > size ? reached - size : 0));
  if (n < 0) return fail(dos_error::kAccessDenied);
  f.written = true;
  return size_t(n);
}

void Dos::FileFunction(uint8_t function) {
  Machine& m = m_;
  auto name = [&] { return ReadFarString(m, {m.ds(), m.dx()}, 128); };
  // DOS makes a path whole before it looks at a disk: a drive that is not there is a path not
  // found.
  const bool byPath = function == 0x3C || function == 0x3D || function == 0x41 ||
                      function == 0x43 || function == 0x56 || function == 0x5B;
  auto fail = [&](uint16_t e) {
    if (byPath && e == dos_error::kInvalidDrive) e = dos_error::kPathNotFound;
    lastError_ = e;
    m.Fail(e);
  };
  switch (function) {
    case 0x3C:    // create
    case 0x3D:    // open
    case 0x5B: {  // create a new file
      std::string text = name();
      const bool create = function != 0x3D;
      uint8_t mode = create ? 2 : (m.al() & 7);
      if (mode > 2) return fail(dos_error::kInvalidAccess);
      if (Device d = DeviceOfPath(text); d != Device::kNone) {
        // A device is in every directory, but only in directories that exist.
        if (text.find_first_of("\\/") != std::string::npos) {
          uint16_t err = 0;
          auto path = drives_->Resolve(text, &err, false);
          if (!path) return fail(err == dos_error::kFileNotFound ? dos_error::kPathNotFound : err);
          auto parent = drives_->Locate(path->Parent(), &err);
          if (!parent || !drives_->IsDirectory(path->drive, *parent)) {
            return fail(dos_error::kPathNotFound);
          }
        }
        int h = AddHandle(DeviceFile(d == Device::kCon     ? "CON"
                                     : d == Device::kNul   ? "NUL"
                                     : d == Device::kAux   ? "AUX"
                                     : d == Device::kClock ? "CLOCK$"
                                                           : "PRN",
                                     mode));
        if (h < 0) return fail(dos_error::kTooManyFiles);
        m.set_ax(uint16_t(h));
        return m.Succeed();
      }
      uint16_t err = 0;
      auto path = drives_->Resolve(text, &err, false);
      if (!path) return fail(create && err == 2 ? dos_error::kPathNotFound : err);
      if (path->parts.empty()) return fail(dos_error::kAccessDenied);
      // Nothing is truncated for a handle that cannot be given.
      if (!HandleAvailable()) return fail(dos_error::kTooManyFiles);
      std::filesystem::path host;
      uint64_t oldSize = 0;
      char drive = path->drive;
      if (create) {
        if (drives_->ReadOnly(drive)) return fail(dos_error::kAccessDenied);
        auto placed = drives_->Place(*path, &err);
        if (!placed) return fail(err);
        host = *placed;
        if (auto st = drives_->Stat(drive, host)) {
          if (function == 0x5B) return fail(dos_error::kFileExists);
          if (S_ISDIR(st->st_mode) || (drives_->Attributes(drive, host) & attr::kReadOnly)) {
            return fail(dos_error::kAccessDenied);
          }
          oldSize = uint64_t(st->st_size);
        }
      } else {
        auto located = drives_->Locate(*path, &err);
        if (!located) return fail(err);
        host = *located;
        if (drives_->IsDirectory(drive, host)) return fail(dos_error::kAccessDenied);
        if (mode != 0 &&
            (drives_->ReadOnly(drive) || (drives_->Attributes(drive, host) & attr::kReadOnly))) {
          return fail(dos_error::kAccessDenied);
        }
      }
      int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
      if (create) flags = O_RDWR | O_CREAT | (function == 0x5B ? O_EXCL : O_TRUNC);
      int fd = drives_->Open(drive, host, flags);
      if (fd < 0)
        return fail(function == 0x5B && errno == EEXIST ? dos_error::kFileExists
                                                        : dos_error::kAccessDenied);
      if (create) {
        drives_->Release(drive, oldSize);
        uint8_t attributes = uint8_t(m.cx());
        if (attributes & (attr::kHidden | attr::kSystem | attr::kReadOnly)) {
          drives_->SetAttributes(drive, host, attributes);
          // A new read-only file stays writable through the handle that made it.
        }
      }
      auto f = std::make_unique<OpenFile>();
      f->fd = fd;
      f->path = *path;
      f->host = host;
      f->mode = mode;
      int h = AddHandle(std::move(f));
      if (h < 0) return fail(dos_error::kTooManyFiles);
      m.set_ax(uint16_t(h));
      return m.Succeed();
    }
    case 0x3E: {
      bool ok = false;
      CloseHandle(m.bx(), &ok);
      if (!ok) return fail(dos_error::kInvalidHandle);
      return m.Succeed();
    }
    case 0x3F:
    case 0x40: {
      int handle = m.bx();
      OpenFile* f = FileOf(handle);
      if (!f) return fail(dos_error::kInvalidHandle);
      uint32_t at = Machine::Linear(m.ds(), m.dx());
      size_t count = m.cx();
      if (f->device != Device::kNone) {
        // A device keeps to the access it was opened for, as a file does: a console opened for
        // writing waits for no key.
        if ((function == 0x3F && f->mode == 1) || (function == 0x40 && f->mode == 0)) {
          return fail(dos_error::kAccessDenied);
        }
        size_t done =
            function == 0x3F ? DeviceRead(*f, at, count) : DeviceWrite(*f, handle, at, count);
        if (m.stopped()) return;
        m.set_ax(uint16_t(done));
        return m.Succeed();
      }
      uint16_t err = 0;
      auto done = function == 0x3F ? FileRead(*f, at, count, &err) : FileWrite(*f, at, count, &err);
      if (!done) return fail(err);
      m.set_ax(uint16_t(*done));  // fewer bytes than asked on a write: the disk is full
      return m.Succeed();
    }
    case 0x41: {
      uint16_t err = 0;
      auto path = drives_->Resolve(name(), &err, false);
      if (!path) return fail(err);
      auto host = drives_->Locate(*path, &err);
      if (!host) return fail(err);
      char drive = path->drive;
      auto st = drives_->Stat(drive, *host);
      if (!st || S_ISDIR(st->st_mode) || drives_->ReadOnly(drive) ||
          (drives_->Attributes(drive, *host) & attr::kReadOnly)) {
        return fail(dos_error::kAccessDenied);
      }
      if (!drives_->Remove(drive, *host, false)) return fail(dos_error::kAccessDenied);
      drives_->Release(drive, uint64_t(st->st_size));
      drives_->ForgetAttributes(drive, *host);
      return m.Succeed();
    }
    case 0x42: {
      OpenFile* f = FileOf(m.bx());
      if (!f) return fail(dos_error::kInvalidHandle);
      if (m.al() > 2) return fail(dos_error::kInvalidFunction);
      if (f->device != Device::kNone) {
        m.set_ax(0);
        m.set_dx(0);
        return m.Succeed();
      }
      int32_t offset = int32_t((uint32_t(m.cx()) << 16) | m.dx());
      int whence = m.al() == 0 ? SEEK_SET : m.al() == 1 ? SEEK_CUR : SEEK_END;
      off_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? lseek(f->fd, 0, SEEK_CUR)
                                        : off_t(FileSize(f->fd));
      off_t target = base + (m.al() == 0 ? off_t(uint32_t(offset)) : off_t(offset));
      if (target < 0) return fail(0x19);
      target &= off_t(kMaxFileSize);  // the position is a double word
      off_t now = lseek(f->fd, target, SEEK_SET);
      if (now < 0) return fail(0x19);
      m.set_ax(uint16_t(now));
      m.set_dx(uint16_t(uint64_t(now) >> 16));
      return m.Succeed();
    }
    case 0x43: {
      uint16_t err = 0;
      auto path = drives_->Resolve(name(), &err, false);
      if (!path) return fail(err);
      auto host = drives_->Locate(*path, &err);
      if (!host) return fail(err);
      if (m.al() == 0) {
        uint8_t a = drives_->Attributes(path->drive, *host);
        if (path->parts.empty()) a = attr::kDirectory;
        m.set_cx(a);
        m.set_ax(a);
        return m.Succeed();
      }
      if (m.al() != 1) return fail(dos_error::kInvalidFunction);
      if (drives_->ReadOnly(path->drive)) return fail(dos_error::kAccessDenied);
      uint8_t wanted = uint8_t(m.cx());
      bool dir = drives_->IsDirectory(path->drive, *host);
      if ((wanted & (attr::kVolume | attr::kDirectory)) && !dir) {
        return fail(dos_error::kAccessDenied);
      }
      if (!drives_->SetAttributes(path->drive, *host, wanted)) {
        return fail(dos_error::kAccessDenied);
      }
      return m.Succeed();
    }
    case 0x44: {
      uint8_t sub = m.al();
      if (sub <= 0x07 && sub != 0x02 && sub != 0x03 && sub != 0x04 && sub != 0x05) {
        OpenFile* f = FileOf(m.bx());
        if (!f) return fail(dos_error::kInvalidHandle);
        // Only a device's information can be set, and only its low byte.
        if (sub == 0x01 && (f->device == Device::kNone || m.dh() != 0)) {
          return fail(dos_error::kInvalidFunction);
        }
        if (sub == 0x00) {
          uint16_t info = 0;
          switch (f->device) {
            case Device::kCon:
              info = 0x80D3;
              break;
            case Device::kNul:
              info = 0x8084;
              break;
            case Device::kAux:
            case Device::kPrn:
              info = 0x80C0;
              break;
            case Device::kClock:
              info = 0x80C8;
              break;
            case Device::kNone:
              info = uint16_t((f->path.drive - 'A') | (f->written ? 0 : 0x40));
              break;
          }
          m.set_dx(info);
          m.set_ax(info);
        } else if (sub == 0x06 || sub == 0x07) {
          bool ready = true;
          if (f->device == Device::kNone && sub == 0x06) {
            off_t pos = lseek(f->fd, 0, SEEK_CUR);
            ready = uint64_t(pos) < FileSize(f->fd);
          }
          m.set_al(ready ? 0xFF : 0x00);
        }
        return m.Succeed();
      }
      if (sub == 0x08 || sub == 0x09) {
        char drive = m.bl() == 0 ? drives_->current() : char('A' + m.bl() - 1);
        if (!drives_->Exists(drive)) return fail(dos_error::kInvalidDrive);
        if (sub == 0x08) {
          m.set_ax(drives_->Removable(drive) ? 0 : 1);
        } else {
          m.set_dx(0);
        }
        return m.Succeed();
      }
      if (sub == 0x0A) {
        if (!FileOf(m.bx())) return fail(dos_error::kInvalidHandle);
        m.set_dx(0);
        return m.Succeed();
      }
      if (sub == 0x0E) {
        m.set_al(0);
        return m.Succeed();
      }
      return fail(dos_error::kInvalidFunction);
    }
    case 0x45:
    case 0x46: {
      int s = SftOf(m.bx());
      if (s < 0) return fail(dos_error::kInvalidHandle);
      HandleTable handles(m, currentPsp_);
      int target = function == 0x45 ? handles.FirstFree() : m.cx();
      if (function == 0x45 && target < 0) return fail(dos_error::kTooManyFiles);
      if (target >= handles.size()) return fail(dos_error::kInvalidHandle);
      // Already naming the entry (the same handle, or a copy the program made itself): closing
      // it first would free the entry under the handle being duplicated.
      if (function == 0x46 && SftOf(target) == s) return m.Succeed();
      bool ok = false;
      if (SftOf(target) >= 0) CloseHandle(target, &ok);
      handles.Set(target, uint8_t(s));
      files_->Retain(s);
      if (function == 0x45) m.set_ax(uint16_t(target));
      return m.Succeed();
    }
    case 0x56: {
      uint16_t err = 0;
      auto from = drives_->Resolve(name(), &err, false);
      if (!from) return fail(err);
      auto to = drives_->Resolve(ReadFarString(m, {m.es(), m.di()}, 128), &err, false);
      if (!to) return fail(err);
      if (to->drive != from->drive) return fail(dos_error::kNotSameDevice);
      char drive = from->drive;
      if (drives_->ReadOnly(drive)) return fail(dos_error::kAccessDenied);
      if (IsDeviceName(from->Name()) || IsDeviceName(to->Name())) {
        return fail(dos_error::kFileNotFound);  // no tricks with devices
      }
      auto host = drives_->Locate(*from, &err);
      if (!host) return fail(err);
      if (drives_->Locate(*to, &err)) return fail(dos_error::kAccessDenied);
      auto parent = drives_->Locate(to->Parent(), &err);
      if (!parent || !drives_->IsDirectory(drive, *parent)) return fail(dos_error::kPathNotFound);
      uint8_t attributes = drives_->Attributes(drive, *host);
      auto target = *parent / to->Name();
      // Whatever is there under that name, if only a link DOS cannot see, stays.
      if (!drives_->Rename(drive, *host, target)) return fail(dos_error::kAccessDenied);
      drives_->ForgetAttributes(drive, *host);
      if (attributes & (attr::kHidden | attr::kSystem)) {
        drives_->SetAttributes(drive, target, attributes);
      }
      return m.Succeed();
    }
    case 0x57: {
      OpenFile* f = FileOf(m.bx());
      if (!f) return fail(dos_error::kInvalidHandle);
      if (m.al() > 1) return fail(dos_error::kInvalidFunction);
      if (m.al() == 1) {
        if (f->device == Device::kNone) {
          f->stamp = HostTime(m.cx(), m.dx());
          SetModified(f->fd, *f->stamp);
        }
        return m.Succeed();
      }
      if (f->device != Device::kNone) {
        // A device has no directory entry: its date and time are the clock's.
        const RealTimeClock::DateTime t = ReadClock(m);
        m.set_cx(uint16_t(t.hour << 11 | t.minute << 5 | t.second / 2));
        m.set_dx(uint16_t((t.year - 1980) << 9 | t.month << 5 | t.day));
        return m.Succeed();
      }
      auto entry = drives_->Describe(f->path.drive, f->host);
      if (!entry) return fail(dos_error::kAccessDenied);
      m.set_cx(entry->time);
      m.set_dx(entry->date);
      return m.Succeed();
    }
    default:
      return fail(dos_error::kInvalidFunction);
  }
}

}  // namespace pc
