// PLACEHOLDER: replaced by the app implementation.
#include "resources/StringTable.h"
#include "base/Failure.h"
namespace corvane::resources {
std::u16string_view LoadString(std::uint16_t, std::int32_t) { throw Failure("not built yet"); }
}
