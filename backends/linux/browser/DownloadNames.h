#pragma once

// The name a download is saved under, from the name the server (or the page) suggests. Text in
// UTF-8, no file system here: the caller says which names are taken.

#include <functional>
#include <string>
#include <string_view>

namespace corvane::linuxwin {

// The file name part of `suggested`: no folder of its own (path separators become "_"), no
// control characters, no leading dots or blanks (a hidden file, or ".." itself), no trailing
// dots or blanks, at most kLongestName bytes with the extension kept; "download" when nothing
// is left.
inline constexpr std::size_t kLongestName = 200;
std::string SafeDownloadName(std::string_view suggested);

// `name`, or the first of "stem (1).ext", "stem (2).ext", ... that `taken` does not hold.
// Empty when even the thousandth is taken.
std::string FreeDownloadName(const std::string& name,
                             const std::function<bool(const std::string&)>& taken);

}  // namespace corvane::linuxwin
