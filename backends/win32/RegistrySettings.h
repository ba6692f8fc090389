#pragma once

// Where the Windows shell finds its settings, and reading them; what they mean is
// common/DeskSettings. The administrator's are the policy key that group policy (and the MSI)
// write, the user's a key of their own; each value is REG_SZ.

#include <optional>
#include <string>
#include <string_view>

#include "Win32.h"
#include "common/DeskSettings.h"

namespace corvane::win32 {

inline constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Policies\\Corvane";  // under HKLM
inline constexpr wchar_t kUserKey[] = L"SOFTWARE\\Corvane";              // under HKCU

// The values of `root`\`path` in the registry view `view` (0, KEY_WOW64_64KEY or
// KEY_WOW64_32KEY) as a layer of `kind` named `name`: nothing when the key does not exist.
std::optional<settings::Layer> ReadRegistryLayer(HKEY root, const wchar_t* path, REGSAM view,
                                                 settings::Source source);

// The policy key: its 64-bit view, and when the key is absent there the 32-bit one, which a
// 32-bit installer on 64-bit Windows writes to. 32-bit Windows has one view only.
std::optional<settings::Layer> ReadPolicySettings();

// Everything the settings come from in this process: the policy, HKCU, CORVANE_LOG and
// `commandLine` (the start address given, "" for none).
settings::Inputs SettingsInputs(std::u16string_view commandLine);

std::string Utf8(std::u16string_view text);
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace corvane::win32
