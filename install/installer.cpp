// The installer: banner, command processor, network question and the diskette sequence.
#include "install/installer.h"

#include "install/copy_check.h"
#include "install/destination.h"
#include "install/processor_path.h"
#include "lib/tui.h"
#include "runtime/runtime.h"

namespace {

constexpr char kUsage[] = "Usage: Install <drive:\\directory name>";
constexpr char kNotInstalled[] =
    "                        ERROR: Torvane was NOT installed properly.";
constexpr char kBannerMaker[] = "Torvane Network Software -- Installation Program";
constexpr char kBannerCopyright[] = "Copyright (c) Torvane Systems.";
constexpr char kNetworkQuestion[] = "Are you installing Torvane on a Novell network?";
constexpr char kProcessorQuestion[] = "Enter the Drive and Path for Command.Com: ";
constexpr char kPressAnyKey[] = "Press any key to continue...";
constexpr char kOrPressEsc[] = "Or press ESC to stop installation.";
constexpr char kOneMoment[] = "One moment please...";
constexpr char kFirstDiskette[] = "Installing the Installation/Interfaces diskette...";
constexpr char kComplete[] = "Torvane's installation is complete.";
constexpr char kAddToPathBefore[] = "Please add the ";
constexpr char kAddToPathAfter[] = " directory to each user's PATH.";
// The environment variable that names the command processor.
constexpr char kProcessorVariable[] = "COMSPEC";

constexpr uint8_t kEsc = 27;
constexpr int16_t kScreenWidth = 80;
constexpr int16_t kQuestionRow = 12;
constexpr int16_t kQuestionColumn = 10;
constexpr uint8_t kSourcePathSize = 200;
constexpr int16_t kAnswerLength = 100;
// The typed location, a backslash, COMMAND.COM and the NUL.
constexpr uint8_t kAnswerSize = kAnswerLength + 13;

// A diskette after the first: its prompt, the marker file that identifies it, its progress line.
struct Diskette {
  const char* prompt;
  const char* marker;
  const char* progress;
};

constexpr Diskette kStarIpx{"Insert the Star IPX diskette.", "Ipx-Star",
                            "Installing the Star IPX diskette..."};
constexpr Diskette kPortIpx{"Insert the Port IPX diskette.", "Ipx-Port",
                            "Installing the Port IPX diskette..."};
constexpr Diskette kStarNetbios{"Insert the Star NetBIOS diskette.", "Net-Star",
                                "Installing the Star NetBIOS diskette..."};
constexpr Diskette kPortNetbios{"Insert the Port NetBIOS diskette.", "Net-Port",
                                "Installing the Port NetBIOS diskette..."};
constexpr Diskette kHost{"Insert the Host diskette.", "Host.Com",
                         "Installing the Host diskette..."};
constexpr Diskette kExpert{"Insert the Expert diskette.", "Expert.Exe",
                           "Installing the Expert diskette..."};

char destDir[kPathDirSize];
char destDrive[kPathDriveSize];
const char* destination;
bool keyboardStarted = false;

void WriteAt(int16_t row, int16_t column, const char* text) {
  ScnPosition(row, column);
  ScnOutS(text);
}

void WriteCentred(int16_t row, const char* text) {
  WriteAt(row, static_cast<int16_t>((kScreenWidth - static_cast<int16_t>(strlen(text))) / 2), text);
}

void ClearRow(int16_t row) {
  ScnPosition(row, 0);
  ScnClrEol();
}

// `sourceDrive` followed by `rest` into `path` (kSourcePathSize bytes).
void BuildSourcePath(const char* sourceDrive, const char* rest, char* path) {
  strcpy(path, sourceDrive);
  strcat(path, rest);
}

uint8_t ReadKey() {
  return static_cast<uint8_t>(KbdGetC() & 0xFF);
}

[[noreturn]] void UnrecoverableError(const char* message1, const char* message2) {
  ScnTerm();
  if (keyboardStarted) KbdTerm();
  rt::Stream* err = rt::StdErr();
  rt::PutS("\r\n", err);
  rt::PutS(message1, err);
  rt::PutS(message2, err);
  rt::PutS("\r\n", err);
  rt::Exit(1);
}

BOOLEAN AskProcessorPath() {
  // The environment keeps pointing at the entry until the program ends.
  static char entry[sizeof kProcessorVariable + 1 + kAnswerSize];
  unsigned char answer[kAnswerSize];
  for (;;) {
    ScnPosition(kQuestionRow, kQuestionColumn);
    ScnClrEol();
    ScnOutS(kProcessorQuestion);
    GetField(answer, kAnswerLength);
    for (unsigned char* c = answer; *c != 0; ++c) {
      if (*c >= 'a' && *c <= 'z') *c = static_cast<unsigned char>(*c - 'a' + 'A');
    }
    if (answer[0] == kEsc) break;

    char* path = reinterpret_cast<char*>(answer);
    CompleteProcessorPath(path);
    if (rt::Stream* found = rt::Open(path, "r")) {
      rt::Close(found);
      break;
    }
  }
  ScnPosition(kQuestionRow, kQuestionColumn);
  ScnClrEol();
  if (answer[0] == kEsc) return FALSE;

  strcpy(entry, kProcessorVariable);
  strcat(entry, "=");
  strcat(entry, reinterpret_cast<char*>(answer));
  rt::PutEnv(entry);
  return TRUE;
}

void PromptForDiskette(const char* prompt, const char* requiredFileName, BOOLEAN* ok) {
  ClearRow(12);
  ClearRow(14);
  if (prompt[0] == 0) return;
  *ok = TRUE;
  for (;;) {
    // The centred prompt covers the shorter "One moment please..." of an earlier pass.
    WriteCentred(12, prompt);
    WriteAt(14, 26, kPressAnyKey);
    WriteAt(16, 23, kOrPressEsc);
    if (ReadKey() == kEsc) {
      *ok = FALSE;
      return;
    }
    ClearRow(14);
    if (requiredFileName[0] == 0) return;
    ClearRow(12);
    WriteCentred(12, kOneMoment);
    if (rt::Stream* marker = rt::Open(requiredFileName, "rb")) {
      rt::Close(marker);
      return;
    }
  }
}

BOOLEAN CopyDiskette(const char* filesToCopy, const char* message) {
  ClearRow(12);
  if (message[0] != 0) WriteCentred(12, message);
  char copyString[kCopyStringSize];
  if (!BuildCopyCommand(filesToCopy, destDrive, destDir, copyString)) return FALSE;
  if (rt::RunCommand(copyString) != 0) return FALSE;
  // The command processor's output went to nul: and its status is unknown: look at the result.
  char target[kDestDirLength + 3];
  BuildCopyTarget(destDrive, destDir, target);
  return CopyArrived(filesToCopy, target);
}

// A diskette after the first, when everything so far went well: prompt, check, copy.
void CopyLaterDiskette(const char* sourceDrive, const char* allFiles, const Diskette& diskette,
                       BOOLEAN* ok) {
  if (!*ok) return;
  char requiredFileName[kSourcePathSize];
  BuildSourcePath(sourceDrive, diskette.marker, requiredFileName);
  PromptForDiskette(diskette.prompt, requiredFileName, ok);
  if (*ok) *ok = CopyDiskette(allFiles, diskette.progress);
}

// The Installation/Interfaces diskette with its network sub-directory, then the two network
// diskettes.
void CopyNetworkDiskettes(const char* sourceDrive, const char* interfaces, const Diskette& star,
                          const Diskette& port, BOOLEAN* ok) {
  char allFiles[kSourcePathSize];
  char interfaceFiles[kSourcePathSize];
  BuildSourcePath(sourceDrive, "\\*.*", allFiles);
  BuildSourcePath(sourceDrive, interfaces, interfaceFiles);
  *ok = CopyDiskette(allFiles, kFirstDiskette);
  if (*ok) *ok = CopyDiskette(interfaceFiles, kFirstDiskette);
  CopyLaterDiskette(sourceDrive, allFiles, star, ok);
  CopyLaterDiskette(sourceDrive, allFiles, port, ok);
}

void CopyNovellDiskettes(const char* sourceDrive, BOOLEAN* ok) {
  CopyNetworkDiskettes(sourceDrive, "\\ipx\\*.*", kStarIpx, kPortIpx, ok);
}

void CopyNetbiosDiskettes(const char* sourceDrive, BOOLEAN* ok) {
  CopyNetworkDiskettes(sourceDrive, "\\netbios\\*.*", kStarNetbios, kPortNetbios, ok);
}

void CopyGenericDiskettes(const char* sourceDrive, BOOLEAN* ok) {
  char allFiles[kSourcePathSize];
  BuildSourcePath(sourceDrive, "\\*.*", allFiles);
  CopyLaterDiskette(sourceDrive, allFiles, kHost, ok);
  CopyLaterDiskette(sourceDrive, allFiles, kExpert, ok);
}

void InstallDiskettes(const char* programName, const char* installTo, BOOLEAN* ok) {
  *ok = TRUE;
  bool novell = true;
  unsigned char sourceDrive[kPathDriveSize];
  FileNameSplit(reinterpret_cast<const unsigned char*>(programName), sourceDrive, nullptr, nullptr,
                nullptr);
  SplitDestination(installTo, destDrive, destDir);

  for (;;) {
    ScnPosition(kQuestionRow, kQuestionColumn);
    ScnClrEol();
    ScnOutS(kNetworkQuestion);
    uint8_t key = ReadKey();
    if (key == 'N' || key == 'n') {
      novell = false;
      break;
    }
    if (key == 'Y' || key == 'y') break;
    if (key == kEsc) {
      *ok = FALSE;
      return;
    }
  }

  // The directory the copies go to: DOS refuses C:\TRV\ with its trailing backslash. An
  // existing directory is fine; a bad path shows up in the copies.
  char target[kDestDirLength + 3];
  BuildCopyTarget(destDrive, destDir, target);
  MakeDirectory(target);
  const char* source = reinterpret_cast<const char*>(sourceDrive);
  if (novell) {
    CopyNovellDiskettes(source, ok);
  } else {
    CopyNetbiosDiskettes(source, ok);
  }
  if (*ok) CopyGenericDiskettes(source, ok);
  if (!*ok) UnrecoverableError(kNotInstalled, "");

  WriteCentred(12, kComplete);
  ScnPosition(13, 16);
  ScnOutS(kAddToPathBefore);
  ScnOutS(installTo);
  ScnOutS(kAddToPathAfter);
  WriteAt(15, 26, kPressAnyKey);
  KbdGetC();
}

}  // namespace

int main(int argc, char** argv) {
  // The destination ends up in a command line: refuse anything that could change its meaning.
  if (argc != 2 || !DestinationIsValid(argv[1])) UnrecoverableError(kUsage, "");

  KbdInit();
  keyboardStarted = true;
  ScnInit();
  ScnClrScn();
  WriteAt(23, 16, kBannerMaker);
  WriteAt(24, 25, kBannerCopyright);

  const char* programName = argv[0];
  destination = argv[1];
  const char* processor = rt::GetEnv(kProcessorVariable);
  BOOLEAN ok = (processor == nullptr || processor[0] == 0) ? AskProcessorPath() : TRUE;
  if (ok) InstallDiskettes(programName, destination, &ok);

  KbdTerm();
  ScnTerm();
  return 0;
}
