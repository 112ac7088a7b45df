#include "pc/terminal/input_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

namespace {

constexpr int kWaitMs = 33;

}  // namespace

size_t InputKeysFrontEnd::Complete(const std::string& bytes, bool atEnd) {
  size_t n = bytes.size();
  if (atEnd) return n;
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    unsigned char c = static_cast<unsigned char>(bytes[n - back]);
    if ((c & 0xC0) == 0x80) continue;
    size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

std::string InputKeysFrontEnd::LineEnds(const std::string& bytes, bool* afterCr) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    bool lfOfCrLf = c == '\n' && *afterCr;
    *afterCr = c == '\r';
    if (!lfOfCrLf) out += c == '\n' ? '\r' : c;
  }
  return out;
}

void InputKeysFrontEnd::Start(Machine& machine, Dos&) {
  // Keys that wait must reach a program that looks at the buffer between its own work too.
  machine.onHostPoll = [this](Machine& m) { pending_.Feed(m); };
}

void InputKeysFrontEnd::Finish(Machine& machine, Dos&, int) {
  machine.onHostPoll = nullptr;
}

std::string InputKeysFrontEnd::EndOfKeys() const {
  return "standard input ended while the program waited for a key (give it more input, or a "
         "key script with --keys)";
}

void InputKeysFrontEnd::Read(int timeoutMs) {
  if (ended_ || pending_.size() >= PendingKeys::kLimit) return;
  pollfd p{in_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buf[4096];
  ssize_t n = read(in_, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    ended_ = true;
  } else {
    held_.append(buf, size_t(n));
  }
  size_t ready = Complete(held_, ended_);
  std::string bytes = LineEnds(held_.substr(0, ready), &afterCr_);
  held_.erase(0, ready);
  for (const auto& k : keys_.Decode(bytes)) {
    using Kind = TerminalKeys::Key::Kind;
    if (k.kind == Kind::kKey || k.kind == Kind::kKeypad) pending_.Add(k);
  }
}

bool InputKeysFrontEnd::OnWait(Machine& machine, bool blocking) {
  if (pending_.empty()) Read(blocking ? kWaitMs : 0);
  pending_.Feed(machine);
  machine.DeliverDueInterrupts();
  machine.ServeHost(false);
  return !ended_ || !pending_.empty() || !machine.keyboard().Empty();
}

}  // namespace pc
