/*
 * Drives the trace writer against real files and devices and reads back what arrived, often while
 * the writer is still open. The first tests cover the form of a record and its text; the others
 * provoke failures with a missing folder, a full device and a pipe nobody reads. A failed open is
 * seen as an empty writer plus an error text, a failed write through failure() and the handler.
 */
#include "platform/backend/headless/trace_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty list, so the callers check the size before they
// index.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

std::string TempPath(const std::string& name) { return ::testing::TempDir() + name; }

TEST(TraceWriter, WritesOneJsonObjectALineAndFlushesEachRecord) {
  const std::string path = TempPath("trace_writer_lines.jsonl");
  std::string error;
  auto writer = engine::TraceWriter::Open(path, error);
  ASSERT_TRUE(writer) << error;
  writer->Write({{"t", 0.0}, {"frame", 0}, {"kind", "start"}, {"seed", 7}});
  // Readable before the writer closes: a crash after this record would keep it.
  ASSERT_EQ(ReadLines(path).size(), 1u);
  writer->Write({{"t", 0.25}, {"frame", 15}, {"kind", "end"}, {"reason", "script"}});
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 2u);
  // Compared as text, not as parsed JSON, to pin the key order as written and the decimal in 0.0.
  EXPECT_EQ(lines[0], R"({"t":0.0,"frame":0,"kind":"start","seed":7})");
  const engine::Json last = engine::Json::parse(lines[1]);
  EXPECT_EQ(last["reason"], "script");
  EXPECT_EQ(last["frame"], 15);
}

TEST(TraceWriter, KeepsARecordWhoseTextIsNotUtf8) {
  const std::string path = TempPath("trace_writer_bytes.jsonl");
  std::string error;
  auto writer = engine::TraceWriter::Open(path, error);
  ASSERT_TRUE(writer) << error;
  // The byte 0xFF never occurs in valid UTF-8, so the text cannot go into JSON unchanged.
  writer->Write({{"kind", "log"}, {"text", std::string("bad \xff byte")}});
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  const engine::Json record = engine::Json::parse(lines[0]);
  EXPECT_EQ(record["text"], "bad \xEF\xBF\xBD byte");  // the replacement character
}

TEST(TraceWriter, OpeningAnUnwritablePathSaysWhy) {
  std::string error;
  auto writer = engine::TraceWriter::Open(TempPath("no/such/folder/trace.jsonl"), error);
  EXPECT_FALSE(writer);
  EXPECT_NE(error.find("no/such/folder/trace.jsonl"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A write that fails is reported, not lost: the first failure says why, the handler hears of
// it once, and nothing is written after it.
TEST(TraceWriter, AFailedWriteIsReportedOnceAndEndsTheWriting) {
  std::string error;
  // On Linux this device opens normally but refuses writes for lack of space, so the failure comes
  // from Write and not from Open.
  auto writer = engine::TraceWriter::Open("/dev/full", error);
  ASSERT_TRUE(writer) << error;
  int told = 0;
  writer->SetFailureHandler([&told] { ++told; });
  EXPECT_EQ(writer->failure(), "");
  writer->Write({{"kind", "start"}});
  writer->Write({{"kind", "end"}});
  EXPECT_EQ(told, 1);
  EXPECT_NE(writer->failure().find("'/dev/full'"), std::string::npos) << writer->failure();
  EXPECT_NE(writer->failure().find("No space left"), std::string::npos) << writer->failure();
}

// A pipe holds the game only for the wait given: no reader at the open, or a reader that
// never reads once the pipe is full.
TEST(TraceWriter, APipeThatIsNotReadEndsTheWaitWithAReason) {
  // The name is fixed and mkfifo fails if it exists, so a pipe left by an aborted run is removed
  // first.
  const std::string path = TempPath("trace_writer_pipe");
  ::unlink(path.c_str());
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(engine::TraceWriter::Open(path, error, 50));
  EXPECT_NE(error.find("no program reads"), std::string::npos) << error;
  // Without O_NONBLOCK this open would wait for a writer, which is opened only afterwards.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto writer = engine::TraceWriter::Open(path, error, 50);
  ASSERT_TRUE(writer) << error;
  const std::string text(4096, 'x');
  // A hundred records of over 4096 bytes come to more than 400000, beyond the 65536 a Linux pipe
  // holds by default, so it fills up and the loop stops early.
  for (int i = 0; i < 100 && writer->failure().empty(); ++i) writer->Write({{"text", text}});
  EXPECT_NE(writer->failure().find("stopped reading"), std::string::npos) << writer->failure();
  // The writer is closed while the pipe still has a reader.
  writer.reset();
  ::close(reader);
  ::unlink(path.c_str());
}

}  // namespace
