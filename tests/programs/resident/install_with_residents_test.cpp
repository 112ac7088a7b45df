// A whole Novell installation with INT7FSTU and FASTVIDE resident ends in the same state as one
// without them: under the stub the installer draws through INT 10h, and fastvideo serves those
// calls in the text buffer. Runs through the virtual PC's run API, as dospc would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install_run.h"

namespace install_test {
namespace {

// What an installation leaves: the files on C:, the screens, the commands and the status.
struct End {
  Result result;
  std::vector<std::string> files;  // with their sizes
};

End Install(const std::vector<std::string>& residents) {
  Workspace ws;
  InstallRun run;
  run.keys = kNovellKeys;
  run.residents = residents;
  End end;
  end.result = ws.Start(run);
  end.files = FilesAndSizesUnder(ws.CDrive());
  return end;
}

void ExpectSameEnd(const End& plain, const End& with) {
  EXPECT_EQ(with.result.status, plain.result.status) << with.result.dospcError;
  EXPECT_EQ(with.result.commands, plain.result.commands);
  EXPECT_EQ(with.result.errors, plain.result.errors);
  EXPECT_EQ(with.result.screen, plain.result.screen);
  EXPECT_EQ(with.result.snapshots, plain.result.snapshots) << "the screen at each key wait";
  EXPECT_EQ(with.files, plain.files);
}

TEST(InstallWithResidents, NovellInstallationEndsTheSameWithBothResident) {
  const End plain = Install({});
  ASSERT_EQ(plain.result.status, 0) << plain.result.dospcError;
  ASSERT_FALSE(plain.files.empty());
  ASSERT_FALSE(plain.result.snapshots.empty());
  const End with = Install({"INT7FSTU.EXE", "FASTVIDE.COM"});
  ExpectSameEnd(plain, with);
  // Both were there all along.
  EXPECT_NE(with.result.vectors.at(0x10), plain.result.vectors.at(0x10));
  EXPECT_EQ(with.result.vectors.at(0x7F) & 0xFFFF, 0x001Eu);
}

TEST(InstallWithResidents, NovellInstallationEndsTheSameUnderTheStubAlone) {
  ExpectSameEnd(Install({}), Install({"INT7FSTU.EXE"}));
}

TEST(InstallWithResidents, NovellInstallationEndsTheSameWithFastvideoAlone) {
  ExpectSameEnd(Install({}), Install({"FASTVIDE.COM"}));
}

}  // namespace
}  // namespace install_test
