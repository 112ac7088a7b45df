// Streams over DOS handles on the virtual PC's drive C:, with the files checked on the host
// folder behind it and the DOS calls checked in the interrupt log.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host.h"
#include "runtime/runtime.h"
#include "runtime_fixture.h"

namespace {

class Streams : public RuntimeTest {
 protected:
  std::string ReadAll(rt::Stream* s) {
    std::string text;
    for (int c; (c = rt::GetC(s)) != -1;) text += static_cast<char>(c);
    return text;
  }
};

TEST_F(Streams, ModesOpenCreateTruncateAndAppend) {
  struct Case {
    const char* mode;
    bool exists;  // T.TXT holds "old" before the open
    bool opens;
    std::string after;  // the file after writing "new" and closing
  };
  const Case cases[] = {
      {"r", false, false, ""},
      {"r", true, true, "old"},
      {"rb", true, true, "old"},
      {"r+", false, false, ""},
      {"r+", true, true, "new"},
      {"w", false, true, "new"},
      {"w", true, true, "new"},
      {"wb+", true, true, "new"},
      {"a", false, true, "new"},
      {"a", true, true, "oldnew"},
      {"a+", true, true, "oldnew"},
      {"ab", true, true, "oldnew"},
      {"x", true, false, "old"},
      {"", true, false, "old"},
      // Upper-case mode letters mean the same.
      {"R", true, true, "old"},
      {"W", false, true, "new"},
      {"A", true, true, "oldnew"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + std::string(c.exists ? " on an existing file" : " on a missing file"));
    std::filesystem::remove(Folder('C') / "T.TXT");
    if (c.exists) WriteFile('C', "T.TXT", "old");
    rt::Stream* s = rt::Open("C:\\T.TXT", c.mode);
    ASSERT_EQ(s != nullptr, c.opens);
    if (s != nullptr) {
      const bool writable =
          (c.mode[0] | 0x20) != 'r' || std::string(c.mode).find('+') != std::string::npos;
      EXPECT_EQ(rt::Write("new", 1, 3, s), writable ? 3u : 0u);
      EXPECT_EQ(rt::Close(s), 0);
    }
    if (c.opens || c.exists) {
      EXPECT_EQ(ReadFile('C', "T.TXT"), c.after);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Folder('C') / "T.TXT"));
    }
  }
}

TEST_F(Streams, ReadsWhatWasWrittenAcrossBuffers) {
  std::string data;
  for (int i = 0; i < 3000; ++i) data += static_cast<char>((i * 37) % 256);
  rt::Stream* s = rt::Open("C:\\BIG.BIN", "w+b");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rt::Write(data.data(), 100, 30, s), 30u);
  EXPECT_EQ(rt::Tell(s), 3000);
  EXPECT_EQ(rt::Seek(s, 0, rt::kSeekSet), 0);
  std::string back(3000, '\0');
  EXPECT_EQ(rt::Read(back.data(), 1, 3000, s), 3000u);
  EXPECT_EQ(back, data);
  EXPECT_EQ(rt::Read(back.data(), 1, 1, s), 0u);
  EXPECT_EQ(rt::Close(s), 0);
  EXPECT_EQ(ReadFile('C', "BIG.BIN"), data);
  for (const auto& r : Interrupts(0x21)) {
    if (r.ah() == 0x3f || r.ah() == 0x40) {
      EXPECT_LE(r.cx, 512) << "every transfer fits the stream's buffer";
      EXPECT_GT(r.cx, 0) << "a write of zero bytes would truncate the file";
    }
  }
}

TEST_F(Streams, LineEndsAreNotTranslated) {
  WriteFile('C', "LINES.TXT", "a\r\nb\nc\x1a");
  rt::Stream* s = rt::Open("C:\\LINES.TXT", "r");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ReadAll(s), "a\r\nb\nc\x1a");
  rt::Close(s);
}

TEST_F(Streams, SeekAndTellFollowTheCallerNotTheBuffer) {
  WriteFile('C', "S.TXT", "0123456789");
  rt::Stream* s = rt::Open("C:\\S.TXT", "r+");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(rt::GetC(s), '0');
  EXPECT_EQ(rt::Tell(s), 1);
  EXPECT_EQ(rt::PutC('X', s), 'X');  // after read-ahead, the write lands at position 1
  EXPECT_EQ(rt::Tell(s), 2);
  EXPECT_EQ(rt::GetC(s), '2');
  struct Case {
    int32_t offset;
    int whence;
    int result;
    int32_t position;
  };
  const Case cases[] = {
      {4, rt::kSeekSet, 0, 4},
      {2, rt::kSeekCur, 0, 6},
      {-1, rt::kSeekEnd, 0, 9},
      {-10, rt::kSeekCur, -1, 9},
      {-11, rt::kSeekEnd, -1, 9},
      {-1, rt::kSeekSet, -1, 9},
      {0, 7, -1, 9},
      {12, rt::kSeekSet, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.whence));
    EXPECT_EQ(rt::Seek(s, c.offset, c.whence), c.result);
    EXPECT_EQ(rt::Tell(s), c.position);
  }
  EXPECT_EQ(rt::GetC(s), -1);
  EXPECT_EQ(rt::Close(s), 0);
  EXPECT_EQ(ReadFile('C', "S.TXT"), "0X23456789");
}

TEST_F(Streams, AppendGoesToTheEndAsItIsAtEachWrite) {
  rt::Stream* a = rt::Open("C:\\LOG.TXT", "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(rt::PutS("first ", a), 0);
  EXPECT_EQ(rt::Flush(a), 0);
  rt::Stream* b = rt::Open("C:\\LOG.TXT", "a");  // another writer between the flushes
  EXPECT_EQ(rt::PutS("other ", b), 0);
  EXPECT_EQ(rt::Close(b), 0);
  EXPECT_EQ(rt::Seek(a, 0, rt::kSeekSet), 0);
  EXPECT_EQ(rt::PutS("last", a), 0);
  EXPECT_EQ(rt::Close(a), 0);
  EXPECT_EQ(ReadFile('C', "LOG.TXT"), "first other last");
}

TEST_F(Streams, ShortReadsGiveWholeItems) {
  WriteFile('C', "N.BIN", std::string(10, 'n'));
  rt::Stream* s = rt::Open("C:\\N.BIN", "rb");
  char buffer[16];
  EXPECT_EQ(rt::Read(buffer, 4, 4, s), 2u);
  EXPECT_EQ(rt::Read(buffer, 4, 4, s), 0u);
  EXPECT_EQ(rt::Read(buffer, 0, 4, s), 0u);
  EXPECT_EQ(rt::Close(s), 0);
}

TEST_F(Streams, NullAndUnknownStreamsFail) {
  EXPECT_EQ(rt::Open(nullptr, "r"), nullptr);
  EXPECT_EQ(rt::Open("C:\\X", nullptr), nullptr);
  EXPECT_EQ(rt::Open(std::string(130, 'A').c_str(), "w"), nullptr);
  EXPECT_EQ(rt::Open("C:\\NODIR\\X.TXT", "w"), nullptr);
  EXPECT_EQ(rt::Close(nullptr), -1);
  EXPECT_EQ(rt::GetC(nullptr), -1);
  EXPECT_EQ(rt::PutS("x", nullptr), -1);
  EXPECT_EQ(rt::Seek(nullptr, 0, rt::kSeekSet), -1);
  EXPECT_EQ(rt::Tell(nullptr), -1);
  rt::Stream* s = rt::Open("C:\\ONCE.TXT", "w");
  EXPECT_EQ(rt::Close(s), 0);
  EXPECT_EQ(rt::Close(s), -1) << "a stream closed once is not closed again";
}

TEST_F(Streams, NoMemoryForTheBufferGivesNoStreamAndNoOpenHandle) {
  rt::FailAllocationsAfter(0);
  EXPECT_EQ(rt::Open("C:\\M.TXT", "w"), nullptr);
  rt::FailAllocationsAfter(-1);
  EXPECT_FALSE(std::filesystem::exists(Folder('C') / "M.TXT"));
}

TEST_F(Streams, StandardErrorIsHandleTwoUnbuffered) {
  rt::Stream* err = rt::StdErr();
  EXPECT_EQ(rt::PutS("line one\r\n", err), 0);
  EXPECT_EQ(dos().standardError(), "line one\r\n") << "written at once, not held in a buffer";
  EXPECT_EQ(rt::PutC('!', err), '!');
  EXPECT_EQ(rt::Close(err), 0);
  EXPECT_EQ(rt::PutS("still there", err), 0);
  EXPECT_EQ(dos().standardError(), "line one\r\n!still there");
  EXPECT_EQ(rt::GetC(err), -1);
}

// As a copy keeps the source's date and time: read from one stream, set on the other with bytes
// still buffered, which reach the file first and do not move the time.
TEST_F(Streams, TheDateAndTimeSetAreTheOnesTheFileKeeps) {
  WriteFile('C', "SOURCE.TXT", "s");
  constexpr uint16_t kDate = (14 << 9) | (6 << 5) | 15;  // 15 June 1994
  constexpr uint16_t kTime = (13 << 11) | (45 << 5);     // 13:45
  rt::Stream* source = rt::Open("C:\\SOURCE.TXT", "r+");
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(rt::SetDateTime(source, kDate, kTime), 0);
  uint16_t date = 0;
  uint16_t time = 0;
  ASSERT_EQ(rt::GetDateTime(source, &date, &time), 0);
  EXPECT_EQ(date, kDate);
  EXPECT_EQ(time, kTime);
  EXPECT_EQ(rt::Close(source), 0);

  rt::Stream* copy = rt::Open("C:\\COPY.TXT", "wb");
  ASSERT_NE(copy, nullptr);
  rt::PutS("buffered", copy);
  EXPECT_EQ(rt::SetDateTime(copy, kDate, kTime), 0);
  EXPECT_EQ(ReadFile('C', "COPY.TXT"), "buffered");
  EXPECT_EQ(rt::Close(copy), 0);
  rt::Stream* again = rt::Open("C:\\COPY.TXT", "rb");
  ASSERT_EQ(rt::GetDateTime(again, &date, &time), 0);
  EXPECT_EQ(date, kDate);
  EXPECT_EQ(time, kTime);
  rt::Close(again);
  EXPECT_EQ(rt::GetDateTime(nullptr, &date, &time), -1);
}

TEST_F(Streams, ExitFlushesWhatIsPending) {
  rt::Stream* s = rt::Open("C:\\PENDING.TXT", "w");
  rt::PutS("kept", s);
  EXPECT_EQ(ReadFile('C', "PENDING.TXT"), "");
  try {
    rt::Exit(3);
  } catch (const platform::host::ProgramEnded& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(ReadFile('C', "PENDING.TXT"), "kept");
}

}  // namespace
