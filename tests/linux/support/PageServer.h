#pragma once

// Test pages served over HTTP on 127.0.0.1 from inside the test process: a server on a thread
// of its own, so it answers while a test blocks or spins nested loops, and no child process
// that could die early or outlive the test.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace corvane::linuxwin::test {

class PageServer {
 public:
  PageServer();
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  bool Running() const { return m_port != 0; }
  // Why the server is not running, when it is not.
  const std::string& Error() const { return m_error; }
  // Serves `html` at "/name" from now on; any other path is answered 404.
  void Write(const std::string& name, const std::string& html);
  // What "/name" serves, if anything.
  std::optional<std::string> Page(const std::string& name) const;
  // The address of `path` on the server, e.g. "index.html".
  std::string Url(const std::string& path) const;

 private:
  struct Loop;

  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_pages;
  std::unique_ptr<Loop> m_loop;
  std::thread m_thread;
  int m_port = 0;
  std::string m_error;
};

}  // namespace corvane::linuxwin::test
