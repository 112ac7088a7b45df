/*
 * Tests the installer's handling of typed paths: splitting and checking a destination, building
 * the copy command and target file names from it, and completing the path of the command
 * processor. CommandFor chains SplitDestination and BuildCopyCommand without asking
 * DestinationIsValid, so the validity rules are tested apart from the command's text. The length
 * limit links the parts, since the longest destination accepted must still fit the command buffer.
 */
#include "install/destination.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "install/processor_path.h"

namespace {

std::string CommandFor(const std::string& destination, const char* files = "A:\\*.*") {
  // Room for a letter, the colon and the terminator; dir takes the 65 characters allowed after the
  // drive, plus its terminator.
  char drive[3];
  char dir[66];
  SplitDestination(destination.c_str(), drive, dir);
  char command[kCopyStringSize];
  EXPECT_TRUE(BuildCopyCommand(files, drive, dir, command)) << destination;
  return command;
}

// A trailing backslash is dropped unless it is the root's. C:\TRV\.. goes through unchanged
// because building a command does not judge the path; DestinationIsValid refuses it in a test
// below.
TEST(Destination, CopyCommandNamesTheWholeDirectory) {
  struct {
    const char* destination;
    const char* command;
  } cases[] = {
      {"C:\\TRV", "copy A:\\*.* C:\\TRV >nul:"},
      {"C:\\TRV\\", "copy A:\\*.* C:\\TRV >nul:"},
      {"C:\\TRV.DIR", "copy A:\\*.* C:\\TRV.DIR >nul:"},
      {"C:\\APPS\\TRV", "copy A:\\*.* C:\\APPS\\TRV >nul:"},
      {"d:\\apps\\trv\\", "copy A:\\*.* d:\\apps\\trv >nul:"},
      {"C:TRV", "copy A:\\*.* C:TRV >nul:"},
      {"C:", "copy A:\\*.* C: >nul:"},
      {"C:\\TRV\\..", "copy A:\\*.* C:\\TRV\\.. >nul:"},
      // The root keeps its backslash: C: alone is the drive's current directory.
      {"C:\\", "copy A:\\*.* C:\\ >nul:"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandFor(c.destination), c.command);
}

TEST(Destination, LongestAcceptedDestinationGivesThe93CharacterCommand) {
  std::string destination = "C:\\" + std::string(8, 'D');
  // Adds components of eight characters, 9 at a time with the backslash: 11, 20 and so on to 65
  // and 74, which is then cut to 67.
  while (destination.size() < 2 + kDestDirLength) {
    destination += '\\';
    destination.append(8, 'D');
  }
  destination.resize(2 + kDestDirLength);
  // A backslash at the cut would be dropped from the command and make it one character short.
  if (destination.back() == '\\') destination.back() = 'E';
  ASSERT_TRUE(DestinationIsValid(destination.c_str()));
  std::string command = CommandFor(destination, "A:\\netbios\\*.*");
  EXPECT_EQ(command, "copy A:\\netbios\\*.* " + destination + " >nul:");
  // 5 for "copy ", 14 for the source, 1 for the space, 67 for the destination and 6 for " >nul:".
  EXPECT_EQ(command.size(), 93u);
}

TEST(Destination, CopyCommandWithoutSourceDriveStartsAtTheBackslash) {
  EXPECT_EQ(CommandFor("C:\\TRV", "\\ipx\\*.*"), "copy \\ipx\\*.* C:\\TRV >nul:");
}

TEST(Destination, CommandThatWouldNotFitIsRefused) {
  // Starts non-empty so that the check below proves the refusal clears the buffer and leaves no
  // partial command in it.
  char command[kCopyStringSize] = "x";
  std::string files(90, 'F');
  EXPECT_FALSE(BuildCopyCommand(files.c_str(), "C:", "\\TRV", command));
  EXPECT_STREQ(command, "");
}

// Letter case does not matter, and a path without a backslash after the colon is allowed. Bytes
// from 80h up are accepted in names, whereas 7Fh is refused in the next test.
TEST(Destination, AcceptsDriveAndDosNames) {
  for (const char* ok : {"C:\\TRV", "c:\\trv\\", "Z:", "C:\\", "C:TRV", "C:\\TRV.DIR\\SUB",
                         "C:\\A-B_C\\$X~1\\!#%&'()@^`{}", "C:\\\x80\x9A\xE1"}) {
    EXPECT_TRUE(DestinationIsValid(ok)) << ok;
  }
}

// The destination is pasted unquoted into a command line, so a space would split it and |, < or >
// would pipe or redirect. Wildcards, control characters and a missing drive letter are refused as
// well.
TEST(Destination, RefusesWhatCouldChangeTheCommand) {
  const char* refused[] = {
      "",          "C",        "\\TRV",           "TRV",        "1:\\TRV",
      ":\\TRV",    "C:\\A B",  "C:\\TRV|DEL",     "C:\\X>Y",    "C:\\X<Y",
      "C:\\\"X\"", "C:\\X\tY", "C:\\X\rY",        "C:\\X\x1bY", "C:\\X\x7fY",
      "C:/TRV",    "C:\\A:B",  "C:\\*.*",         "C:\\A?",     "C:\\A+B",
      "C:\\A,B",   "C:\\A;B",  "C:\\A=B",         "C:\\[A]",    "C:\\TRV /Y",
      "C:\\TRV\n", " C:\\TRV", "C:\\TRV >nul: &",
  };
  for (const char* bad : refused) EXPECT_FALSE(DestinationIsValid(bad)) << bad;
}

// Device names are matched in either case, in any component and with an extension, as in PRN.DIR,
// but only as the whole base name: CONS and NULL.DIR pass. Components made of dots alone are
// refused, while dots beside other characters are fine.
TEST(Destination, RefusesDotsAndDeviceNamesAsComponents) {
  const char* refused[] = {
      "C:\\TRV\\..", "C:\\TRV\\.",   "C:\\..\\TRV", "C:\\.",      "C:.",
      "C:..",        "C:\\TRV\\...", "C:\\CON",     "C:\\nul",    "C:\\TRV\\AUX",
      "C:\\PRN.DIR", "C:\\COM1\\X",  "C:\\lpt3",    "C:\\CLOCK$", "C:CON",
  };
  for (const char* bad : refused) EXPECT_FALSE(DestinationIsValid(bad)) << bad;
  for (const char* ok : {"C:\\TRV.", "C:\\.TRV", "C:\\A..B", "C:\\CONS", "C:\\COM5", "C:\\LPT",
                         "C:\\NULL.DIR", "C:\\TRV\\CONFIG"}) {
    EXPECT_TRUE(DestinationIsValid(ok)) << ok;
  }
}

// The whole last component must match, so XCOMMAND.COM is taken for a directory and gets the name
// appended. So does COMMAND.COM with a backslash after it. A component may also begin right after
// the colon, which is why C:COMMAND.COM stays as typed.
TEST(ProcessorPath, TheAnswerIsTakenOnlyWhenItsLastComponentIsCommandCom) {
  struct {
    const char* typed;
    const char* taken;
  } cases[] = {
      {"C:", "C:\\COMMAND.COM"},
      {"C:\\", "C:\\COMMAND.COM"},
      {"", "\\COMMAND.COM"},
      {"C:\\DOS", "C:\\DOS\\COMMAND.COM"},
      {"C:\\DOS\\", "C:\\DOS\\COMMAND.COM"},
      {"C:\\COMMAND.COM", "C:\\COMMAND.COM"},
      {"C:COMMAND.COM", "C:COMMAND.COM"},
      {"COMMAND.COM", "COMMAND.COM"},
      {"C:\\XCOMMAND.COM", "C:\\XCOMMAND.COM\\COMMAND.COM"},
      {"C:\\COMMAND.COM\\", "C:\\COMMAND.COM\\COMMAND.COM"},
      {"C:\\DOS\\COMMAND.COMX", "C:\\DOS\\COMMAND.COMX\\COMMAND.COM"},
  };
  for (const auto& c : cases) {
    // The path is completed in place, so the buffer needs room for up to 12 more characters, the
    // backslash and COMMAND.COM.
    char answer[113] = {};
    strcpy(answer, c.typed);
    CompleteProcessorPath(answer);
    EXPECT_STREQ(answer, c.taken) << c.typed;
  }
}

TEST(Destination, RefusesMoreThan65CharactersAfterTheDrive) {
  // The backslash and 64 letters make exactly 65. One more backslash is refused as well, although
  // the command would drop it: the limit applies to the text as typed.
  std::string at = "C:\\" + std::string(kDestDirLength - 1, 'D');
  EXPECT_TRUE(DestinationIsValid(at.c_str()));
  std::string over = at + "D";
  EXPECT_FALSE(DestinationIsValid(over.c_str()));
  std::string overWithSlash = at + "\\";
  EXPECT_FALSE(DestinationIsValid(overWithSlash.c_str()));
}

TEST(Destination, TargetFileJoinsWithOneBackslash) {
  char path[kTargetFileSize];
  BuildTargetFile("C:\\TRV", "README.TXT", path);
  EXPECT_STREQ(path, "C:\\TRV\\README.TXT");
  BuildTargetFile("C:\\", "README.TXT", path);
  EXPECT_STREQ(path, "C:\\README.TXT");
  // No backslash is added after a bare drive, since C:\README.TXT would name the root instead of
  // the drive's current directory.
  BuildTargetFile("C:", "README.TXT", path);
  EXPECT_STREQ(path, "C:README.TXT");
}

}  // namespace
