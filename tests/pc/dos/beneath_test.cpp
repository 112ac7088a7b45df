// Host access confined to a folder: every shape of symbolic link, and every operation that
// reads, creates or changes an entry, with the folder's neighbour left untouched.
#include "pc/dos/beneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "test_files.h"

namespace fs = std::filesystem;
namespace beneath = pc::beneath;

namespace {

using test_files::ReadFile;

class BeneathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Root() / "sub");
    fs::create_directories(Outside());
    std::ofstream(Root() / "file.txt") << "inside";
    std::ofstream(Root() / "sub" / "deep.txt") << "deep";
    std::ofstream(Outside() / "secret.txt") << "secret";
  }
  fs::path Root() const { return base_ / "root"; }
  fs::path Outside() const { return base_ / "outside"; }
  void Link(const std::string& name, const fs::path& target) {
    fs::create_symlink(target, Root() / name);
  }
  // Reads what `name` leads to through Open; errno value on failure.
  std::string ReadThrough(const std::string& name, int* error = nullptr) {
    int fd = beneath::Open(Root(), Root() / name, O_RDONLY);
    if (fd < 0) {
      if (error) *error = errno;
      return "";
    }
    char buffer[64] = {};
    ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return std::string(buffer, size_t(std::max<ssize_t>(n, 0)));
  }
  bool OutsideUntouched() {
    return ReadFile(Outside() / "secret.txt") == "secret" &&
           std::distance(fs::directory_iterator(Outside()), fs::directory_iterator()) == 1;
  }
  const test_files::ScratchFolder scratch_{"beneath"};
  const fs::path base_ = scratch_.path();
};

TEST_F(BeneathTest, LinksAreFollowedWhileTheyStayInside) {
  struct Case {
    const char* link;
    std::string target;
    const char* path;  // read through the link
    const char* reads;
  };
  const Case cases[] = {
      {"rel.txt", "file.txt", "rel.txt", "inside"},
      {"down.txt", "sub/deep.txt", "down.txt", "deep"},
      {"updown.txt", "sub/../file.txt", "updown.txt", "inside"},
      {"dir", "sub", "dir/deep.txt", "deep"},
      {"abs.txt", (fs::canonical(Root()) / "file.txt").string(), "abs.txt", "inside"},
      {"chain.txt", "rel.txt", "chain.txt", "inside"},
  };
  for (const auto& c : cases) {
    Link(c.link, c.target);
    int error = 0;
    EXPECT_EQ(ReadThrough(c.path, &error), c.reads) << c.link << " errno " << error;
    EXPECT_TRUE(beneath::Stat(Root(), Root() / c.path)) << c.link;
  }
  EXPECT_TRUE(OutsideUntouched());
}

TEST_F(BeneathTest, LinksThatLeadOutOrNowhereAreRefused) {
  std::ofstream(base_ / "besides.txt") << "besides";
  struct Case {
    const char* link;
    std::string target;
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"up.txt", "../outside/secret.txt", "up.txt", EXDEV},
      {"abs.txt", (Outside() / "secret.txt").string(), "abs.txt", EXDEV},
      {"root.txt", "../besides.txt", "root.txt", EXDEV},  // the folder's own parent
      {"updir", "..", "updir/besides.txt", EXDEV},
      {"outdir", Outside().string(), "outdir/secret.txt", EXDEV},
      {"subup", "sub/../..", "subup/besides.txt", EXDEV},
      {"dangling.txt", "../outside/new.txt", "dangling.txt", EXDEV},
      {"loop1", "loop2", "loop1", ELOOP},
      {"nowhere.txt", "missing/x.txt", "nowhere.txt", ENOENT},
  };
  Link("loop2", "loop1");
  for (const auto& c : cases) {
    Link(c.link, c.target);
    int error = 0;
    EXPECT_EQ(ReadThrough(c.path, &error), "") << c.link;
    EXPECT_EQ(error, c.error) << c.link;
    EXPECT_FALSE(beneath::Stat(Root(), Root() / c.path)) << c.link;
    // Nothing that writes gets through either.
    EXPECT_EQ(beneath::Open(Root(), Root() / c.path, O_WRONLY | O_CREAT | O_TRUNC), -1) << c.link;
  }
  EXPECT_TRUE(OutsideUntouched());
  EXPECT_EQ(ReadFile(base_ / "besides.txt"), "besides");
}

// "l7" for 7, built in steps: GCC 12 at -O3 misreads "l" + std::to_string(i) as an overlap.
std::string LinkName(int i) {
  std::string name = "l";
  name += std::to_string(i);
  return name;
}

TEST_F(BeneathTest, ALongChainOfLinksEnds) {
  Link("l0", "file.txt");
  for (int i = 1; i <= 41; ++i) Link(LinkName(i), LinkName(i - 1));
  EXPECT_EQ(ReadThrough("l39"), "inside");  // 40 links
  int error = 0;
  EXPECT_EQ(ReadThrough("l40", &error), "");
  EXPECT_EQ(error, ELOOP);
}

TEST_F(BeneathTest, PathsOutsideTheFolderAreRefused) {
  for (const fs::path& p :
       {Outside() / "secret.txt", Root() / ".." / "outside" / "secret.txt", base_}) {
    EXPECT_EQ(beneath::Open(Root(), p, O_RDONLY), -1) << p;
    EXPECT_EQ(errno, EXDEV) << p;
  }
  EXPECT_TRUE(beneath::Stat(Root(), Root()));  // the folder itself
}

TEST_F(BeneathTest, OperationsOnALinkChangeTheLinkNeverItsTarget) {
  Link("out.txt", "../outside/secret.txt");
  Link("dangling", "../outside/new");
  // A rename never replaces what is there, if only a link.
  EXPECT_FALSE(beneath::Rename(Root(), Root() / "file.txt", Root() / "out.txt"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(fs::is_symlink(Root() / "out.txt"));
  EXPECT_EQ(ReadFile(Root() / "file.txt"), "inside");
  // Making a directory of a link's name does not make its target.
  EXPECT_FALSE(beneath::MakeDirectory(Root(), Root() / "dangling"));
  // The mode of a file outside stays as it was.
  auto before = fs::status(Outside() / "secret.txt").permissions();
  EXPECT_FALSE(beneath::SetMode(Root(), Root() / "out.txt", 0));
  EXPECT_EQ(fs::status(Outside() / "secret.txt").permissions(), before);
  // Removing a link removes the link.
  EXPECT_TRUE(beneath::Remove(Root(), Root() / "out.txt", false));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Root() / "out.txt")));
  EXPECT_TRUE(OutsideUntouched());
}

TEST_F(BeneathTest, EntriesInsideAreMadeChangedAndListed) {
  EXPECT_TRUE(beneath::MakeDirectory(Root(), Root() / "new"));
  int fd = beneath::Open(Root(), Root() / "new" / "a.txt", O_WRONLY | O_CREAT | O_TRUNC);
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_TRUE(beneath::Rename(Root(), Root() / "new" / "a.txt", Root() / "b.txt"));
  EXPECT_TRUE(beneath::SetMode(Root(), Root() / "b.txt", 0444));
  EXPECT_EQ(fs::status(Root() / "b.txt").permissions() & fs::perms::owner_write, fs::perms::none);
  Link("link.txt", "b.txt");
  std::vector<std::string> names;
  auto listed = beneath::List(Root(), Root());
  ASSERT_TRUE(listed);
  for (const auto& n : *listed) {
    names.push_back(n.name + (n.link() ? "@" : ""));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "file.txt", "link.txt@", "new", "sub"}));
  EXPECT_TRUE(beneath::Remove(Root(), Root() / "new", true));
  EXPECT_FALSE(beneath::Remove(Root(), Root() / "sub", true));  // not empty
}

}  // namespace
