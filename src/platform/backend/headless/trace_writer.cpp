#include "platform/backend/headless/trace_writer.h"

#include <cerrno>
#include <cstring>

namespace engine {

std::unique_ptr<TraceWriter> TraceWriter::Open(const std::string& path, std::string& error) {
  if (path == "-") return std::make_unique<TraceWriter>(stdout, false);
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = "cannot write the trace to '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<TraceWriter>(file, true);
}

TraceWriter::~TraceWriter() {
  if (owned_) std::fclose(file_);
}

void TraceWriter::Write(const Json& record) {
  // Log text may hold bytes that are not UTF-8; replace them rather than lose the record.
  std::string line = record.dump(-1, ' ', false, Json::error_handler_t::replace);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fflush(file_);
}

}  // namespace engine
