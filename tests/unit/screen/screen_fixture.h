// A fresh virtual PC per test with the screen module back at its start values, and the views of
// the machine the screen tests assert on: cells, interrupts issued, ports, the interrupt flag.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lib/screen/internal.h"
#include "tests/support/virtual_pc.h"

enum class Adapter { kMonochrome, kCga, kEga, kVga, kEgaMonochrome, kVgaMonochrome };

const char* AdapterName(Adapter adapter);

struct Call {
  uint8_t number;
  uint16_t ax, bx, cx, dx;
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
};

struct CellValue {
  uint8_t character;
  uint8_t attribute;
  bool operator==(const CellValue&) const = default;
};
void PrintTo(const CellValue& cell, std::ostream* os);

// The ways output reaches the screen.
enum class Path { kColourMemory, kCgaRetrace, kMonochromeMemory, kBios };
struct PathCase {
  Path path;
  const char* name;
};
extern const PathCase kAllPaths[4];
void PrintTo(const PathCase& path, std::ostream* os);
std::string PathCaseName(const testing::TestParamInfo<PathCase>& info);

class ScreenTest : public VirtualPcTest {
 protected:
  VirtualPcOptions Options() const override;
  void SetUp() override;
  void TearDown() override;

  // A fresh machine with `adapter` and the screen module at its start values; nothing started.
  void Boot(Adapter adapter);
  // Boot, ScnInit, then forget the calls ScnInit made.
  void Start(Adapter adapter);
  // Start on the adapter a path is for, with UseBios set for the BIOS path.
  void StartFor(Path path);

  // Leaves a handler resident for INT 7Fh that answers AL = `answer`, with or without the near
  // jump at offset 0 of its segment that marks a multitasker.
  void InstallMultitasker(uint8_t answer = 0, bool signature = true);

  // Cells of the text buffer the display shows, and of a given segment.
  uint16_t DisplaySegment() const;
  CellValue Cell(int row, int column) const;
  CellValue CellIn(uint16_t segment, int row, int column) const;
  void PutCell(int row, int column, CellValue cell);
  // Every cell of the display gets a character and attribute of its own (attributes without
  // blink), so moved cells can be told apart.
  void FillPattern();
  static CellValue PatternCell(int row, int column);
  std::string RowText(int row) const;

  // Software interrupts issued through the seam since the last ForgetCalls.
  std::vector<Call> Calls() const;
  std::vector<Call> VideoCalls(uint8_t function) const;  // INT 10h with that AH
  void ForgetCalls();

  // Hardware cursor of page 0 as the BIOS keeps it.
  int CursorRow() const;
  int CursorColumn() const;

  // Text-buffer accesses made outside a retrace, since boot.
  uint64_t SnowCount() const;
  // Reads of an I/O port since the last ForgetCalls.
  uint64_t PortReads(uint16_t port) const;
  // Stores into the colour text buffer since the last ForgetCalls, and how many of them were made
  // with interrupts enabled.
  uint64_t ColourStores() const;
  uint64_t ColourStoresWithInterruptsOn() const;
  // Last value written to an I/O port, or -1.
  int LastPortWrite(uint16_t port) const;

  using VirtualPcTest::Boot;

  // VirtualPcTest::Boot runs TearDown before the first machine exists; the views need one.
  bool machineReady_ = false;

 private:
  std::map<uint16_t, int> earlierPortWrites_;
};

// A ScreenTest run once per output path.
class PathTest : public ScreenTest, public testing::WithParamInterface<PathCase> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    StartFor(GetParam().path);
  }
  // A CGA path must never have touched memory outside a retrace.
  void TearDown() override {
    if (machineReady_) {
      EXPECT_EQ(SnowCount(), 0u);
    }
    ScreenTest::TearDown();
  }
};
