// The page's program: waits for the page to choose a run, makes its drives afresh in the
// browser's memory from the kit packed with the page (/kit), and runs it in dospc with the page's
// front-end; then tells the page how the run ended and waits for the next choice.
#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/web/page_front_end.h"

namespace {

namespace fs = std::filesystem;

// The page's side, in page.js (Module.page).
// A mouse event fills `mouse` with what it did (0 move, 1 press, 2 release, 3 wheel), the button
// (0 left, 1 right, 2 middle), the row, the column and the wheel's steps.
EM_JS(int, page_next_event, (char* code, int codeSize, char* key, int keySize, int* mouse), {
  var e = Module.page.events.shift();
  if (!e) return 0;
  stringToUTF8(e.code || "", code, codeSize);
  stringToUTF8(e.key || "", key, keySize);
  if (e.kind == 5) {
    HEAP32.set([ e.action, e.button, e.row, e.column, e.wheel || 0 ], mouse >> 2);
  }
  return e.kind | (e.shift ? 16 : 0) | (e.ctrl ? 32 : 0) | (e.alt ? 64 : 0);
});
EM_JS(void, page_show, (const unsigned char* rgb, int width, int height),
      { Module.page.show(HEAPU8.subarray(rgb, rgb + width * height * 3), width, height); });
EM_JS(void, page_status, (const char* diskettes, int waiting),
      { Module.page.status(UTF8ToString(diskettes), waiting != 0); });
EM_JS(int, page_take_choice, (), {
  var c = Module.page.choice;
  Module.page.choice = -1;
  return c;
});
EM_JS(void, page_finished, (int status, const char* message),
      { Module.page.finished(status, UTF8ToString(message)); });

class BrowserLink : public pc::PageLink {
 public:
  Event NextEvent() override {
    char code[64];
    char key[64];
    int mouse[5] = {0, 0, 0, 0, 0};
    int got = page_next_event(code, sizeof code, key, sizeof key, mouse);
    Event e;
    switch (got & 15) {
      case 5:
        e.kind = Event::Kind::kMouse;
        e.mouse.kind = pc::MouseReport::Kind(std::clamp(mouse[0], 0, 3));
        e.mouse.button = pc::MouseButton(std::clamp(mouse[1], 0, 2));
        e.mouse.row = mouse[2];
        e.mouse.column = mouse[3];
        e.mouse.wheel = mouse[4];
        return e;
      case 1:
        e.kind = Event::Kind::kKey;
        break;
      case 2:
        e.kind = Event::Kind::kCtrlBreak;
        break;
      case 3:
        e.kind = Event::Kind::kNextDiskette;
        break;
      case 4:
        e.kind = Event::Kind::kStop;
        break;
      default:
        return e;
    }
    e.code = code;
    e.key = key;
    e.shift = got & 16;
    e.ctrl = got & 32;
    e.alt = got & 64;
    return e;
  }
  void Show(const pc::Image& screen) override {
    page_show(screen.rgb.data(), screen.width, screen.height);
  }
  void Status(const std::string& diskettes, bool waiting) override {
    page_status(diskettes.c_str(), waiting ? 1 : 0);
  }
  void Sleep(int milliseconds) override { emscripten_sleep(unsigned(milliseconds)); }
  uint64_t Milliseconds() override { return uint64_t(emscripten_get_now()); }
};

// The sample folder's files all carry one date, the same in every run and in the tests.
constexpr std::time_t kSampleTime = 1798020000;  // 23 December 2026, 10:00 UTC

void Fresh(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
}

void Date(const fs::path& folder) {
  std::error_code ec;
  const auto time = fs::file_time_type::clock::from_time_t(kSampleTime);
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->is_regular_file(ec)) fs::last_write_time(it->path(), time, ec);
  }
}

// The runs of the chooser: 0 the Novell installation, 1 the NetBIOS one, 2 FILER.
pc::RunOptions Prepare(int choice) {
  std::error_code ec;
  fs::remove_all("/run", ec);
  pc::RunOptions options;
  if (choice == 2) {
    Fresh("/kit/sample", "/run/c");
    Date("/run/c");
    fs::copy_file("/kit/dos/FILER.EXE", "/run/c/FILER.EXE", ec);
    fs::copy_file("/kit/dos/FILER.TXL", "/run/c/FILER.TXL", ec);
    fs::create_directories("/run/a", ec);
    options.drives = {{'C', {"/run/c"}}, {'A', {"/run/a"}}};
    options.cwd = "C:\\WORK";
    options.program = "C:\\FILER.EXE";
    return options;
  }
  const std::vector<std::string> order =
      choice == 1
          ? std::vector<std::string>{"1-install", "4-star-netbios", "5-port-netbios", "6-host",
                                     "7-expert"}
          : std::vector<std::string>{"1-install", "2-star-ipx", "3-port-ipx", "6-host", "7-expert"};
  Fresh("/kit/diskettes", "/run/diskettes");
  fs::copy_file("/kit/dos/INSTALL.COM", "/run/diskettes/1-install/INSTALL.COM", ec);
  fs::create_directories("/run/c", ec);
  pc::DriveConfig a{'A', {}};
  for (const auto& d : order) a.folders.push_back("/run/diskettes/" + d);
  options.drives = {a, {'C', {"/run/c"}}};
  options.program = "A:\\INSTALL.COM";
  options.args = {"C:\\TORVANE"};
  return options;
}

}  // namespace

int main() {
  std::string why;
  auto font = pc::ConsoleFont::Load("/kit/font.psf", &why);
  if (!font) {
    page_finished(pc::kStatusFailure, ("dospc: " + why).c_str());
    return 1;
  }
  BrowserLink link;
  for (;;) {
    int choice = page_take_choice();
    if (choice < 0) {
      emscripten_sleep(50);
      continue;
    }
    pc::RunOptions options = Prepare(choice);
    pc::PageFrontEnd frontEnd(link, *font);
    pc::RunResult result = pc::Run(options, &frontEnd);
    page_finished(result.status, result.error.c_str());
  }
}
