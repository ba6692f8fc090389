#include <gtest/gtest.h>

#include "base/KeyedCollection.h"

namespace corvane {
namespace {

TEST(KeyedCollection, KeepsOrderAndFailsOnDuplicateOrMissingKeys) {
  KeyedCollection<int> c;
  c.add(5, "5");
  c.add(-3, "-3");
  EXPECT_EQ(c.count(), 2u);
  EXPECT_EQ(c.at(1), 5);
  EXPECT_EQ(c.item("-3"), -3);
  EXPECT_THROW(c.add(7, "5"), Failure);
  EXPECT_THROW(c.item("6"), Failure);
  EXPECT_THROW(c.at(3), Failure);
  c.remove("5");
  EXPECT_EQ(c.at(1), -3);
  EXPECT_THROW(c.remove("5"), Failure);
}

}  // namespace
}  // namespace corvane
