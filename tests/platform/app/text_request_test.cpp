/*
 * Fetches texts from a local HTTPS server through TextRequest and checks that each ends either as
 * the text sent or as an error. One server process is shared by the suite; a test starts a request
 * with short limits, polls done() and only then reads ok(), text() and error(). The address check
 * and IsPlainText are tested on their own, without the server.
 */
#include "platform/app/text_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/https_test_server.h"

namespace {

using engine::IsPlainText;
using engine::TextRequest;
using engine::TextRequestLimits;

class TextRequestTest : public ::testing::Test {
 protected:
  // Started once for the whole suite, so the tests share it and must leave no state behind in it.
  static void SetUpTestSuite() { server = new meadow_test::HttpsTestServer(); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test uses the address or certificate
    // of a server that did not start.
    if (!server->running()) GTEST_SKIP() << "no local https server (openssl and python3 needed)";
  }

  static TextRequestLimits Limits() {
    TextRequestLimits limits;
    // The server's own certificate serves as the authority; without it the connection is refused,
    // as the test that clears this field shows.
    limits.caFile = server->certificate();
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 1500;
    return limits;
  }
  // Waits for the worker, as frames would go on meanwhile; bounded by the request's time-out.
  static std::shared_ptr<TextRequest> Fetch(const std::string& path,
                                            TextRequestLimits limits = Limits()) {
    auto request = TextRequest::Start(server->Address(path), limits);
    // At most 1000 waits of 10 ms, about 10 s, far above the 1.5 s total time-out. The loop may
    // still give up on a request that is not done, which is why callers assert done().
    for (int i = 0; i < 1000 && !request->done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return request;
  }

  static meadow_test::HttpsTestServer* server;
};
meadow_test::HttpsTestServer* TextRequestTest::server = nullptr;

TEST_F(TextRequestTest, PlainTextArrivesAsItWasSent) {
  const auto request = Fetch("/plain");
  ASSERT_TRUE(request->done());
  EXPECT_TRUE(request->ok()) << request->error();
  EXPECT_EQ(request->text(), "Plain notice: we count your runs and show ads.\nThank you.\n");
}

struct Refused {
  std::string path;
  std::string why;  // a piece of the error
};

// Whatever a server sends, the game gets either a bounded plain text or an error.
TEST_F(TextRequestTest, AnythingButABoundedPlainTextOverHttpsIsAnError) {
  const std::vector<Refused> cases = {
      {"/huge", "larger than 65536 bytes"},
      {"/huge-unsized", "larger than 65536 bytes"},
      {"/binary", "not UTF-8 text"},
      {"/control", "not UTF-8 text"},
      {"/to-http", ""},
      {"/missing", "answered 404"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.path);
    const auto request = Fetch(c.path);
    ASSERT_TRUE(request->done());
    EXPECT_FALSE(request->ok());
    EXPECT_TRUE(request->text().empty());
    EXPECT_NE(request->error().find(c.why), std::string::npos) << request->error();
  }
}

TEST_F(TextRequestTest, ARedirectToHttpsIsFollowed) {
  const auto request = Fetch("/to-https");
  EXPECT_TRUE(request->ok()) << request->error();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(request->text().rfind("Plain notice", 0), 0u);
}

// The slow body would take 5 s; the total time-out ends it, and nothing waited meanwhile.
TEST_F(TextRequestTest, ASlowBodyEndsAtTheTotalTimeOutWithoutBlockingTheCaller) {
  const auto start = std::chrono::steady_clock::now();
  auto request = TextRequest::Start(server->Address("/slow"), Limits());
  const auto returned = std::chrono::steady_clock::now();
  EXPECT_FALSE(request->done());
  // Start must return long before the 1.5 s time-out; 200 ms leaves room for a slow machine and
  // would still show a blocking call.
  EXPECT_LT(returned - start, std::chrono::milliseconds(200));
  for (int i = 0; i < 1000 && !request->done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(request->done());
  EXPECT_FALSE(request->ok());
  // Lies between the 1.5 s time-out and the 5 s body, so waiting for the whole body would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
}

TEST_F(TextRequestTest, AServerWhoseCertificateIsNotTrustedIsRefused) {
  TextRequestLimits limits = Limits();
  limits.caFile.clear();  // the system's authorities know nothing of the test's certificate
  const auto request = Fetch("/plain", limits);
  EXPECT_FALSE(request->ok());
}

TEST(TextRequest, OnlyHttpsAddressesAreRequested) {
  for (const char* address : {"http://127.0.0.1:1/plain", "file:///etc/passwd", "ftp://x/y",
                              "https://", "https://exa mple.org/\n"}) {
    SCOPED_TRACE(address);
    const auto request = TextRequest::Start(address);
    EXPECT_TRUE(request->done());  // at once, no worker
    EXPECT_FALSE(request->ok());
  }
}

struct TextCase {
  // A std::string, not a char pointer, so that the case with a NUL in the middle keeps all 12 of
  // its bytes.
  std::string text;
  bool plain;
};

TEST(TextRequest, PlainTextIsValidUtf8WithoutControlsButLineBreaksAndTabs) {
  const std::vector<TextCase> cases = {
      {"", true},
      {"Line one\nline two\r\n\tindented", true},
      {"Grüße, 日本語, emoji \xF0\x9F\x98\x80", true},
      {std::string("nul \0 inside", 12), false},
      {"escape \x1b[0m", false},
      {"delete \x7f", false},
      {"C1 control \xC2\x85", false},
      {"lone continuation \x80", false},
      {"cut short \xE6\x97", false},
      {"overlong \xC0\xAF", false},
      {"surrogate \xED\xA0\x80", false},
      {"beyond U+10FFFF \xF4\x90\x80\x80", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsPlainText(c.text), c.plain);
  }
}

}  // namespace
