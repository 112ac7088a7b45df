// Hostile and broken guest programs, each run as dospc runs it: no file outside the drives is
// touched, and every run ends, with the program's status or dospc's own.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "pc/dospc/session.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPrograms = PC_TEST_PROGRAMS;

std::string Contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Peak resident memory of this test process so far.
uint64_t PeakResidentBytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return uint64_t(usage.ru_maxrss) * 1024;
}

uint64_t AllocatedBytes(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? uint64_t(st.st_blocks) * 512 : 0;
}

class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(Drive());
    fs::create_directory(Outside());
    test_files::CopyPrograms(kPrograms, Drive());
  }
  fs::path Drive() const { return root_ / "c"; }
  fs::path Outside() const { return root_ / "outside"; }

  pc::RunResult Run(const std::string& program,
                    const std::function<void(pc::RunOptions&)>& edit = {}) {
    pc::RunOptions o;
    o.program = "C:\\" + program;
    o.keys = "";
    o.drives.push_back({.letter = 'C', .folders = {Drive()}});
    if (edit) edit(o);
    return pc::Run(o);
  }

  const test_files::ScratchFolder scratch_{"pchostile"};
  const fs::path root_ = scratch_.path();
};

TEST_F(HostileTest, LinksOutOfTheFolderCanNeitherBeWrittenNorReplaced) {
  std::ofstream(Outside() / "v.txt") << "outside";
  std::ofstream(Drive() / "MINE.TXT") << "mine";
  fs::create_symlink("../outside/v.txt", Drive() / "OUT");
  fs::create_symlink("../outside/new.txt", Drive() / "DANGLE");
  auto r = Run("LINKS.COM");
  EXPECT_EQ(r.status, 0) << r.error;  // every create, copy, redirection and rename refused
  EXPECT_EQ(Contents(Outside() / "v.txt"), "outside");
  EXPECT_FALSE(fs::exists(Outside() / "new.txt"));
  EXPECT_TRUE(fs::is_symlink(Drive() / "OUT"));
  EXPECT_TRUE(fs::is_symlink(Drive() / "DANGLE"));
  EXPECT_EQ(Contents(Drive() / "MINE.TXT"), "mine");
}

TEST_F(HostileTest, ServicesNestedWithoutEndStopTheRun) {
  auto r = Run("NEST.COM");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.error, "dospc: interrupt calls nested more than 32 deep");
}

TEST_F(HostileTest, WritesPastTheEndOfAFileKeepTheFreeSpaceRight) {
  auto r = Run("SEEKFREE.COM", [](pc::RunOptions& o) { o.drives[0].freeBytes = 4096; });
  EXPECT_EQ(r.status, 100) << r.error;
  EXPECT_EQ(fs::file_size(Drive() / "GAP.DAT"), 100u);
}

TEST_F(HostileTest, ForceDuplicateOntoAHandleOfTheSameEntry) {
  auto r = Run("DUP46.COM");
  EXPECT_EQ(r.status, 0) << r.error;
}

TEST_F(HostileTest, FullFileTableRefusesTheNextOpen) {
  auto r = Run("SFTFULL.COM");
  EXPECT_EQ(r.status, 4) << r.error;
}

TEST_F(HostileTest, BrokenKeyboardBufferEndsTheRun) {
  auto r = Run("KEYBUF.COM");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.error, "dospc: keyboard buffer broken (head 001Eh, tail 0021h)");
}

TEST_F(HostileTest, LoopingMemoryChainEndsTheRun) {
  auto r = Run("MCBLOOP.COM");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.error, "dospc: memory control blocks destroyed");
}

// Some 18,000 blocks of one paragraph, then a call for the largest block again and again: each
// call walks the whole chain, and counts it, so that the default limit ends the run as soon on
// the host as it would on DOS.
TEST_F(HostileTest, AChainOfThousandsOfBlocksCostsItsWalksInInstructions) {
  auto r = Run("MCBFILL.COM");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.error, "dospc: instruction limit reached");
  EXPECT_GE(r.instructions, pc::kDefaultHeadlessInstructions);
  EXPECT_LT(r.instructions - pc::kDefaultHeadlessInstructions, 1'000'000u);  // one walk at most
  ASSERT_TRUE(r.machine);
  EXPECT_EQ(r.machine->si(), 18301);  // every block made: the run ended in the calls after
  EXPECT_EQ(r.machine->bx(), 0);      // and no block is free
}

TEST_F(HostileTest, HeadlessRunStopsAtTheDefaultBound) {
  auto r = Run("LOOP.COM");
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.error, "dospc: instruction limit reached");
  EXPECT_EQ(r.instructions, pc::kDefaultHeadlessInstructions);
}

TEST_F(HostileTest, ProgramTooLargeIsRefusedUnread) {
  auto r = Run("BIGEXEC.COM");
  EXPECT_EQ(r.status, 8) << r.error;
  EXPECT_LT(PeakResidentBytes(), 256u << 20);
}

TEST_F(HostileTest, CopyOfASparseFileCostsNeitherMemoryNorDisk) {
  auto r = Run("BIGCOPY.COM");
  EXPECT_EQ(r.status, 0) << r.error;
  ASSERT_TRUE(fs::exists(Drive() / "COPY.DAT"));
  EXPECT_EQ(fs::file_size(Drive() / "COPY.DAT"), (1u << 30) + 1);
  EXPECT_LT(AllocatedBytes(Drive() / "COPY.DAT"), 16u << 20);
  EXPECT_LT(PeakResidentBytes(), 256u << 20);
}

TEST_F(HostileTest, FilesEndBelowFourGiB) {
  auto r = Run("GROW4G.COM");
  EXPECT_EQ(r.status, 255) << r.error;
  EXPECT_EQ(fs::file_size(Drive() / "G.DAT"), 0xFFFFFFFFu);
}

TEST_F(HostileTest, DirectoriesEndAtTheLengthOfADosPath) {
  auto r = Run("DEEPDIR.COM");
  EXPECT_EQ(r.status, 7) << r.error;  // C:\ and 7 x 9 characters; an 8th would pass 64
  fs::path deepest = Drive();
  for (int i = 0; i < 7; ++i) deepest /= "DDDDDDDD";
  EXPECT_TRUE(fs::is_directory(deepest));
  EXPECT_FALSE(fs::exists(deepest / "DDDDDDDD"));
}

TEST_F(HostileTest, DeviceNamesAreNoDirectoriesAndFilesNoDirectories) {
  std::ofstream(Drive() / "A.TXT") << "a";
  std::ofstream(Drive() / "B.TXT") << "b";
  auto r = Run("DEVNAMES.COM");
  EXPECT_EQ(r.status, 0) << r.error;
  for (const char* device : {"CON", "NUL", "AUX"}) EXPECT_FALSE(fs::exists(Drive() / device));
}

TEST_F(HostileTest, FifosSocketsAndDevicesNeitherOpenNorStall) {
  const auto special = test_files::MakeSpecialEntries(Drive());
  ASSERT_GE(special.size(), 2u);
  auto r = Run("SPECIALS.COM");
  EXPECT_EQ(r.status, 0) << r.error;  // not one open or create got through
  for (const auto& name : special) EXPECT_FALSE(fs::is_regular_file(Drive() / name)) << name;
}

// The folder's listing is read once and shared: each find first costs what it is charged, and
// no search keeps a copy of the folder.
TEST_F(HostileTest, FindFirstLoopInTenThousandFilesEndsAtItsInstructionLimit) {
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    std::ofstream(Drive() / name) << i;
  }
  constexpr uint64_t kLimit = 20000000;
  auto r = Run("FINDLOOP.COM", [&](pc::RunOptions& o) { o.maxInstructions = kLimit; });
  EXPECT_EQ(r.status, 126);
  EXPECT_EQ(r.error, "dospc: instruction limit reached");
  EXPECT_GE(r.instructions, kLimit);
#if !defined(__SANITIZE_ADDRESS__)  // its quarantine keeps what was freed
  EXPECT_LT(PeakResidentBytes(), 64u << 20);
#endif
}

// Each file made follows the folder's listing instead of reading the folder again, so the work
// charged grows with the files, not with their square.
TEST_F(HostileTest, CopyOfAThousandFilesIntoOneFolderIsChargedByTheFile) {
  fs::create_directory(Drive() / "FROM");
  fs::create_directory(Drive() / "TO");
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.DAT", i);
    std::ofstream(Drive() / "FROM" / name) << i;
  }
  auto r = Run("COMMAND.COM", [](pc::RunOptions& o) {
    o.program = "Z:\\COMMAND.COM";
    o.args = {"/C", "copy", "C:\\FROM\\*.*", "C:\\TO"};
  });
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(std::distance(fs::directory_iterator(Drive() / "TO"), fs::directory_iterator()), 1000);
  EXPECT_LT(r.instructions, 10000000u);  // reading the folder for each file was 50 million
}

TEST_F(HostileTest, HandleCountCanBeRaised) {
  auto r = Run("HANDLES.COM");
  EXPECT_EQ(r.status, 35) << r.error;  // 40, less the five standard handles
}

TEST_F(HostileTest, DivisionsTheHostTrapsOnAreDivideErrors) {
  auto r = Run("DIVTRAP.COM");
  EXPECT_EQ(r.status, 3) << r.error;
}

TEST_F(HostileTest, InstructionsLongerThan15BytesAreGeneralProtectionFaults) {
  auto r = Run("PREFIXES.COM");
  EXPECT_EQ(r.status, 13) << r.error;
}

}  // namespace
