#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Client.h"
#include "base/Failure.h"
#include "fake/FakePlatform.h"

namespace corvane {
namespace {

class RemoteControlTest : public ::testing::Test {
 protected:
  RemoteControlTest() : m_client(m_fake.Wiring()) { m_fake.log.Clear(); }
  std::vector<std::string> Starts() const { return m_fake.log.Named("ShellExecuteA"); }

  fake::FakePlatform m_fake;
  Client m_client;
};

std::string StartOf(const std::string& path, const std::string& parameters) {
  return "ShellExecuteA(4660,open," + path + "," + parameters + ",,5)";
}

TEST_F(RemoteControlTest, StartsTheViewerBesideTheExecutableWithTheCodeAsItStands) {
  const std::string viewer = "C:\\Program Files\\Corvane\\rcviewer.exe";
  m_client.F_RemoteControl(u"AB12cd");
  m_client.F_RemoteControl(u"");
  m_client.F_RemoteControl(u"a%20b");
  m_client.F_RemoteControl(u"AB12cd");
  EXPECT_EQ(Starts(),
            (std::vector<std::string>{
                StartOf(viewer, "accesscode=AB12cd"), StartOf(viewer, "accesscode="),
                StartOf(viewer, "accesscode=a%20b"), StartOf(viewer, "accesscode=AB12cd")}));
}

TEST_F(RemoteControlTest, JoinsWithThePlatformsSeparatorOnce) {
  m_fake.appPath = u"/opt/corvane";
  m_fake.pathSeparator = u"/";
  m_client.F_RemoteControl(u"1");
  m_fake.appPath = u"D:\\";
  m_fake.pathSeparator = u"\\";
  m_client.F_RemoteControl(u"2");
  EXPECT_EQ(Starts(),
            (std::vector<std::string>{StartOf("/opt/corvane/rcviewer.exe", "accesscode=1"),
                                      StartOf("D:\\rcviewer.exe", "accesscode=2")}));
}

TEST_F(RemoteControlTest, RefusesACodeThatWouldReshapeTheCommandLine) {
  for (const std::u16string code : {u"a b", u"a\tb", u"a\rb", u"a\nb", u"a\"b", u" ", u"\""}) {
    m_client.F_RemoteControl(code);
  }
  EXPECT_TRUE(m_fake.log.Lines().empty());
}

// A code page whose best-fit mapping turns the full-width quotation mark into a plain one.
class BestFitCodePage : public platform::CodePage {
 public:
  std::string WideToAnsi(std::u16string_view text) override {
    std::string out;
    for (char16_t c : text) out += c == u'\uFF02' ? '"' : c < 0x80 ? static_cast<char>(c) : '?';
    return out;
  }
  std::u16string AnsiToWide(std::string_view bytes) override {
    return std::u16string(bytes.begin(), bytes.end());
  }
  bool IsDBCSLeadByte(unsigned char) override { return false; }
};

TEST(RemoteControlBestFit, RefusesACodeThatTurnsIntoAQuoteInTheCodePage) {
  fake::FakePlatform fake;
  BestFitCodePage codePage;
  const platform::Platform wiring = fake.Wiring();
  const platform::Services& s = wiring.services;
  Client client(platform::Platform{
      wiring.controls,
      platform::Services{s.app, s.resources, s.locale, s.desktop, s.inputClock, s.windowProcedures,
                         s.keyboardHook, s.shell, s.modules, codePage}});
  fake.log.Clear();
  client.F_RemoteControl(u"1\uFF02 -x");
  client.F_RemoteControl(u"1\uFF02");
  client.F_RemoteControl(u"12");
  EXPECT_EQ(fake.log.Named("ShellExecuteA"),
            std::vector<std::string>{
                StartOf("C:\\Program Files\\Corvane\\rcviewer.exe", "accesscode=12")});
}

TEST_F(RemoteControlTest, FailedReadOfTheDirectoryOrTheWindowEndsTheCommandForTheCaller) {
  m_fake.log.FailOn("App.Path", 1);
  EXPECT_THROW(m_client.F_RemoteControl(u"1"), Failure);
  m_fake.log.FailOn("Form.hWnd", 1);
  EXPECT_THROW(m_client.F_RemoteControl(u"1"), Failure);
  EXPECT_TRUE(Starts().empty());
}

}  // namespace
}  // namespace corvane
