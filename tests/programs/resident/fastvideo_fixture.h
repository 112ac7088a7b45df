// FASTVIDE.COM resident over a previous INT 10h handler that the test watches: a trap that notes
// every call reaching it, can act while it has one, and chains to the BIOS with a far jump.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fastvideo/state.h"
#include "resident_pc.h"

namespace resident_test {

struct HandlerCall {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t ss = 0, sp = 0;
  uint16_t flags = 0;       // as the handler is entered
  uint16_t frameFlags = 0;  // the flags its caller had, from the interrupt frame
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
};

class FastvideoTest : public ResidentPcTest {
 protected:
  void SetUp() override;

  // The previous handler: every call that reached it since the last ForgetCalls.
  const std::vector<HandlerCall>& calls() const { return calls_; }
  std::vector<HandlerCall> CallsOf(uint8_t function) const;
  void ForgetCalls() { calls_.clear(); }
  // Runs while the previous handler has a call, before it chains to the BIOS; when it returns
  // true, the handler returns to its caller itself with the registers and flags it left.
  std::function<bool(pc::Machine&, const HandlerCall&)> whileInPrevious;

  // Loads FASTVIDE.COM over the handler; the first load happens in SetUp.
  ProgramEnd InstallFastvideo();

  pc::CpuState Video(const pc::CpuState& in) { return Issue(0x10, in); }
  // INT 10h with just AX to DX set (and the marks in the other registers).
  pc::CpuState Video(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return Video(Marked(ax, bx, cx, dx));
  }
  void SetCursor(int row, int column, uint8_t page = 0) {
    Video(0x0200, static_cast<uint16_t>(page << 8), 0, static_cast<uint16_t>((row << 8) | column));
  }
  void Teletype(const std::string& text, uint8_t page = 0) {
    for (char c : text) Video(static_cast<uint16_t>(0x0E00 | uint8_t(c)), uint16_t(page << 8));
  }

  // Text buffer cells of any page, straight from memory.
  pc::Cell Cell(int page, int row, int column) const;
  static uint32_t CellAddress(int page, int row, int column) {
    return 0xB8000u + static_cast<uint32_t>(page * 4096 + (row * 80 + column) * 2);
  }
  // What the text buffer held before the test: a pattern that differs in every cell and page.
  static pc::Cell Painted(int page, int row, int column);

  // fastvideo's own state, read from its resident copy.
  uint16_t Symbol(const std::string& name) const { return symbols_.at(name); }
  uint16_t Word(const std::string& name, int index = 0) const;
  uint8_t Byte(const std::string& name) const;
  int CursorRow() const { return Byte("fv_row"); }
  int CursorColumn() const { return Byte("fv_column"); }

  uint16_t fastvideo() const { return psp_; }  // its segment: CS = DS = prefix
  // A word of the copy of fastvideo at `segment` (a second copy has the same layout).
  uint16_t WordAt(uint16_t segment, const std::string& name, int index = 0) const;
  pc::FarPtr previous() const { return previous_; }
  const std::vector<HandlerCall>& installCalls() const { return installCalls_; }
  ProgramEnd firstRun;

 private:
  std::map<std::string, uint16_t> symbols_;
  std::vector<HandlerCall> calls_;
  std::vector<HandlerCall> installCalls_;
  pc::FarPtr previous_;
  pc::FarPtr bios_;
  uint16_t psp_ = 0;
};

}  // namespace resident_test
