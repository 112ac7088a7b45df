// Drives, current directories, the disk transfer area and directory searches.
#include <algorithm>

#include "layouts/dos.h"
#include "pc/dos/dos.h"
#include "pc/dos/internal.h"

namespace pc {

namespace {

namespace find = layout::find;

constexpr size_t kMaxSearches = 64;
// Orders the searches by use; only comparisons between the searches of one table matter.
uint64_t searchClock = 0;

bool HasWildcard(const std::string& s) {
  return s.find_first_of("?*") != std::string::npos;
}

}  // namespace

void Dos::FindFirst() {
  Machine& m = m_;
  std::string text = m.ReadString(Machine::Linear(m.ds(), m.dx()), 128);
  uint8_t wanted = uint8_t(m.cx());
  uint16_t err = 0;
  auto path = drives_->Resolve(text, &err, true);
  if (!path) {
    m.Fail(err == dos_error::kInvalidDrive ? dos_error::kNoMoreFiles : err);
    return;
  }
  if (path->parts.empty()) {
    m.Fail(dos_error::kNoMoreFiles);
    return;
  }
  auto folder = drives_->Locate(path->Parent(), &err);
  if (!folder || !drives_->IsDirectory(path->drive, *folder)) {
    m.Fail(dos_error::kPathNotFound);
    return;
  }
  std::string pattern = path->Name();
  auto search = std::make_unique<Search>();
  if ((wanted & attr::kDirectory) && path->parts.size() > 1) {
    for (const char* dot : {".", ".."}) {
      if (!WildcardMatch(pattern, dot)) continue;
      if (auto e = drives_->Describe(path->drive, *folder)) {
        e->name = dot;
        e->attributes = attr::kDirectory;
        search->entries.push_back(*e);
      }
    }
  }
  const auto take = [&](const DirEntry& e) {
    uint8_t special = e.attributes & (attr::kHidden | attr::kSystem | attr::kDirectory);
    if (!(special & ~wanted)) search->entries.push_back(e);
  };
  if (HasWildcard(pattern)) {
    // One listing: one stat per entry and one read of the attribute sidecar.
    for (auto& e : drives_->List(path->drive, *folder)) {
      if (WildcardMatch(pattern, e.name)) take(e);
    }
  } else if (auto e = drives_->Entry(*folder, pattern, path->drive)) {
    // A plain name is the entry that opening it would find; only it is looked at.
    take(*e);
  }
  if (search->entries.empty()) {
    m.Fail(HasWildcard(pattern) ? dos_error::kNoMoreFiles : dos_error::kFileNotFound);
    return;
  }
  uint16_t id = nextSearch_++;
  if (nextSearch_ == 0) nextSearch_ = 1;
  // DOS keeps a search in the caller's DTA, so searches nest without limit; a program that
  // finds one name for each file of a listing must not lose the listing.
  if (searches_.size() >= kMaxSearches) {
    searches_.erase(std::min_element(searches_.begin(), searches_.end(), [](auto& a, auto& b) {
      return a.second->lastUse < b.second->lastUse;
    }));
  }
  search->lastUse = ++searchClock;
  searches_[id] = std::move(search);
  uint32_t dta = Dta();
  m.Write8(dta, uint8_t(path->drive - 'A' + 1));
  std::string fcb = FcbForm(pattern);
  m.WriteBlock(dta + 1, fcb.data(), 11);
  m.Write8(dta + 12, wanted);
  m.Write16(dta + 13, id);
  FindNext();
}

void Dos::FindNext() {
  Machine& m = m_;
  uint32_t dta = Dta();
  uint16_t id = m.Read16(dta + 13);
  auto it = searches_.find(id);
  if (it == searches_.end() || it->second->next >= it->second->entries.size()) {
    if (it != searches_.end()) searches_.erase(it);
    m.Fail(dos_error::kNoMoreFiles);
    return;
  }
  it->second->lastUse = ++searchClock;
  const DirEntry& e = it->second->entries[it->second->next++];
  m.Write8(dta + find::kAttribute, e.attributes);
  m.Write16(dta + find::kTime, e.time);
  m.Write16(dta + find::kDate, e.date);
  m.Write16(dta + find::kSize, uint16_t(e.size));
  m.Write16(dta + find::kSize + 2, uint16_t(e.size >> 16));
  for (int i = 0; i < find::kNameSize; ++i) {
    m.Write8(dta + find::kName + i, i < int(e.name.size()) ? uint8_t(e.name[i]) : 0);
  }
  // A search that has handed out its last entry answers "no more files" from here on, with or
  // without its table slot.
  if (it->second->next >= it->second->entries.size()) searches_.erase(it);
  m.Succeed();
}

void Dos::DirectoryFunction(uint8_t function) {
  Machine& m = m_;
  auto fail = [&](uint16_t e) {
    lastError_ = e;
    m.Fail(e);
  };
  auto name = [&] { return m.ReadString(Machine::Linear(m.ds(), m.dx()), 128); };
  switch (function) {
    case 0x0E: {
      char drive = char('A' + m.dl());
      if (drives_->Exists(drive)) drives_->SetCurrent(drive);
      m.set_al(26);
      return;
    }
    case 0x19:
      m.set_al(uint8_t(drives_->current() - 'A'));
      return;
    case 0x1A:
      dtaSegment_ = m.ds();
      dtaOffset_ = m.dx();
      return;
    case 0x2F:
      m.set_seg(Seg::kEs, dtaSegment_);
      m.set_bx(dtaOffset_);
      return;
    case 0x36: {
      char drive = m.dl() == 0 ? drives_->current() : char('A' + m.dl() - 1);
      if (!drives_->Exists(drive)) {
        m.set_ax(0xFFFF);
        return;
      }
      uint64_t clusters = std::min<uint64_t>(drives_->FreeBytes(drive) / 4096, 0xFFFF);
      m.set_ax(8);  // 8 sectors of 512 bytes a cluster
      m.set_bx(uint16_t(clusters));
      m.set_cx(512);
      m.set_dx(uint16_t(std::max<uint64_t>(clusters, 0xFFFF)));
      return;
    }
    case 0x39:
    case 0x3A:
    case 0x3B: {
      uint16_t err = 0;
      auto path = drives_->Resolve(name(), &err, false);
      if (!path) return fail(err == 2 ? dos_error::kPathNotFound : err);
      char drive = path->drive;
      // DOS keeps a current directory of at most 64 characters: none is made or entered past it.
      if (PathLength(path->parts, path->parts.size()) > kMaxDirectoryPath) {
        return fail(dos_error::kPathNotFound);
      }
      if (function == 0x3B) {
        auto host = drives_->Locate(*path, &err);
        if (!host || !drives_->IsDirectory(drive, *host)) return fail(dos_error::kPathNotFound);
        drives_->Cwd(drive) = path->parts;
        return m.Succeed();
      }
      if (drives_->ReadOnly(drive) || path->parts.empty()) return fail(dos_error::kAccessDenied);
      if (function == 0x39) {
        if (drives_->Locate(*path, &err)) return fail(dos_error::kAccessDenied);
        auto placed = drives_->Place(*path, &err);
        if (!placed) return fail(err == 5 ? dos_error::kAccessDenied : dos_error::kPathNotFound);
        if (!drives_->MakeDirectory(drive, *placed)) return fail(dos_error::kAccessDenied);
        return m.Succeed();
      }
      auto host = drives_->Locate(*path, &err);
      if (!host || !drives_->IsDirectory(drive, *host)) return fail(dos_error::kPathNotFound);
      const auto& cwd = drives_->Cwd(drive);
      if (cwd.size() >= path->parts.size() &&
          std::equal(path->parts.begin(), path->parts.end(), cwd.begin())) {
        return fail(dos_error::kCurrentDirectory);
      }
      // The host refuses a folder that is not empty, if only of names DOS cannot see.
      if (!drives_->Remove(drive, *host, true)) return fail(dos_error::kAccessDenied);
      return m.Succeed();
    }
    case 0x47: {
      char drive = m.dl() == 0 ? drives_->current() : char('A' + m.dl() - 1);
      if (!drives_->Exists(drive)) return fail(dos_error::kInvalidDrive);
      std::string text;
      for (const auto& part : drives_->Cwd(drive)) {
        if (!text.empty()) text += '\\';
        text += part;
      }
      text = text.substr(0, 63);
      uint32_t at = Machine::Linear(m.ds(), m.si());
      m.WriteBlock(at, text.data(), text.size());
      m.Write8(at + uint32_t(text.size()), 0);
      m.set_ax(0x0100);
      return m.Succeed();
    }
    case 0x4E:
      return FindFirst();
    case 0x4F:
      return FindNext();
    case 0x60: {
      uint16_t err = 0;
      auto path = drives_->Resolve(m.ReadString(Machine::Linear(m.ds(), m.si()), 128), &err, true);
      if (!path) return fail(err);
      std::string text = path->Text();
      uint32_t at = Machine::Linear(m.es(), m.di());
      m.WriteBlock(at, text.data(), text.size());
      m.Write8(at + uint32_t(text.size()), 0);
      return m.Succeed();
    }
    default:
      return fail(dos_error::kInvalidFunction);
  }
}

}  // namespace pc
