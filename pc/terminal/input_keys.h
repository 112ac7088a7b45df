// Keys from a stream that is not a terminal (dospc < FILE, a pipe): its bytes are typed as a
// terminal would send them, LF (or CR LF) as Enter, and wait in dospc until the program takes
// them. The program's screen is not drawn; its text goes to standard output.
#pragma once

#include <string>

#include "pc/dospc/session.h"
#include "pc/terminal/terminal.h"

namespace pc {

class InputKeysFrontEnd : public FrontEnd {
 public:
  explicit InputKeysFrontEnd(int in = 0) : in_(in) {}

  void Start(Machine& machine, Dos& dos) override;
  void Finish(Machine& machine, Dos& dos, int status) override;
  bool OnWait(Machine& machine, bool blocking) override;
  std::string EndOfKeys() const override;

  // How many bytes of `bytes` may be decoded now: a UTF-8 character cut by the read waits for
  // the rest of it, unless the input has ended.
  static size_t Complete(const std::string& bytes, bool atEnd);
  // LF, CR and CR LF as one CR (Enter) each; `afterCr` carries a CR from one read to the next.
  static std::string LineEnds(const std::string& bytes, bool* afterCr);

 private:
  void Read(int timeoutMs);
  int in_;
  bool ended_ = false;
  bool afterCr_ = false;
  std::string held_;
  PendingKeys pending_;
  TerminalKeys keys_;
};

}  // namespace pc
