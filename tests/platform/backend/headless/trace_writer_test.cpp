#include "platform/backend/headless/trace_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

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

}  // namespace
