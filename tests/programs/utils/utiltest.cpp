// UTILTEST: runs the file, directory and country operations of the library on drives C: and D:
// and writes one line per result, KEY=VALUE, to C:\RESULTS.TXT. It builds its own folders first,
// so dospc and DOSBox start from the same empty drives and their lines can be compared.
#include "layouts/flags.h"
#include "lib/tui.h"
#include "platform/seam.h"
#include "runtime/runtime.h"
#include "tests/support/test_text.h"

namespace {

using test_text::U;

rt::Stream* results;

void Put(const char* text) {
  rt::PutS(text, results);
}

void PutNumber(int32_t value) {
  test_text::PutNumber(value, results);
}

void PutHex(uint8_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  char text[3] = {kDigits[value >> 4], kDigits[value & 15], '\0'};
  Put(text);
}

// Text as it stands, with bytes outside 32 to 126 as <XX>.
void PutText(const char* text, size_t most) {
  for (size_t i = 0; i < most && text[i] != '\0'; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 32 && c <= 126) {
      char one[2] = {static_cast<char>(c), '\0'};
      Put(one);
    } else {
      Put("<");
      PutHex(c);
      Put(">");
    }
  }
}

void Key(const char* key) {
  Put(key);
  Put("=");
}
void End() {
  Put("\r\n");
}

void LineText(const char* key, const char* value) {
  Key(key);
  PutText(value, 200);
  End();
}
void LineNumber(const char* key, int32_t value) {
  Key(key);
  PutNumber(value);
  End();
}

// ---- DOS calls the program needs for its own set-up and checks.

bool Dos(platform::Registers& regs) {
  return (platform::Interrupt(0x21, regs) & layout::flags::kCarry) == 0;
}

void MakeDirectory(const char* name) {
  platform::NearBuffer path(name, static_cast<uint16_t>(strlen(name) + 1));
  platform::Registers regs{};
  regs.ax = 0x3900;
  regs.ds = path.segment();
  regs.dx = path.offset();
  Dos(regs);
}

// Creates a file holding `text` with the attributes `attributes` (function 3Ch).
void MakeFile(const char* name, const char* text, uint16_t attributes) {
  platform::Registers regs{};
  {
    platform::NearBuffer path(name, static_cast<uint16_t>(strlen(name) + 1));
    regs.ax = 0x3C00;
    regs.cx = attributes;
    regs.ds = path.segment();
    regs.dx = path.offset();
    if (!Dos(regs)) return;
  }
  uint16_t handle = regs.ax;
  platform::NearBuffer data(text, static_cast<uint16_t>(strlen(text)));
  regs = {};
  regs.ax = 0x4000;
  regs.bx = handle;
  regs.cx = static_cast<uint16_t>(strlen(text));
  regs.ds = data.segment();
  regs.dx = data.offset();
  Dos(regs);
  regs = {};
  regs.ax = 0x3E00;
  regs.bx = handle;
  Dos(regs);
}

struct DiskArea {
  uint16_t segment, offset;
};
DiskArea GetDiskArea() {
  platform::Registers regs{};
  regs.ax = 0x2F00;
  Dos(regs);
  return {regs.es, regs.bx};
}

// ---- Collecting what EachFile hands over, sorted, since directory order is the drive's own.

constexpr int kMostNames = 16;
char names[kMostNames][100];
int nameCount;

int16_t Collect(unsigned char* name) {
  if (nameCount < kMostNames) {
    strncpy(names[nameCount], reinterpret_cast<char*>(name), sizeof names[0] - 1);
    names[nameCount][sizeof names[0] - 1] = '\0';
    ++nameCount;
  }
  return 0;
}

void LineEach(const char* key, const char* pattern) {
  nameCount = 0;
  char text[80];
  strcpy(text, pattern);
  int16_t count = EachFile(U(text), Collect);
  for (int i = 1; i < nameCount; ++i) {
    for (int j = i; j > 0 && strcmp(names[j - 1], names[j]) > 0; --j) {
      char swap[100];
      strcpy(swap, names[j]);
      strcpy(names[j], names[j - 1]);
      strcpy(names[j - 1], swap);
    }
  }
  Key(key);
  PutNumber(count);
  Put(" calls ");
  PutNumber(nameCount);
  for (int i = 0; i < nameCount; ++i) {
    Put(" ");
    PutText(names[i], 100);
  }
  End();
}

// ---- The operations.

void Directories() {
  unsigned char dir[80];
  GetDirectory(dir);
  LineText("GETDIR_ROOT", reinterpret_cast<char*>(dir));
  LineNumber("CHDIR_SUB", ChangeDirectory(U("C:\\TRV\\SUB")));
  GetDirectory(dir);
  LineText("GETDIR_SUB", reinterpret_cast<char*>(dir));
  LineNumber("CHDIR_MISSING", ChangeDirectory(U("C:\\NOSUCH")));
  GetDirectory(dir);
  LineText("GETDIR_AFTER_MISSING", reinterpret_cast<char*>(dir));
  LineNumber("CHDIR_OTHER_DRIVE", ChangeDirectory(U("D:\\DATA")));
  GetDirectory(dir);
  LineText("GETDIR_AFTER_OTHER_DRIVE", reinterpret_cast<char*>(dir));

  struct Case {
    const char* key;
    const char* path;
  };
  static constexpr Case kHomes[] = {
      {"HOME_NO_DRIVE", "HERE.TXT"}, {"HOME_SAME_DRIVE", "C:\\ANY"}, {"HOME_OTHER", "D:X.TXT"},
      {"HOME_LOWER", "d:\\"},        {"HOME_UNKNOWN", "Q:\\"},
  };
  for (const Case& c : kHomes) {
    unsigned char home[80];
    GetDrivesHomeDirectory(U(c.path), home);
    LineText(c.key, reinterpret_cast<char*>(home));
  }
  GetDirectory(dir);
  LineText("GETDIR_AFTER_HOME", reinterpret_cast<char*>(dir));
  unsigned char home[80];
  GetDrivesHomeDirectory(U("D:"), home);
  LineText("HOME_OTHER_AGAIN", reinterpret_cast<char*>(home));
}

void Searching() {
  struct Case {
    const char* key;
    const char* name;
  };
  static constexpr Case kCases[] = {
      {"WHEREIS_IN_PLACE", "IN.TXT"},
      {"WHEREIS_PARENT", "..\\HERE.TXT"},
      {"WHEREIS_LOWER", "in.txt"},
      {"WHEREIS_PATH", "TOOL.EXE"},
      {"WHEREIS_PATH_DIRECTORY", "TOOLS"},
      {"WHEREIS_DIRECTORY", "C:\\TRV\\SUB"},
      {"WHEREIS_ROOT_FILE", "C:\\ROOT.TXT"},
      {"WHEREIS_WILDCARD", "TOOL.*"},
      {"WHEREIS_QUESTION", "TOO?.EXE"},
      {"WHEREIS_NO_NAME", "C:\\TRV\\"},
      {"WHEREIS_MISSING", "MISSING.TXT"},
      {"WHEREIS_ABSOLUTE_NOT_ON_PATH", "\\TOOL.EXE"},
      {"WHEREIS_HIDDEN", "C:\\WORK\\HIDDEN.BAK"},
      {"WHEREIS_SYSTEM", "C:\\WORK\\SYSTEM.BAK"},
  };
  for (const Case& c : kCases) {
    unsigned char dir[81];
    BOOLEAN found = WhereIs(U(c.name), dir);
    Key(c.key);
    PutNumber(found);
    Put(" ");
    PutText(reinterpret_cast<char*>(dir), 81);
    End();
  }
}

void LineStream(const char* key, rt::Stream* stream) {
  Key(key);
  if (stream == nullptr) {
    Put("null");
  } else {
    char text[40];
    size_t got = rt::Read(text, 1, sizeof text - 1, stream);
    text[got] = '\0';
    Put("open ");
    PutText(text, sizeof text);
    CloseFile(stream);
  }
  End();
}

void LineWhere(const char* key, const char* name) {
  unsigned char dir[81];
  BOOLEAN found = WhereIs(U(name), dir);
  Key(key);
  PutNumber(found);
  Put(" ");
  PutText(reinterpret_cast<char*>(dir), 81);
  End();
}

void Opening() {
  LineStream("OPENPATH_FOUND_R", OpenPath(U("NOTHING"), U("TOOL.EXE"), U("rb")));
  rt::Stream* made = OpenPath(U("TOOL.EXE"), U("NEW.CFG"), U("w"));
  if (made != nullptr) rt::PutS("new", made);
  LineNumber("OPENPATH_NEW_W", CloseFile(made));
  LineWhere("OPENPATH_NEW_W_WHERE", "C:\\BIN\\NEW.CFG");
  LineStream("OPENPATH_NEW_R", OpenPath(U("TOOL.EXE"), U("NONE.CFG"), U("r")));
  rt::Stream* fresh = OpenPath(U("NOTHERE.XYZ"), U("FRESH.CFG"), U("w"));
  LineNumber("OPENPATH_W_NOWHERE", CloseFile(fresh));
  LineWhere("OPENPATH_W_NOWHERE_WHERE", "C:\\TRV\\SUB\\FRESH.CFG");
  ErasePath(U("NEW.CFG"));
  LineWhere("ERASEPATH", "C:\\BIN\\NEW.CFG");
  ErasePath(U("NOWHERE.CFG"));
  LineStream("OPENFILE_EMPTY", OpenFile(U(""), U("r")));
  LineStream("OPENFILE", OpenFile(U("C:\\TRV\\HERE.TXT"), U("r")));
  LineStream("OPENFILE_MISSING", OpenFile(U("C:\\TRV\\NONE.TXT"), U("r")));
  LineNumber("CLOSEFILE_NULL", CloseFile(nullptr));
}

void Renaming() {
  LineNumber("RENFILE", RenFile(U("C:\\REN\\OLD.TXT"), U("C:\\REN\\NEW.TXT")));
  LineNumber("RENFILE_MISSING", RenFile(U("C:\\REN\\OLD.TXT"), U("C:\\REN\\OTHER.TXT")));
  LineNumber("RENFILE_EXISTS", RenFile(U("C:\\REN\\NEW.TXT"), U("C:\\REN\\TAKEN.TXT")));
  LineNumber("RENFILE_OTHER_DRIVE", RenFile(U("C:\\REN\\NEW.TXT"), U("D:\\NEW.TXT")));
  LineNumber("RENFILE_NO_DIRECTORY", RenFile(U("C:\\REN\\NEW.TXT"), U("C:\\NOSUCH\\NEW.TXT")));
  LineNumber("RENFILE_MOVE", RenFile(U("C:\\REN\\NEW.TXT"), U("C:\\TRV\\MOVED.TXT")));
  LineEach("RENFILE_LEFT", "C:\\REN\\*.*");
  LineEach("RENFILE_MOVED", "C:\\TRV\\*.TXT");
}

void Walking() {
  LineEach("EACHFILE_BAK", "C:\\WORK\\*.BAK");
  LineEach("EACHFILE_NONE", "C:\\WORK\\*.ZZZ");
  LineEach("EACHFILE_RELATIVE", "*.TXT");
  LineEach("EACHFILE_DIRECTORIES", "C:\\BIN\\*.*");

  // The disk transfer area EachFile found is the one it leaves.
  uint8_t area[128] = {};
  platform::NearBuffer own(area, sizeof area, false);
  platform::Registers regs{};
  regs.ax = 0x1A00;
  regs.ds = own.segment();
  regs.dx = own.offset();
  Dos(regs);
  LineEach("EACHFILE_OWN_AREA", "C:\\WORK\\*.TXT");
  DiskArea after = GetDiskArea();
  LineNumber("EACHFILE_AREA_KEPT", after.segment == own.segment() && after.offset == own.offset());

  char pattern[] = "c:\\work\\*.bak";
  EraseFile(U(pattern));
  LineText("ERASEFILE_NAME", pattern);
  LineEach("ERASEFILE_LEFT", "C:\\WORK\\*.*");
  LineWhere("ERASEFILE_HIDDEN_LEFT", "C:\\WORK\\HIDDEN.BAK");
  LineWhere("ERASEFILE_SYSTEM_LEFT", "C:\\WORK\\SYSTEM.BAK");
}

void PutCountry(const _COUNTRY_BUFFER& info) {
  PutNumber(info.countryDate);
  Put("|");
  PutText(info.countryCurrency, sizeof info.countryCurrency);
  Put("|");
  PutText(info.countryThousands, sizeof info.countryThousands);
  Put("|");
  PutText(info.countryDecimal, sizeof info.countryDecimal);
  Put("|");
  PutText(info.countryDateSeparator, sizeof info.countryDateSeparator);
  Put("|");
  PutText(info.countryTimeSeparator, sizeof info.countryTimeSeparator);
  Put("|");
  PutNumber(info.countryCurrencyCode);
  Put("|");
  PutNumber(info.countryCurrencyPlaces);
  Put("|");
  PutNumber(info.countryTimeFormat & 1);
  Put("|");
  PutText(info.countryDataSeparator, sizeof info.countryDataSeparator);
}

void LineCountry(const char* key, int16_t code) {
  _COUNTRY_BUFFER info = {};
  BOOLEAN ok = FALSE;
  GetCountryData(&code, &info, &ok);
  Key(key);
  PutNumber(ok);
  if (ok) {
    Put(" ");
    PutCountry(info);
  }
  End();
}

void LineCodePage(const char* key) {
  int16_t active = -1;
  int16_t system = -1;
  BOOLEAN ok = FALSE;
  GetCodePage(&active, &system, &ok);
  Key(key);
  PutNumber(ok);
  if (ok) {
    Put(" ");
    PutNumber(active);
    Put(" ");
    PutNumber(system);
  }
  End();
}

void Countries() {
  LineCountry("COUNTRY_CURRENT", 0);
  struct Case {
    const char* key;
    int16_t code;
  };
  static constexpr Case kCountries[] = {
      {"COUNTRY_US", 1},   {"COUNTRY_UK", 44},
      {"COUNTRY_DE", 49},  {"COUNTRY_FR", 33},
      {"COUNTRY_NL", 31},  {"COUNTRY_UNKNOWN", 123},
      {"COUNTRY_FI", 358}, {"COUNTRY_UNKNOWN_LARGE", 999},
  };
  for (const Case& c : kCountries) LineCountry(c.key, c.code);

  BOOLEAN ok = FALSE;
  int16_t code = 49;
  SetCountryData(&code, &ok);
  LineNumber("SETCOUNTRY_DE", ok);
  LineCountry("COUNTRY_CURRENT_AFTER_SET", 0);
  code = 123;
  SetCountryData(&code, &ok);
  LineNumber("SETCOUNTRY_UNKNOWN", ok);
  LineCountry("COUNTRY_CURRENT_AFTER_UNKNOWN", 0);
  code = 1;
  SetCountryData(&code, &ok);
  LineNumber("SETCOUNTRY_US", ok);

  LineCodePage("CODEPAGE");
  SetCodePage(850, &ok);
  LineNumber("SETCODEPAGE_850", ok);
  LineCodePage("CODEPAGE_AFTER_SET");
  SetCodePage(437, &ok);
  LineNumber("SETCODEPAGE_437", ok);
  LineCodePage("CODEPAGE_AFTER_RESET");

  struct Info {
    const char* key;
    int16_t info;
  };
  static constexpr Info kInfos[] = {
      {"EXTINFO_1", 1}, {"EXTINFO_2", 2}, {"EXTINFO_4", 4},
      {"EXTINFO_6", 6}, {"EXTINFO_3", 3}, {"EXTINFO_7", 7},
  };
  for (const Info& c : kInfos) {
    uint8_t record[40];
    memset(record, 0xEE, sizeof record);
    GetExtendedCountryInfo(-1, -1, c.info, record, &ok);
    Key(c.key);
    PutNumber(ok);
    if (ok) {
      // The record number, then: for 1 the country and code page words, for the others whether
      // the far address is set; and how far DOS wrote.
      Put(" ");
      PutNumber(record[0]);
      if (c.info == 1) {
        Put(" ");
        PutNumber(record[3] | record[4] << 8);
        Put(" ");
        PutNumber(record[5] | record[6] << 8);
      } else {
        Put(record[1] | record[2] | record[3] | record[4] ? " address" : " none");
      }
    }
    int untouched = static_cast<int>(sizeof record);
    while (untouched > 0 && record[untouched - 1] == 0xEE) --untouched;
    Put(" written ");
    PutNumber(untouched);
    End();
  }
}

void SetUp() {
  static constexpr const char* kDirectories[] = {
      "C:\\TRV", "C:\\TRV\\SUB", "C:\\BIN", "C:\\BIN\\TOOLS", "C:\\WORK", "C:\\REN", "D:\\DATA",
  };
  for (const char* name : kDirectories) MakeDirectory(name);
  MakeFile("C:\\ROOT.TXT", "root", 0);
  MakeFile("C:\\TRV\\HERE.TXT", "here", 0);
  MakeFile("C:\\TRV\\SUB\\IN.TXT", "in", 0);
  MakeFile("C:\\BIN\\TOOL.EXE", "tool", 0);
  MakeFile("C:\\WORK\\A.BAK", "a", 0);
  MakeFile("C:\\WORK\\B.BAK", "b", 0);
  MakeFile("C:\\WORK\\KEEP.TXT", "keep", 0);
  MakeFile("C:\\WORK\\HIDDEN.BAK", "hidden", 0x02);
  MakeFile("C:\\WORK\\SYSTEM.BAK", "system", 0x04);
  MakeFile("C:\\REN\\OLD.TXT", "old", 0);
  MakeFile("C:\\REN\\TAKEN.TXT", "taken", 0);
  static char path[] = "PATH=C:\\NOPE;;C:\\BIN";
  rt::PutEnv(path);
}

}  // namespace

int main(int, char**) {
  results = rt::Open("C:\\RESULTS.TXT", "wb");
  if (results == nullptr) return 2;
  SetUp();
  ChangeDirectory(U("C:\\"));
  Directories();
  Searching();
  Opening();
  Renaming();
  Walking();
  Countries();
  Put("END=1\r\n");
  rt::Close(results);
  return 0;
}
