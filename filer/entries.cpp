#include "filer/entries.h"

#include "lib/tui.h"
#include "lib/utils/dos_calls.h"
#include "platform/seam.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

namespace filer {

namespace {

enum Kind : uint8_t { kParent, kFolder, kFile };

// The sort key comes first, so that comparing the first kKeySize bytes of two records puts
// them in list order.
struct Record {
  uint8_t kind;
  char name[13];      // NUL-padded
  uint8_t keyEnd[2];  // zero: the key is four whole double words
  uint8_t attribute;
  uint8_t marked;
  uint32_t size;
  uint16_t date;
  uint16_t time;
  uint8_t spare[4];
};
static_assert(sizeof(Record) == 32, "a record is two paragraphs");
constexpr uint16_t kRecordParagraphs = 2;
constexpr uint16_t kKeySize = 16;
static_assert(offsetof(Record, attribute) == kKeySize, "the key is what comes before");
// Counts are 16-bit, and each of the two order arrays has one segment.
constexpr uint32_t kMaxEntries = 32767;
constexpr size_t kPatternSize = 80;

struct Block {
  uint16_t records = 0;  // record i at paragraph 2i; 0 when none is held
  uint16_t order = 0;    // record numbers in list order, a word each
  uint16_t spare = 0;    // room for half the order while two runs merge
  int16_t count = 0;
  int16_t total = 0;
  int16_t marked = 0;
  int16_t folders = 0;
  int16_t files = 0;
};
Block held;

uint16_t RecordSegment(uint16_t record) {
  return static_cast<uint16_t>(held.records + record * kRecordParagraphs);
}

uint16_t RecordAt(int16_t index) {
  return platform::PeekWord(held.order, static_cast<uint16_t>(index * 2));
}

void KeyOf(uint16_t record, uint8_t* key) {
  platform::CopyFromFar(key, RecordSegment(record), 0, kKeySize);
}

void MakeKey(uint8_t kind, const char* name, uint8_t* key) {
  memset(key, 0, kKeySize);
  key[0] = kind;
  for (size_t i = 0; i < sizeof Record::name - 1 && name[i] != '\0'; ++i)
    key[1 + i] = static_cast<uint8_t>(name[i]);
}

typedef uint32_t __attribute__((may_alias)) KeyWord;

// Like memcmp of two keys, a double word at a time: most pairs differ in one of them, and the
// sort makes n log n comparisons.
int16_t CompareKeys(const uint8_t* a, const uint8_t* b) {
  const KeyWord* x = reinterpret_cast<const KeyWord*>(a);
  const KeyWord* y = reinterpret_cast<const KeyWord*>(b);
  for (uint16_t i = 0; i < kKeySize / 4; ++i) {
    if (x[i] == y[i]) continue;
    for (uint16_t j = static_cast<uint16_t>(i * 4);; ++j) {
      if (a[j] != b[j]) return a[j] < b[j] ? -1 : 1;
    }
  }
  return 0;
}

uint32_t ParagraphsFor(uint32_t entries) {
  const uint32_t orderParagraphs = (entries * 2 + 15) / 16;
  return entries * kRecordParagraphs + 2 * orderParagraphs;
}

// The current directory with \*.* after it; true below the root.
bool CurrentPattern(char* pattern) {
  unsigned char directory[kPatternSize];
  GetDirectory(directory);
  strcpy(pattern, reinterpret_cast<const char*>(directory));
  const size_t length = strlen(pattern);
  const bool belowRoot = length > 3;
  if (length == 0 || pattern[length - 1] != '\\') strcat(pattern, "\\");
  strcat(pattern, "*.*");
  return belowRoot;
}

bool IsDotName(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Every entry but . and .. (made by FILER itself), and no volume label.
bool Listed(const layout::find::Record& found) {
  return !IsDotName(found.name) && (found.attribute & layout::attr::kVolume) == 0;
}

void Store(uint16_t record, uint8_t kind, const Entry& entry) {
  Record r{};
  r.kind = kind;
  strcpy(r.name, entry.name);
  r.attribute = entry.attribute;
  r.size = entry.size;
  r.date = entry.date;
  r.time = entry.time;
  platform::CopyToFar(RecordSegment(record), 0, &r, sizeof r);
}

// Copies `count` words between two far arrays through a small buffer of ours.
void CopyWords(uint16_t toSegment, uint16_t to, uint16_t fromSegment, uint16_t from,
               uint16_t count) {
  uint8_t buffer[128];
  uint32_t bytes = static_cast<uint32_t>(count) * 2;
  while (bytes > 0) {
    const uint16_t step = static_cast<uint16_t>(bytes < sizeof buffer ? bytes : sizeof buffer);
    platform::CopyFromFar(buffer, fromSegment, from, step);
    platform::CopyToFar(toSegment, to, buffer, step);
    from = static_cast<uint16_t>(from + step);
    to = static_cast<uint16_t>(to + step);
    bytes -= step;
  }
}

// Merges the sorted runs [lo, mid) and [mid, hi) of the order. Runs already in order, as a
// directory listed by name gives them, cost one comparison.
void Merge(uint16_t lo, uint16_t mid, uint16_t hi) {
  alignas(4) uint8_t left[kKeySize];
  alignas(4) uint8_t right[kKeySize];
  uint16_t leftRecord = RecordAt(static_cast<int16_t>(mid - 1));
  uint16_t rightRecord = RecordAt(static_cast<int16_t>(mid));
  KeyOf(leftRecord, left);
  KeyOf(rightRecord, right);
  if (CompareKeys(left, right) <= 0) return;
  const uint16_t leftCount = static_cast<uint16_t>(mid - lo);
  CopyWords(held.spare, 0, held.order, static_cast<uint16_t>(lo * 2), leftCount);
  uint16_t i = 0;
  uint16_t j = mid;
  uint16_t k = lo;
  leftRecord = platform::PeekWord(held.spare, 0);
  KeyOf(leftRecord, left);
  while (i < leftCount && j < hi) {
    if (CompareKeys(right, left) < 0) {
      platform::PokeWord(held.order, static_cast<uint16_t>(k++ * 2), rightRecord);
      if (++j < hi) {
        rightRecord = RecordAt(static_cast<int16_t>(j));
        KeyOf(rightRecord, right);
      }
    } else {
      platform::PokeWord(held.order, static_cast<uint16_t>(k++ * 2), leftRecord);
      if (++i < leftCount) {
        leftRecord = platform::PeekWord(held.spare, static_cast<uint16_t>(i * 2));
        KeyOf(leftRecord, left);
      }
    }
  }
  // What is left of the right run is in its place already.
  if (i < leftCount) {
    CopyWords(held.order, static_cast<uint16_t>(k * 2), held.spare, static_cast<uint16_t>(i * 2),
              static_cast<uint16_t>(leftCount - i));
  }
}

void Sort() {
  const uint16_t n = static_cast<uint16_t>(held.count);
  for (uint32_t width = 1; width < n; width *= 2) {
    for (uint32_t lo = 0; lo + width < n; lo += 2 * width) {
      const uint32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
      Merge(static_cast<uint16_t>(lo), static_cast<uint16_t>(lo + width),
            static_cast<uint16_t>(hi));
    }
  }
}

// The first index whose key is not below `key`.
int16_t LowerBound(const uint8_t* key) {
  int16_t lo = 0;
  int16_t hi = held.count;
  alignas(4) uint8_t probe[kKeySize];
  while (lo < hi) {
    const int16_t mid = static_cast<int16_t>(lo + (hi - lo) / 2);
    KeyOf(RecordAt(mid), probe);
    if (CompareKeys(probe, key) < 0) {
      lo = static_cast<int16_t>(mid + 1);
    } else {
      hi = mid;
    }
  }
  return lo;
}

}  // namespace

void ReleaseEntries() {
  rt::FreeFar(held.records);
  held = Block{};
}

void LoadEntries() {
  ReleaseEntries();
  char pattern[kPatternSize + 4];
  const bool belowRoot = CurrentPattern(pattern);
  // One pass over the directory into the largest block DOS has, which then shrinks to what
  // the entries and their order take: each search call costs as much as many comparisons.
  const uint32_t largest = rt::LargestFar();
  uint32_t capacity = largest * 4 / 9 < kMaxEntries ? largest * 4 / 9 : kMaxEntries;
  while (capacity > 0 && ParagraphsFor(capacity) > largest) --capacity;
  held.records = capacity > 0 ? rt::AllocateFar(static_cast<uint16_t>(largest)) : 0;
  if (held.records == 0) capacity = 0;

  uint16_t stored = 0;
  uint32_t seen = 0;
  if (belowRoot && capacity > 0) {
    Entry parent{};
    strcpy(parent.name, "..");
    parent.attribute = kDirectory;
    Store(stored++, kParent, parent);
  }
  {
    utils_dos::FindArea find;
    for (bool found = find.First(pattern, kDirectory); found && seen < kMaxEntries;
         found = find.Next()) {
      const layout::find::Record& current = find.Current();
      if (!Listed(current)) continue;
      ++seen;
      if (stored == capacity) continue;
      Entry entry;
      FromFound(current, &entry);
      const bool folder = (entry.attribute & kDirectory) != 0;
      ++(folder ? held.folders : held.files);
      Store(stored++, folder ? kFolder : kFile, entry);
    }
  }
  held.count = static_cast<int16_t>(stored);
  held.total = static_cast<int16_t>(seen);
  if (held.records == 0) return;
  const uint16_t orderParagraphs = static_cast<uint16_t>((stored * 2u + 15) / 16);
  held.order = static_cast<uint16_t>(held.records + stored * kRecordParagraphs);
  held.spare = static_cast<uint16_t>(held.order + orderParagraphs);
  rt::ResizeFar(held.records, static_cast<uint16_t>(ParagraphsFor(stored)));
  for (uint16_t i = 0; i < stored; ++i) {
    platform::PokeWord(held.order, static_cast<uint16_t>(i * 2), i);
  }
  Sort();
}

int16_t Count() {
  return held.count;
}

int16_t Total() {
  return held.total;
}

int16_t FolderCount() {
  return held.folders;
}

int16_t FileCount() {
  return held.files;
}

void EntryAt(int16_t index, Entry* entry) {
  Record r;
  platform::CopyFromFar(&r, RecordSegment(RecordAt(index)), 0, sizeof r);
  strcpy(entry->name, r.name);
  entry->attribute = r.attribute;
  entry->size = r.size;
  entry->date = r.date;
  entry->time = r.time;
}

bool IsFolder(int16_t index) {
  return platform::PeekByte(RecordSegment(RecordAt(index)), offsetof(Record, kind)) != kFile;
}

bool IsMarked(int16_t index) {
  return platform::PeekByte(RecordSegment(RecordAt(index)), offsetof(Record, marked)) != 0;
}

void SetMarked(int16_t index, bool marked) {
  if (IsMarked(index) == marked) return;
  platform::PokeByte(RecordSegment(RecordAt(index)), offsetof(Record, marked), marked ? 1 : 0);
  held.marked = static_cast<int16_t>(held.marked + (marked ? 1 : -1));
}

int16_t MarkedCount() {
  return held.marked;
}

int16_t IndexOf(const char* name) {
  constexpr uint8_t kKinds[] = {kFile, kFolder, kParent};
  for (uint8_t kind : kKinds) {
    alignas(4) uint8_t key[kKeySize];
    MakeKey(kind, name, key);
    const int16_t at = LowerBound(key);
    if (at >= held.count) continue;
    alignas(4) uint8_t found[kKeySize];
    KeyOf(RecordAt(at), found);
    if (CompareKeys(found, key) == 0) return at;
  }
  return -1;
}

int16_t FirstWith(char letter) {
  constexpr uint8_t kKinds[] = {kFile, kFolder};
  for (uint8_t kind : kKinds) {
    const char prefix[2] = {letter, '\0'};
    alignas(4) uint8_t key[kKeySize];
    MakeKey(kind, prefix, key);
    const int16_t at = LowerBound(key);
    if (at >= held.count) continue;
    alignas(4) uint8_t found[kKeySize];
    KeyOf(RecordAt(at), found);
    if (found[0] == kind && found[1] == static_cast<uint8_t>(letter)) return at;
  }
  return -1;
}

}  // namespace filer
