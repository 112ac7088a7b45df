#include "fake_mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "layouts/bios_data.h"
#include "pc/dospc/session.h"
#include "pc/video/display_adapter.h"

void FakeMouse::Attach(pc::Machine& machine) {
  machine_ = &machine;
  inner = machine.keyboard().feed();
  machine.keyboard().SetFeed(this);
  machine.InstallService(0x33, [this](pc::Machine& m) { Service(m); });
}

int FakeMouse::Calls(uint8_t function) const {
  return static_cast<int>(std::count(functions.begin(), functions.end(), function));
}

void FakeMouse::Script(std::string_view script) {
  auto keys = [this](std::string_view text) {
    if (text.empty()) return;
    std::string error;
    auto groups = pc::ParseKeyScript(text, &error);
    ASSERT_TRUE(groups) << error;
    for (auto& group : *groups) {
      Item item;
      item.keys = std::move(group);
      items_.push_back(std::move(item));
    }
  };
  static constexpr std::pair<const char*, Item::Kind> kTokens[] = {
      {"<click ", Item::Kind::kClick},     {"<press ", Item::Kind::kPress},
      {"<release ", Item::Kind::kRelease}, {"<move ", Item::Kind::kMove},
      {"<wheel ", Item::Kind::kWheel},     {"<pixel-click ", Item::Kind::kClick},
      {"<later ", Item::Kind::kLater},     {"<&", Item::Kind::kJoin}};
  size_t from = 0;
  size_t tokenStart = 0;  // where the items of the last mouse token begin
  bool join = false;      // the next token's items go with the last one's
  while (from < script.size()) {
    size_t at = std::string_view::npos;
    const std::pair<const char*, Item::Kind>* token = nullptr;
    for (const auto& t : kTokens) {
      const size_t found = script.find(t.first, from);
      if (found < at) {
        at = found;
        token = &t;
      }
    }
    keys(script.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (token == nullptr) break;
    const size_t end = script.find('>', at);
    ASSERT_NE(end, std::string_view::npos) << script;
    if (token->second == Item::Kind::kJoin) {
      ASSERT_FALSE(items_.empty()) << script;
      for (size_t i = tokenStart; i < items_.size(); ++i) items_[i].withNext = true;
      join = true;
      from = end + 1;
      continue;
    }
    std::istringstream numbers(
        std::string(script.substr(at + strlen(token->first), end - at - strlen(token->first))));
    Item item;
    item.mouse = true;
    item.kind = token->second;
    int steps = 0, a = 0, b = 0;
    if (item.kind == Item::Kind::kWheel || item.kind == Item::Kind::kLater) numbers >> steps;
    if (item.kind == Item::Kind::kPress || item.kind == Item::Kind::kRelease) {
      char button = 0;
      numbers >> button;
      ASSERT_EQ(button, 'L') << script.substr(at, end - at + 1);
    }
    if (item.kind != Item::Kind::kLater) numbers >> a >> b;
    ASSERT_FALSE(numbers.fail()) << script.substr(at, end - at + 1);
    item.steps = static_cast<int8_t>(steps);
    const bool pixels = std::string_view(token->first) == "<pixel-click ";
    item.x = static_cast<int16_t>(pixels ? a : b * 8);
    item.y = static_cast<int16_t>(pixels ? b : a * 8);
    tokenStart = items_.size();
    if (item.kind == Item::Kind::kClick) {
      Item press = item;
      press.kind = Item::Kind::kPress;
      press.withNext = join;
      items_.push_back(press);
      item.kind = Item::Kind::kRelease;
    }
    items_.push_back(item);
    join = false;
    from = end + 1;
  }
}

bool FakeMouse::OnWait(pc::Machine& machine, bool blocking) {
  if (items_.empty()) return inner != nullptr && inner->OnWait(machine, blocking);
  shownAtWait.push_back(showLevel == 0);
  for (bool more = true; more && !items_.empty();) {
    const Item item = items_.front();
    items_.pop_front();
    more = item.withNext;
    if (item.mouse) {
      Apply(item);
    } else {
      for (const auto& stroke : item.keys) pc::DeliverKeyStroke(machine, stroke);
    }
  }
  return true;
}

void FakeMouse::Apply(const Item& item) {
  using Kind = Item::Kind;
  if (item.kind == Kind::kLater) {
    const uint32_t ticks = layout::bda::Linear(layout::bda::kTimerTicks);
    machine_->Write16(ticks, static_cast<uint16_t>(machine_->Read16(ticks) + item.steps));
    return;
  }
  x_ = item.x;
  y_ = item.y;
  if (item.kind == Kind::kPress) {
    held_ = true;
  }
  if (item.kind == Kind::kRelease) {
    held_ = false;
  }
  if (item.kind == Kind::kWheel) wheelSteps_ += item.steps;
}

void FakeMouse::Service(pc::Machine& m) {
  const uint16_t function = m.ax();
  functions.push_back(static_cast<uint8_t>(function));
  switch (function) {
    case 0x00:
      m.set_ax(resetAnswer);
      m.set_bx(2);
      wheelSteps_ = 0;
      showLevel = -1;
      break;
    case 0x01:
      if (showLevel < 0 && ++showLevel == 0) shownCells_ = m.display().Cells();
      break;
    case 0x02:
      if (showLevel == 0 && m.display().Cells() != shownCells_) ++changedWhileShown;
      --showLevel;
      break;
    case 0x03:
      m.set_bx(static_cast<uint16_t>((held_ ? 1 : 0) | (wheel ? (wheelSteps_ & 0xFF) << 8 : 0)));
      m.set_cx(static_cast<uint16_t>(x_));
      m.set_dx(static_cast<uint16_t>(y_));
      wheelSteps_ = 0;
      break;
    case 0x11:
      if (wheel) {
        m.set_ax(0x574D);
        m.set_cx(1);
      }
      break;
    default:
      break;
  }
}
