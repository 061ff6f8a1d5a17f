#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/prefs/prefs_test_support.h"

namespace meadow_test {

// A local https server on 127.0.0.1 (tests/support/notice_server.py) with a throwaway
// self-signed certificate made by openssl for this test only. It stops when this object goes,
// or by itself after a minute.
class HttpsTestServer {
 public:
  HttpsTestServer() {
    const std::filesystem::path dir = folder_.path();
    std::filesystem::create_directories(dir);
    cert_ = (dir / "cert.pem").string();
    const std::string key = (dir / "key.pem").string();
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert_ + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    const std::filesystem::path script =
        std::filesystem::path(__FILE__).parent_path() / "notice_server.py";
    const std::string portFile = (dir / "port").string();
    const std::string run =
        "python3 '" + script.string() + "' '" + cert_ + "' '" + key + "' '" + portFile + "'";
    server_ = popen(run.c_str(), "w");
    for (int i = 0; server_ != nullptr && i < 200 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~HttpsTestServer() {
    if (server_ != nullptr) pclose(server_);  // its standard input closes: it stops
  }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  bool running() const { return port_ != 0; }
  const std::string& certificate() const { return cert_; }
  std::string Address(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  TempFolder folder_;
  std::string cert_;
  std::FILE* server_ = nullptr;
  int port_ = 0;
};

}  // namespace meadow_test
