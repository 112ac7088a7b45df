// UTILTEST.EXE in DOSBox, its lines compared with what dospc gives on the same empty drives.
//
// DOSBox is not DOS in two places, so those lines are checked against what DOSBox does:
// - its mounted host folders have no hidden or system files: a file created with those
//   attributes is an ordinary one, so EachFile and EraseFile see it;
// - its country support answers only the current country (always the United States), cannot
//   set a country and does not switch code pages.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dosbox.h"
#include "utiltest_run.h"

namespace {

namespace fs = std::filesystem;

struct Difference {
  const char* key;
  const char* dosbox;  // what DOSBox gives; null: not compared (see below)
};

constexpr Difference kDifferences[] = {
    {"EACHFILE_BAK",
     "4 calls 4 C:\\WORK\\A.BAK C:\\WORK\\B.BAK C:\\WORK\\HIDDEN.BAK "
     "C:\\WORK\\SYSTEM.BAK"},
    {"ERASEFILE_HIDDEN_LEFT", "0 "},
    {"ERASEFILE_SYSTEM_LEFT", "0 "},
    {"COUNTRY_US", "0"},
    {"COUNTRY_UK", "0"},
    {"COUNTRY_DE", "0"},
    {"COUNTRY_FR", "0"},
    {"COUNTRY_NL", "0"},
    {"COUNTRY_FI", "0"},
    {"SETCOUNTRY_DE", "0"},
    {"COUNTRY_CURRENT_AFTER_SET", "1 0|$|,|.|-|:|0|2|0|,"},
    {"COUNTRY_CURRENT_AFTER_UNKNOWN", "1 0|$|,|.|-|:|0|2|0|,"},
    {"SETCOUNTRY_US", "0"},
    // DOSBox leaves the carry flag of 6602h as the caller had it: whatever it says is no answer.
    {"SETCODEPAGE_850", nullptr},
    {"SETCODEPAGE_437", nullptr},
    {"CODEPAGE_AFTER_SET", "1 437 437"},
};

TEST(UtilTestInDosBox, SameResultsAsDospcWhereDosBoxIsDos) {
  if (!dosbox::Available()) GTEST_SKIP() << "DOSBox is not installed";
  utiltest::Drives inDospc;
  std::string log;
  ASSERT_EQ(utiltest::RunInDospc(inDospc, &log), 0) << log;
  utiltest::Results expected = inDospc.Read();
  ASSERT_EQ(expected["END"], "1") << expected.text;

  utiltest::Drives inDosBox;
  dosbox::Scenario s;
  s.mounts = {{'C', inDosBox.c()}, {'D', inDosBox.d()}};
  s.setup = {"C:"};
  s.command = "C:\\UTILTEST.EXE";
  dosbox::Result r = dosbox::Run(s);
  ASSERT_TRUE(r.finished) << r.log;
  EXPECT_EQ(r.exitCode, 0) << r.log;
  utiltest::Results got = inDosBox.Read();
  ASSERT_EQ(got["END"], "1") << got.text;

  std::map<std::string, const char*> differences;
  for (const Difference& d : kDifferences) differences[d.key] = d.dosbox;
  EXPECT_EQ(got.keys, expected.keys);
  for (const std::string& key : expected.keys) {
    auto different = differences.find(key);
    if (different == differences.end()) {
      EXPECT_EQ(got[key], expected[key]) << key;
    } else if (different->second != nullptr) {
      EXPECT_EQ(got[key], different->second) << key;
      EXPECT_NE(got[key], expected[key]) << key << ": DOSBox now agrees with DOS";
    }
  }
}

}  // namespace
