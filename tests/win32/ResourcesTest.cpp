// The executable's resources: icons, the string table and its languages, the version block; the
// argument text.

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "app/ClientDesign.h"
#include "base/Failure.h"
// The backend's headers bring the Windows headers, after every core header.
#include "WindowBackend.h"
#include "WindowTestSupport.h"

namespace corvane::win32 {
namespace {

using testing::Instance;

SIZE IconSize(IconPicture picture) {
  ICONINFO info{};
  if (!::GetIconInfo(reinterpret_cast<HICON>(static_cast<std::intptr_t>(picture.handle)), &info))
    return {};
  BITMAP mask{};
  ::GetObjectW(info.hbmMask, sizeof(mask), &mask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  ::DeleteObject(info.hbmMask);
  return {mask.bmWidth, info.hbmColor ? mask.bmHeight : mask.bmHeight / 2};
}

TEST(ResourcesTest, IconsLoadAtTheirOwnSizeOnceEach) {
  IconResources resources(Instance());
  const IconPicture app = resources.LoadResIcon(design::kAppIcon);
  EXPECT_NE(app.handle, 0);
  EXPECT_EQ(resources.LoadResIcon(u"1"), app) << "loaded once";
  const IconPicture gray = resources.LoadResIcon(design::kGrayIcon);
  const IconPicture blank = resources.LoadResIcon(design::kBlankIcon);
  EXPECT_NE(gray, app);
  EXPECT_EQ(IconSize(app).cx, 16);
  EXPECT_EQ(IconSize(gray).cx, 16);
  EXPECT_EQ(IconSize(blank).cx, 32);
  EXPECT_THROW(resources.LoadResIcon(u"NO_SUCH_ICON"), Failure);
}

TEST(ResourcesTest, StringLanguageMapsTheChineseVariantsToTheTablesLanguages) {
  const std::pair<LANGID, std::uint16_t> cases[] = {{0x0409, 1033},  {0x0404, 1028}, {0x0C04, 3076},
                                                    {0x1404, 3076},  {0x0804, 2052}, {0x1004, 2052},
                                                    {0x0407, 0x0407}};
  for (const auto& [language, table] : cases)
    EXPECT_EQ(StringLanguageOf(language), table) << std::hex << language;
}

TEST(ResourcesTest, StringTableAndVersionAreInTheExecutable) {
  wchar_t text[128] = {};
  ASSERT_GT(::LoadStringW(Instance(), 104, text, 128), 0);
  const HRSRC chinese = ::FindResourceExW(Instance(), RT_STRING, MAKEINTRESOURCEW(104 / 16 + 1),
                                          MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
  EXPECT_NE(chinese, nullptr);
  const HRSRC version = ::FindResourceW(Instance(), MAKEINTRESOURCEW(1), RT_VERSION);
  ASSERT_NE(version, nullptr);
  const HGLOBAL data = ::LoadResource(Instance(), version);
  const auto* info = static_cast<const std::uint8_t*>(::LockResource(data));
  ASSERT_NE(info, nullptr);
  // VS_FIXEDFILEINFO follows the key "VS_VERSION_INFO" in the block.
  const std::string_view block(reinterpret_cast<const char*>(info),
                               ::SizeofResource(Instance(), version));
  const std::uint32_t signature = 0xFEEF04BD;
  const std::size_t at = block.find(std::string_view(reinterpret_cast<const char*>(&signature), 4));
  ASSERT_NE(at, std::string_view::npos);
  VS_FIXEDFILEINFO fixed{};
  std::memcpy(&fixed, info + at, sizeof(fixed));
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000007u);
}

TEST(ResourcesTest, ArgumentTextIsWhatFollowsTheProgramNameAndItsBlanks) {
  EXPECT_EQ(ArgumentText(L"corvane.exe"), u"");
  EXPECT_EQ(ArgumentText(L"corvane.exe   http://a/b?id=5"), u"http://a/b?id=5");
  EXPECT_EQ(ArgumentText(L"\"C:\\Program Files\\corvane.exe\" \"x y\""), u"\"x y\"");
}

}  // namespace
}  // namespace corvane::win32
