#pragma once

// A fresh fake platform and main window per test, with the process-wide hook state reset.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "app/Client.h"
#include "fake/FakePlatform.h"
#include "hooks/WndHookManager.h"
#include "hooks/WndHookManagerForTests.h"
#include "keyboard/KeyBoardHookForTests.h"
#include "keyboard/KeyBoardHookModule.h"
#include "unit/ClientTestAccess.h"

namespace corvane::testing {

using Access = ClientTestAccess;

class ClientFixture : public ::testing::Test {
 protected:
  ClientFixture() {
    hooks::WndHookManager::ResetForTests();
    keyboard::ResetForTests();
    // The page bridge has tests of its own; here navigation just opens the address.
    fake.raiseNavigationEvents = false;
  }
  ~ClientFixture() override {
    DestroyClient();
    hooks::WndHookManager::ResetForTests();
    keyboard::ResetForTests();
  }

  // Creates the window object (initialisation) and attaches it to the fake's events.
  Client& Create() {
    m_client = std::make_unique<Client>(fake.Wiring());
    fake.Attach(*m_client);
    return *m_client;
  }
  // Creates and loads the window, shows it as the form library does, and clears the log.
  Client& Loaded() {
    Client& c = Create();
    c.Form_Load();
    fake.visible = true;
    fake.log.Clear();
    return c;
  }
  void DestroyClient() {
    fake.events = nullptr;
    m_client.reset();
  }
  Client& client() { return *m_client; }
  platform::Form& form() { return m_client->controls().form; }

  fake::FakePlatform fake;

 private:
  std::unique_ptr<Client> m_client;
};

// Every line of `expected` appears in the log, in this order (other lines may come between).
inline void ExpectInOrder(const fake::CallLog& log, std::initializer_list<std::string> expected) {
  int from = 0;
  for (const std::string& line : expected) {
    const int at = log.Find(line, from);
    ASSERT_NE(at, -1) << "missing in order: " << line;
    from = at + 1;
  }
}

// Like ExpectInOrder, each entry matching the first later line that starts with it.
inline void ExpectPrefixesInOrder(const fake::CallLog& log,
                                  std::initializer_list<std::string> prefixes) {
  std::size_t from = 0;
  const auto& lines = log.Lines();
  for (const std::string& prefix : prefixes) {
    while (from < lines.size() && lines[from].rfind(prefix, 0) != 0) ++from;
    ASSERT_LT(from, lines.size()) << "missing in order: " << prefix;
    ++from;
  }
}

}  // namespace corvane::testing
