// The pure parts of a desktop portal request: object paths, tokens, response codes, results.

#include <gtest/gtest.h>

#include <optional>

#include "session/PortalRequest.h"

namespace corvane::linuxdesk {
namespace {

TEST(PortalRequest, PathsComeFromTheUniqueNameAndTheToken) {
  EXPECT_EQ(portal::RequestPath(":1.42", "t7"), "/org/freedesktop/portal/desktop/request/1_42/t7");
  EXPECT_EQ(portal::SessionPath(":1.42", "s7"), "/org/freedesktop/portal/desktop/session/1_42/s7");
  EXPECT_NE(portal::NewToken("a"), portal::NewToken("a"));
  for (char c : portal::NewToken("keys"))
    EXPECT_TRUE(g_ascii_isalnum(c) || c == '_') << "not valid in an object path: " << c;
}

TEST(PortalRequest, ResponseCodesAndTextResults) {
  EXPECT_EQ(portal::OutcomeOf(0), portal::Outcome::Granted);
  EXPECT_EQ(portal::OutcomeOf(1), portal::Outcome::Cancelled);
  EXPECT_EQ(portal::OutcomeOf(2), portal::Outcome::Failed);
  EXPECT_EQ(portal::OutcomeOf(77), portal::Outcome::Failed);

  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&b, "{sv}", "uri", g_variant_new_string("file:///tmp/x.png"));
  g_variant_builder_add(&b, "{sv}", "session_handle", g_variant_new_object_path("/a/b"));
  g_variant_builder_add(&b, "{sv}", "count", g_variant_new_uint32(3));
  GVariant* results = g_variant_ref_sink(g_variant_builder_end(&b));
  EXPECT_EQ(portal::TextResult(results, "uri"), "file:///tmp/x.png");
  EXPECT_EQ(portal::TextResult(results, "session_handle"), "/a/b");
  EXPECT_EQ(portal::TextResult(results, "count"), std::nullopt) << "not a text";
  EXPECT_EQ(portal::TextResult(results, "missing"), std::nullopt);
  EXPECT_EQ(portal::TextResult(nullptr, "uri"), std::nullopt);
  g_variant_unref(results);
}

}  // namespace
}  // namespace corvane::linuxdesk
