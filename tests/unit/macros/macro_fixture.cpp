#include "macro_fixture.h"

#include "lib/menus/menus.h"
#include "lib/sheets/sheets.h"
#include "pc/keys/key_script.h"
#include "runtime/runtime.h"

void ResetMacroModule() {
  using namespace kbd;
  for (KeyRecord* r = RecordList; r != nullptr;) {
    KeyRecord* next = r->KrNextKeyRecord;
    if (r->KrName != nullptr) rt::Free(r->KrName);
    if (r->KrKeys != nullptr) rt::Free(r->KrKeys);
    rt::Free(r);
    r = next;
  }
  if (NameList != nullptr) StrLstFree(NameList);
  kbd::state = {};
}

void MacroTest::SetUp() {
  ScreenTest::SetUp();
  StartOn(Adapter::kVga);
}

void MacroTest::TearDown() {
  rt::FailAllocationsAfter(-1);
  ResetMacroModule();
  EXPECT_TRUE(rt::HeapIsSound());
  ScreenTest::TearDown();
}

void MacroTest::StartOn(Adapter adapter) {
  rt::FailAllocationsAfter(-1);
  ResetMacroModule();
  Start(adapter);
  KbdInit();
  ScnSetHeight(24);
  feed_ = Feed{};
  machine().keyboard().SetFeed(&feed_);
}

void MacroTest::Type(std::string_view script) {
  std::string error;
  auto groups = pc::ParseKeyScript(script, &error);
  ASSERT_TRUE(groups) << error;
  for (const pc::KeyGroup& group : *groups) {
    for (const pc::KeyStroke& stroke : group) feed_.keys.push_back(stroke.key);
  }
}

std::vector<int16_t> MacroTest::Read(size_t count) {
  std::vector<int16_t> keys;
  for (size_t i = 0; i < count; ++i) keys.push_back(KbdGetC());
  return keys;
}

bool MacroTest::Feed::OnWait(pc::Machine& machine, bool) {
  if (keys.empty()) return false;
  rows.push_back(machine.display().RowText(24));
  tones.push_back(machine.timer().tones().size());
  machine.keyboard().Type(keys.front());
  keys.pop_front();
  return true;
}

std::string MacroTest::StatusRow(std::string_view text) {
  if (text.empty()) return std::string(80, ' ');
  const int fill = 80 - static_cast<int>(text.size()) - 6;
  std::string row(fill > 0 ? static_cast<size_t>(fill) : 0, '\xCD');
  row += ' ';
  row += text;
  row += " \xCD\xCD\xCD\xCD";
  return row;
}

std::string MacroTest::StatusText() const {
  return StatusLine == nullptr ? std::string() : std::string(StatusLine);
}

std::string MacroTest::NameOf(int16_t key) {
  unsigned char name[50] = {};
  KbdMapKey(key, name);
  return reinterpret_cast<const char*>(name);
}

void MacroTest::Define(int16_t key, std::vector<int16_t> keys, int16_t style) {
  Define(NameOf(key), std::move(keys), style);
}

void MacroTest::Define(const std::string& name, std::vector<int16_t> keys, int16_t style) {
  std::string copy = name;
  KbdPreRecord(Text(copy), style, keys.data(), static_cast<int16_t>(keys.size()));
}

std::vector<std::string> MacroTest::Names() {
  STRINGLIST list = nullptr;
  KbdGetNames(&list);
  std::vector<std::string> names;
  for (sl_List* node = list; node != nullptr; node = node->sl_NextString) {
    if (node->sl_String != nullptr) names.emplace_back(reinterpret_cast<char*>(node->sl_String));
  }
  return names;
}

std::vector<int16_t> MacroTest::KeysOf(const std::string& name) {
  const KeyRecord* r = kbd::FindRecord(reinterpret_cast<const unsigned char*>(name.c_str()));
  if (r == nullptr || r->KrKeys == nullptr) return {};
  return std::vector<int16_t>(r->KrKeys, r->KrKeys + r->KrKeyCount);
}

bool MacroTest::Exists(const std::string& name) {
  return kbd::FindRecord(reinterpret_cast<const unsigned char*>(name.c_str())) != nullptr;
}
