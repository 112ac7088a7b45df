// The small C runtime the library and the programs need, written once over the seam and
// INT 21h, so the host build runs the same code through the virtual PC.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "text.h"

namespace rt {

// Heap: zero-filled blocks from the program's own memory. A failed allocation returns null and
// leaves the heap as it was.
void* Allocate(size_t size);
void Free(void* block);
// A heap copy of a NUL-terminated text, or null when memory is exhausted.
char* DuplicateString(const char* text);
// Tests: let the next `successes` allocations succeed and every later one fail; -1 turns it off.
void FailAllocationsAfter(int successes);
// Tests: true when the heap's blocks tile its area and the free list matches them.
bool HeapIsSound();

// Memory from DOS outside the program's segments, reached with the seam's far memory. The
// segment of a new block of `paragraphs` 16-byte paragraphs, or 0 when DOS has no such block.
uint16_t AllocateFar(uint16_t paragraphs);
// The paragraphs of the largest block DOS could give now.
uint16_t LargestFar();
// Shrinks or grows a block in place; false when DOS has no room to grow it.
bool ResizeFar(uint16_t segment, uint16_t paragraphs);
void FreeFar(uint16_t segment);  // 0 is ignored

// Buffered file streams over DOS handles. `mode` is the usual text: r, w, a, with b and +.
struct Stream;
Stream* Open(const char* name, const char* mode);
int Close(Stream* stream);                                                  // 0, or -1 on failure
size_t Read(void* buffer, size_t size, size_t count, Stream* stream);       // items read
size_t Write(const void* data, size_t size, size_t count, Stream* stream);  // items written
int GetC(Stream* stream);  // 0 to 255, or -1 at the end or on error
int PutC(int c, Stream* stream);
int PutS(const char* text, Stream* stream);  // without a newline; -1 on failure
enum Whence : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };
int Seek(Stream* stream, int32_t offset, int whence);  // 0, or -1
int32_t Tell(Stream* stream);
int Flush(Stream* stream);
// The date and time of the stream's file in DOS's bit fields (INT 21h 5700h, 5701h); the time
// set is the one the file keeps. 0, or -1 on failure.
int GetDateTime(Stream* stream, uint16_t* date, uint16_t* time);
int SetDateTime(Stream* stream, uint16_t date, uint16_t time);
// The standard error stream: DOS handle 2, unbuffered.
Stream* StdErr();

// The program's environment. GetEnv gives the value or null. PutEnv takes "NAME=VALUE" (an
// empty value removes the name); the text must live until the program ends. Child programs
// started by RunCommand inherit the entries. 0, or -1 on failure.
const char* GetEnv(const char* name);
int PutEnv(const char* entry);

// Runs `command` through the command processor the environment names, with /C. -1 when it names
// none, when the command is longer than 123 characters, or when memory for the child's
// environment runs out; else 0. The command processor's own exit status is not passed on.
int RunCommand(const char* command);

// The argument vector main gets, in the runtime's own storage (rebuilt by each call).
int Arguments(char*** argv);

// Tests on the host: forgets the heap, the streams and the environment copy, as at program
// start on a fresh machine. Open handles are not closed.
void ResetState();

// Ends the program with `status`, flushing open streams.
[[noreturn]] void Exit(int status);
// Terminate and stay resident with `paragraphs` paragraphs kept from the prefix.
[[noreturn]] void StayResident(uint16_t paragraphs, int status);

}  // namespace rt

// Every program's entry: argv[0] is the program's full path, the rest come from the command tail
// (blanks and tabs separate, double quotes group).
int main(int argc, char** argv);
