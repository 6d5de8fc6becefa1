// One-based arrays: range checks and re-dimensioning.
#include <gtest/gtest.h>

#include "platform/array1.h"

namespace kestrel {

TEST(Array1, IndexesFromOneAndRefusesOutsideTheRange) {
  Array1<float, 3> a;
  a(1) = 1.5f;
  a[3] = 3.5f;
  EXPECT_EQ(a(1), 1.5f);
  EXPECT_EQ(a(3), 3.5f);
  // Index 0 lies below the one-based range and 4 lies past the declared size of 3, so both raise
  // IndexError.
  EXPECT_THROW(a(0), IndexError);
  EXPECT_THROW(a(4), IndexError);
}

TEST(DynArray1, RedimClearsAndKeepsItsBounds) {
  DynArray1<double> a(4);
  a(4) = 2.0;
  a.redim(8);
  EXPECT_EQ(a.count(), 8);
  EXPECT_EQ(a(4), 0.0);
  EXPECT_THROW(a(9), IndexError);
  // Bounds of 5 and 0 span indexes 0 to 5, which is six elements, so index 0 is valid here.
  DynArray1<int> b(5, 0);
  EXPECT_EQ(b.count(), 6);
  EXPECT_NO_THROW(b(0));
}

}  // namespace kestrel
