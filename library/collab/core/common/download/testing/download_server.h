// A loopback HTTP server for the downloader's tests, run by the system's Python.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "bedrock/json/json.h"
#include "collab/core/common/download/url_resource.h"

namespace brevane::docs::core::network::download::testing {

// Serves /file/NAME/SIZE, whose bytes, ETag and version change with /bump/NAME, with ranges and
// If-Range; /reset/NAME/SIZE cuts its first answer half way; /slow/NAME/SIZE waits a little
// before it answers; /stats/NAME tells what it was asked for NAME; /echo?status=S&NAME=VALUE
// answers ten bytes with status S and the headers given. Killed when this goes.
class DownloadServer {
 public:
  DownloadServer();
  ~DownloadServer();
  DownloadServer(const DownloadServer&) = delete;
  DownloadServer& operator=(const DownloadServer&) = delete;

  int port() const { return port_; }
  UrlResource Resource(const std::string& path, const std::string& key) const;

  // What it was asked for NAME: {"gets": N, "ranges": ["RANGE|IF-RANGE", ...]}.
  json::Json Stats(const std::string& name) const;
  int64_t Gets(const std::string& name) const;
  // Changes the bytes and the ETag of NAME.
  void Bump(const std::string& name) const;

 private:
  std::string script_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// The server's bytes of NAME at a version.
std::string Content(const std::string& name, int version, size_t size);

std::string ReadWholeFile(const std::string& path);

// Makes the process's network detector probe a loopback server that answers with an image, so
// that no test reaches the internet and the detector finds the network available. Call it before
// anything watches the network.
void UseLoopbackProbe();

// A test suite with one server for all its tests, quiet logs and the loopback probe.
class ServedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  inline static DownloadServer* server_ = nullptr;
};

}  // namespace brevane::docs::core::network::download::testing
