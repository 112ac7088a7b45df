// UTILTEST.EXE in dospc: every result line of the DOS build against what DOS gives.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "utiltest_run.h"

namespace utiltest {
namespace {

struct Expected {
  const char* key;
  const char* value;
};

// Lines whose whole value is known.
constexpr Expected kExact[] = {
    {"GETDIR_ROOT", "C:\\"},
    {"CHDIR_SUB", "0"},
    {"GETDIR_SUB", "C:\\TRV\\SUB"},
    {"CHDIR_MISSING", "-1"},
    {"GETDIR_AFTER_MISSING", "C:\\TRV\\SUB"},
    {"CHDIR_OTHER_DRIVE", "0"},
    {"GETDIR_AFTER_OTHER_DRIVE", "C:\\TRV\\SUB"},
    {"HOME_NO_DRIVE", "C:\\TRV\\SUB"},
    {"HOME_SAME_DRIVE", "C:\\TRV\\SUB"},
    {"HOME_OTHER", "D:\\DATA"},
    {"HOME_LOWER", "D:\\DATA"},
    {"HOME_UNKNOWN", ""},
    {"GETDIR_AFTER_HOME", "C:\\TRV\\SUB"},
    {"HOME_OTHER_AGAIN", "D:\\DATA"},
    {"WHEREIS_IN_PLACE", "1 C:\\TRV\\SUB\\"},
    {"WHEREIS_PARENT", "1 C:\\TRV\\"},
    {"WHEREIS_LOWER", "1 C:\\TRV\\SUB\\"},
    {"WHEREIS_PATH", "1 C:\\BIN\\"},
    {"WHEREIS_PATH_DIRECTORY", "1 C:\\BIN\\"},
    {"WHEREIS_DIRECTORY", "1 C:\\TRV\\"},
    {"WHEREIS_ROOT_FILE", "1 C:\\"},
    {"WHEREIS_WILDCARD", "0 "},
    {"WHEREIS_QUESTION", "0 "},
    {"WHEREIS_NO_NAME", "0 "},
    {"WHEREIS_MISSING", "0 "},
    {"WHEREIS_ABSOLUTE_NOT_ON_PATH", "0 "},
    {"WHEREIS_HIDDEN", "1 C:\\WORK\\"},
    {"WHEREIS_SYSTEM", "1 C:\\WORK\\"},
    {"OPENPATH_FOUND_R", "open tool"},
    {"OPENPATH_NEW_W", "0"},
    {"OPENPATH_NEW_W_WHERE", "1 C:\\BIN\\"},
    {"OPENPATH_NEW_R", "null"},
    {"OPENPATH_W_NOWHERE", "0"},
    {"OPENPATH_W_NOWHERE_WHERE", "1 C:\\TRV\\SUB\\"},
    {"ERASEPATH", "0 "},
    {"OPENFILE_EMPTY", "null"},
    {"OPENFILE", "open here"},
    {"OPENFILE_MISSING", "null"},
    {"CLOSEFILE_NULL", "-1"},
    {"RENFILE", "0"},
    {"RENFILE_MISSING", "-1"},
    {"RENFILE_EXISTS", "-1"},
    {"RENFILE_OTHER_DRIVE", "-1"},
    {"RENFILE_NO_DIRECTORY", "-1"},
    {"RENFILE_MOVE", "0"},
    {"RENFILE_LEFT", "1 calls 1 C:\\REN\\TAKEN.TXT"},
    {"RENFILE_MOVED", "2 calls 2 C:\\TRV\\HERE.TXT C:\\TRV\\MOVED.TXT"},
    {"EACHFILE_BAK", "2 calls 2 C:\\WORK\\A.BAK C:\\WORK\\B.BAK"},
    {"EACHFILE_NONE", "0 calls 0"},
    {"EACHFILE_RELATIVE", "1 calls 1 IN.TXT"},
    {"EACHFILE_DIRECTORIES", "1 calls 1 C:\\BIN\\TOOL.EXE"},
    {"EACHFILE_OWN_AREA", "1 calls 1 C:\\WORK\\KEEP.TXT"},
    {"EACHFILE_AREA_KEPT", "1"},
    {"ERASEFILE_NAME", "C:\\WORK\\*.BAK"},
    {"ERASEFILE_LEFT", "1 calls 1 C:\\WORK\\KEEP.TXT"},
    {"ERASEFILE_HIDDEN_LEFT", "1 C:\\WORK\\"},
    {"ERASEFILE_SYSTEM_LEFT", "1 C:\\WORK\\"},
    {"COUNTRY_UNKNOWN", "0"},
    {"COUNTRY_UNKNOWN_LARGE", "0"},
    {"SETCOUNTRY_DE", "1"},
    {"SETCOUNTRY_UNKNOWN", "0"},
    {"SETCOUNTRY_US", "1"},
    {"CODEPAGE", "1 437 437"},
    {"SETCODEPAGE_850", "1"},
    {"CODEPAGE_AFTER_SET", "1 850 437"},
    {"SETCODEPAGE_437", "1"},
    {"CODEPAGE_AFTER_RESET", "1 437 437"},
    {"EXTINFO_1", "1 1 1 437 written 32"},
    {"EXTINFO_2", "1 2 address written 5"},
    {"EXTINFO_4", "1 4 address written 5"},
    {"EXTINFO_6", "1 6 address written 5"},
    {"EXTINFO_3", "0 written 0"},
    {"EXTINFO_7", "0 written 0"},
    {"END", "1"},
};

// Country lines: success, date order, currency, thousands and decimal separators; the rest of
// the block is checked by the unit tests.
constexpr Expected kCountryStarts[] = {
    {"COUNTRY_CURRENT", "1 0|$|,|.|"},
    {"COUNTRY_US", "1 0|$|,|.|"},
    {"COUNTRY_UK", "1 1|<9C>|,|.|"},
    {"COUNTRY_DE", "1 1|DM|.|,|"},
    {"COUNTRY_FR", "1 1|F| |,|"},
    {"COUNTRY_NL", "1 1|f|.|,|"},
    {"COUNTRY_FI", "1 1|mk| |,|"},
    {"COUNTRY_CURRENT_AFTER_SET", "1 1|DM|.|,|"},
    {"COUNTRY_CURRENT_AFTER_UNKNOWN", "1 1|DM|.|,|"},
};

TEST(UtilTestInDospc, EveryResultAsDosGivesIt) {
  Drives drives;
  std::string log;
  ASSERT_EQ(RunInDospc(drives, &log), 0) << log;
  Results results = drives.Read();
  for (const Expected& e : kExact) EXPECT_EQ(results[e.key], e.value) << e.key;
  for (const Expected& e : kCountryStarts) {
    EXPECT_EQ(results[e.key].rfind(e.value, 0), 0u) << e.key << ": " << results[e.key];
  }
  EXPECT_EQ(results.keys.size(), std::size(kExact) + std::size(kCountryStarts)) << results.text;
}

TEST(UtilTestInDospc, HiddenAndSystemFilesStayBehindOnTheHost) {
  Drives drives;
  std::string log;
  ASSERT_EQ(RunInDospc(drives, &log), 0) << log;
  EXPECT_FALSE(fs::exists(drives.c() / "WORK" / "A.BAK"));
  EXPECT_TRUE(fs::exists(drives.c() / "WORK" / "HIDDEN.BAK"));
  EXPECT_TRUE(fs::exists(drives.c() / "WORK" / "SYSTEM.BAK"));
  EXPECT_TRUE(fs::exists(drives.c() / "TRV" / "MOVED.TXT"));
  EXPECT_TRUE(fs::exists(drives.d() / "DATA"));
}

}  // namespace
}  // namespace utiltest
