// The records DOS defines: the program segment prefix, the memory control block, the header of
// an MZ .EXE, the parameter block of EXEC and the record find first leaves in the transfer area;
// and the limit of an environment block and the attribute bits of a directory entry.
// Each is a struct with its size checked; the offsets are taken from the struct, so that code
// reading emulated or far memory a field at a time names the same bytes.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace layout {

// A far pointer as DOS stores one: the offset, then the segment.
struct FarPointer {
  uint16_t offset;
  uint16_t segment;
};
static_assert(sizeof(FarPointer) == 4);
inline constexpr uint16_t kFarOffset = offsetof(FarPointer, offset);
inline constexpr uint16_t kFarSegment = offsetof(FarPointer, segment);

namespace psp {

struct Prefix {
  uint8_t int20[2];    // INT 20h: a near RET to offset 0 ends the program
  uint16_t memoryEnd;  // the first segment past the program's block
  uint8_t reserved04;
  uint8_t farCall[5];  // CP/M's way into DOS
  // INT 22h, 23h and 24h as the program found them: DOS puts them back when it ends.
  FarPointer terminate;
  FarPointer ctrlBreak;
  FarPointer criticalError;
  uint16_t parent;        // the parent's prefix segment; its own for a program started first
  uint8_t handles[20];    // the handle table, unless handleTable points elsewhere
  uint16_t environment;   // the environment block's segment
  FarPointer savedStack;  // SS:SP at the program's last EXEC
  uint16_t handleCount;   // the handle table's size and place
  FarPointer handleTable;
  FarPointer previous;  // SHARE's; FFFF:FFFF
  uint8_t reserved3C[4];
  uint16_t dosVersion;  // what INT 21h 30h tells this program
  uint8_t reserved42[14];
  uint8_t dosCall[3];  // INT 21h; RETF
  uint8_t reserved53[9];
  uint8_t fcb1[16];  // the first two arguments parsed as FCBs
  uint8_t fcb2[20];
  // The command tail, which is the default transfer area too: its length, the text and a CR.
  uint8_t tailLength;
  char tail[127];
};
static_assert(sizeof(Prefix) == 256);

inline constexpr uint16_t kSize = sizeof(Prefix);
inline constexpr uint16_t kParagraphs = kSize / 16;

inline constexpr uint16_t kInt20 = offsetof(Prefix, int20);
inline constexpr uint16_t kMemoryEnd = offsetof(Prefix, memoryEnd);
inline constexpr uint16_t kFarCall = offsetof(Prefix, farCall);
inline constexpr uint16_t kTerminate = offsetof(Prefix, terminate);
inline constexpr uint16_t kCtrlBreak = offsetof(Prefix, ctrlBreak);
inline constexpr uint16_t kCriticalError = offsetof(Prefix, criticalError);
inline constexpr uint16_t kParent = offsetof(Prefix, parent);
inline constexpr uint16_t kHandles = offsetof(Prefix, handles);
inline constexpr uint16_t kEnvironment = offsetof(Prefix, environment);
inline constexpr uint16_t kSavedStack = offsetof(Prefix, savedStack);
inline constexpr uint16_t kHandleCount = offsetof(Prefix, handleCount);
inline constexpr uint16_t kHandleTable = offsetof(Prefix, handleTable);
inline constexpr uint16_t kPrevious = offsetof(Prefix, previous);
inline constexpr uint16_t kDosVersion = offsetof(Prefix, dosVersion);
inline constexpr uint16_t kDosCall = offsetof(Prefix, dosCall);
inline constexpr uint16_t kFcb1 = offsetof(Prefix, fcb1);
inline constexpr uint16_t kFcb2 = offsetof(Prefix, fcb2);
inline constexpr uint16_t kTail = offsetof(Prefix, tailLength);
inline constexpr uint16_t kTailText = offsetof(Prefix, tail);
inline constexpr uint16_t kHandlesInPrefix = sizeof(Prefix::handles);
// The text of a tail and its CR.
inline constexpr uint16_t kTailCapacity = sizeof(Prefix::tail);
static_assert(kParent == 0x16 && kHandles == 0x18 && kEnvironment == 0x2C && kHandleCount == 0x32 &&
              kDosCall == 0x50 && kFcb1 == 0x5C && kTail == 0x80);

}  // namespace psp

namespace mcb {

// The paragraph in front of every block DOS hands out.
struct [[gnu::packed]] ControlBlock {
  uint8_t kind;         // kMiddle, or kLast for the block that ends the chain
  uint16_t owner;       // the owner's prefix segment, or kFree
  uint16_t paragraphs;  // the block's size, this paragraph not counted
  uint8_t reserved[3];
  char name[8];  // DOS 4 and later: the owner's program name, NUL-padded
};
static_assert(sizeof(ControlBlock) == 16);

inline constexpr uint16_t kKind = offsetof(ControlBlock, kind);
inline constexpr uint16_t kOwner = offsetof(ControlBlock, owner);
inline constexpr uint16_t kParagraphs = offsetof(ControlBlock, paragraphs);
inline constexpr uint16_t kName = offsetof(ControlBlock, name);
inline constexpr uint16_t kNameSize = sizeof(ControlBlock::name);
static_assert(kOwner == 1 && kParagraphs == 3 && kName == 8);

inline constexpr uint8_t kMiddle = 'M';
inline constexpr uint8_t kLast = 'Z';
inline constexpr uint16_t kFree = 0;

}  // namespace mcb

namespace exe {

// The 28 bytes every MZ header starts with; the relocation table and any padding follow, up to
// headerParagraphs, and then the load image.
struct Header {
  uint8_t signature[2];       // kSignatureBytes, or the two the other way round
  uint16_t lastPageBytes;     // bytes of the last page that belong to the file; 0: all of it
  uint16_t pages;             // kPageSize pages, the last one counted whole
  uint16_t relocations;       // entries of the relocation table
  uint16_t headerParagraphs;  // the header with its relocation table
  uint16_t minAlloc;          // paragraphs needed past the image
  uint16_t maxAlloc;          // paragraphs wanted past the image; FFFFh: all there is
  uint16_t ss;                // relative to the image
  uint16_t sp;
  uint16_t checksum;
  uint16_t ip;
  uint16_t cs;               // relative to the image
  uint16_t relocationTable;  // from the start of the file
  uint16_t overlay;
};
static_assert(sizeof(Header) == 28);

inline constexpr uint16_t kSize = sizeof(Header);
inline constexpr uint16_t kSignature = offsetof(Header, signature);
inline constexpr uint16_t kLastPageBytes = offsetof(Header, lastPageBytes);
inline constexpr uint16_t kPages = offsetof(Header, pages);
inline constexpr uint16_t kRelocations = offsetof(Header, relocations);
inline constexpr uint16_t kHeaderParagraphs = offsetof(Header, headerParagraphs);
inline constexpr uint16_t kMinAlloc = offsetof(Header, minAlloc);
inline constexpr uint16_t kMaxAlloc = offsetof(Header, maxAlloc);
inline constexpr uint16_t kSs = offsetof(Header, ss);
inline constexpr uint16_t kSp = offsetof(Header, sp);
inline constexpr uint16_t kChecksum = offsetof(Header, checksum);
inline constexpr uint16_t kIp = offsetof(Header, ip);
inline constexpr uint16_t kCs = offsetof(Header, cs);
inline constexpr uint16_t kRelocationTable = offsetof(Header, relocationTable);
inline constexpr uint16_t kOverlay = offsetof(Header, overlay);
static_assert(kMinAlloc == 0x0A && kIp == 0x14 && kRelocationTable == 0x18);

inline constexpr uint8_t kSignatureBytes[2] = {'M', 'Z'};
inline constexpr uint16_t kPageSize = 512;
// A relocation: the place of a word that gets the image's segment added, as an offset and a
// segment relative to the image.
inline constexpr uint16_t kRelocationSize = sizeof(FarPointer);

}  // namespace exe

namespace exec {

// What ES:BX points at for INT 21h 4B00h.
struct ParameterBlock {
  uint16_t environment;  // 0: a copy of the parent's
  FarPointer tail;       // a command tail as in the prefix: length, text, CR
  // The two FCBs DOS copies into the child's prefix.
  FarPointer fcb1;
  FarPointer fcb2;
};
static_assert(sizeof(ParameterBlock) == 14);

inline constexpr uint16_t kEnvironment = offsetof(ParameterBlock, environment);
inline constexpr uint16_t kTail = offsetof(ParameterBlock, tail);
inline constexpr uint16_t kFcb1 = offsetof(ParameterBlock, fcb1);
inline constexpr uint16_t kFcb2 = offsetof(ParameterBlock, fcb2);

}  // namespace exec

namespace find {

// What find first and find next (INT 21h 4Eh, 4Fh) leave in the disk transfer area. The words
// are bytes here: the record lies at any offset, and the host build reads it on any host.
struct Record {
  uint8_t reserved[21];  // DOS keeps its search state here
  uint8_t attribute;
  uint8_t time[2];
  uint8_t date[2];
  uint8_t size[4];
  char name[13];  // upper case, NUL-terminated
};
static_assert(sizeof(Record) == 43);

inline constexpr uint16_t kAttribute = offsetof(Record, attribute);
inline constexpr uint16_t kTime = offsetof(Record, time);
inline constexpr uint16_t kDate = offsetof(Record, date);
inline constexpr uint16_t kSize = offsetof(Record, size);
inline constexpr uint16_t kName = offsetof(Record, name);
inline constexpr uint16_t kNameSize = sizeof(Record::name);
static_assert(kAttribute == 0x15 && kSize == 0x1A && kName == 0x1E);

}  // namespace find

// The environment block: NAME=VALUE strings, each NUL-terminated, an empty one, then (DOS 3 and
// later) a word count of 1 and the program's path.
namespace environment {

inline constexpr uint16_t kMaxSize = 0x8000;

}  // namespace environment

// The attributes of a directory entry, as find first, INT 21h 43h and the record above give them.
namespace attr {

inline constexpr uint8_t kReadOnly = 0x01;
inline constexpr uint8_t kHidden = 0x02;
inline constexpr uint8_t kSystem = 0x04;
inline constexpr uint8_t kVolume = 0x08;
inline constexpr uint8_t kDirectory = 0x10;
inline constexpr uint8_t kArchive = 0x20;

}  // namespace attr

}  // namespace layout
