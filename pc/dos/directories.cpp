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

// The longest true name, with its NUL, that 60h writes.
constexpr size_t kTrueNameSize = 128;

// A name's wildcards as DOS keeps them in a directory search: each star as question marks to
// the end of its part ("A*.T*" is "A???????.T??").
std::string Expanded(const std::string& name) {
  if (name.find('*') == std::string::npos) return name;
  std::string eleven = FcbForm(name);
  std::string base = eleven.substr(0, 8);
  std::string ext = eleven.substr(8);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? base : base + "." + ext;
}

}  // namespace

std::unique_ptr<Dos::Search> Dos::NewSearch(const DosPath& path, uint8_t wanted, uint16_t* error) {
  uint16_t err = 0;
  if (path.parts.empty()) {
    *error = dos_error::kNoMoreFiles;
    return nullptr;
  }
  auto folder = drives_->Locate(path.Parent(), &err);
  // A folder the host will not let us read is one DOS cannot reach, as DOSBox has it: "path not
  // found" is an answer every program expects of a search, where "access denied" is not.
  if (!folder || !drives_->IsDirectory(path.drive, *folder) ||
      (HasWildcard(path.Name()) && !drives_->ListingOf(path.drive, *folder))) {
    *error = dos_error::kPathNotFound;
    return nullptr;
  }
  // Exactly the volume label's bit asks for the label alone; the drives have none.
  if (wanted == attr::kVolume) {
    *error = dos_error::kNoMoreFiles;
    return nullptr;
  }
  auto search = std::make_unique<Search>();
  search->drive = path.drive;
  search->folder = *folder;
  search->pattern = FcbForm(path.Name());
  search->wanted = wanted;
  // "." and ".." are in every directory but the root.
  search->dots = (wanted & attr::kDirectory) && path.parts.size() > 1 ? 0 : 2;
  return search;
}

uint16_t Dos::KeepSearch(std::unique_ptr<Search> search) {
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
  return id;
}

std::optional<DirEntry> Dos::NextMatch(Search& s) {
  drives_->Owe(kSearchCallCost);
  s.lastUse = ++searchClock;
  while (s.dots < 2) {
    const char* dot = s.dots++ == 0 ? "." : "..";
    if (!FcbMatch(s.pattern, dot)) continue;
    if (auto e = drives_->Describe(s.drive, s.folder)) {
      e->name = dot;
      e->attributes = attr::kDirectory;
      return e;
    }
  }
  auto listing = s.listing.lock();
  if (!listing) {
    listing = drives_->ListingOf(s.drive, s.folder);
    if (!listing) return std::nullopt;
    s.listing = listing;
    s.version = listing->version - 1;
  }
  if (listing->version != s.version) {
    s.version = listing->version;
    s.next = s.last.empty() ? 0 : listing->After(s.last);
  }
  const auto& items = listing->items;
  size_t compared = 0;
  for (; s.next < items.size(); ++s.next) {
    const Listing::Item& item = items[s.next];
    ++compared;
    if (!FcbMatch(s.pattern, item.name)) continue;
    uint8_t special = item.special | (item.directory ? attr::kDirectory : 0);
    if (special & ~s.wanted) continue;
    auto e = drives_->Describe(s.drive, s.folder, item);
    if (!e) continue;  // gone since the folder was read
    drives_->Owe(compared * kEntryCompareCost);
    ++s.next;
    s.last = item.name;
    return e;
  }
  drives_->Owe(compared * kEntryCompareCost);
  return std::nullopt;
}

void Dos::FindFirst() {
  Machine& m = m_;
  auto fail = [&](uint16_t e) {
    lastError_ = e;
    m.Fail(e);
  };
  drives_->Owe(kSearchCallCost);
  std::string text = ReadFarString(m, {m.ds(), m.dx()}, 128);
  uint8_t wanted = uint8_t(m.cx());
  uint16_t err = 0;
  auto path = drives_->Resolve(text, &err, true);
  if (!path) return fail(err == dos_error::kInvalidDrive ? dos_error::kNoMoreFiles : err);
  auto search = NewSearch(*path, wanted, &err);
  if (!search) return fail(err);
  std::string pattern = path->Name();
  uint32_t dta = Dta();
  m.Write8(dta, uint8_t(path->drive - 'A' + 1));
  m.WriteBlock(dta + 1, search->pattern.data(), 11);
  m.Write8(dta + 12, wanted);
  m.Write16(dta + 13, 0);  // no search left for find next
  if (!HasWildcard(pattern)) {
    // A plain name is the entry that opening it would find; only it is looked at.
    auto e = drives_->Entry(search->folder, pattern, path->drive);
    if (!e && !drives_->ListingOf(path->drive, search->folder)) {
      return fail(dos_error::kPathNotFound);
    }
    if (!e || (e->attributes & (attr::kHidden | attr::kSystem | attr::kDirectory) & ~wanted)) {
      return fail(dos_error::kFileNotFound);
    }
    FoundEntry(*e);
    return;
  }
  uint16_t id = KeepSearch(std::move(search));
  m.Write16(dta + 13, id);
  if (!FindNext()) {
    // Nothing matched at all.
    m.Write16(dta + 13, 0);
  }
}

bool Dos::FindNext() {
  Machine& m = m_;
  auto it = searches_.find(m.Read16(Dta() + 13));
  std::optional<DirEntry> e;
  if (it != searches_.end()) e = NextMatch(*it->second);
  if (!e) {
    if (it != searches_.end()) searches_.erase(it);
    lastError_ = dos_error::kNoMoreFiles;
    m.Fail(dos_error::kNoMoreFiles);
    return false;
  }
  FoundEntry(*e);
  return true;
}

void Dos::FoundEntry(const DirEntry& e) {
  Machine& m = m_;
  uint32_t dta = Dta();
  m.Write8(dta + find::kAttribute, e.attributes);
  m.Write16(dta + find::kTime, e.time);
  m.Write16(dta + find::kDate, e.date);
  m.Write16(dta + find::kSize, uint16_t(e.size));
  m.Write16(dta + find::kSize + 2, uint16_t(e.size >> 16));
  for (int i = 0; i < find::kNameSize; ++i) {
    m.Write8(dta + find::kName + i, i < int(e.name.size()) ? uint8_t(e.name[i]) : 0);
  }
  m.Succeed();
}

void Dos::DirectoryFunction(uint8_t function) {
  Machine& m = m_;
  auto fail = [&](uint16_t e) {
    lastError_ = e;
    m.Fail(e);
  };
  auto name = [&] { return ReadFarString(m, {m.ds(), m.dx()}, 128); };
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
      if (!path) {
        return fail(err == dos_error::kFileNotFound || err == dos_error::kInvalidDrive
                        ? dos_error::kPathNotFound
                        : err);
      }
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
      FindNext();
      return;
    case 0x60: {
      // The name as text only, as DOS makes it before it looks at a disk: the folders on the
      // way need not be there.
      std::string text = ReadFarString(m, {m.ds(), m.si()}, kTrueNameSize);
      char drive = drives_->current();
      if (text.size() >= 2 && text[1] == ':') {
        drive = char(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
        text.erase(0, 2);
      }
      if (!drives_->Exists(drive)) return fail(dos_error::kPathNotFound);
      DosPath path{drive, {}};
      if (text.empty() || (text[0] != '\\' && text[0] != '/')) path.parts = drives_->Cwd(drive);
      std::vector<std::string> pieces;
      std::string piece;
      for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\\' && text[i] != '/') {
          piece += text[i];
          continue;
        }
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
      }
      for (size_t i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        if (pieces[i] == ".") continue;
        if (pieces[i] == "..") {
          if (path.parts.empty()) return fail(dos_error::kPathNotFound);
          path.parts.pop_back();
          continue;
        }
        auto component = NormalizeComponent(pieces[i], last);
        if (!component) return fail(dos_error::kFileNotFound);
        path.parts.push_back(last ? Expanded(*component) : *component);
      }
      std::string result = path.Text();
      if (result.size() >= kTrueNameSize) return fail(dos_error::kPathNotFound);
      WriteFar(m, {m.es(), m.di()}, result.c_str(), result.size() + 1);
      return m.Succeed();
    }
    default:
      return fail(dos_error::kInvalidFunction);
  }
}

}  // namespace pc
