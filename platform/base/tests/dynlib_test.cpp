/*
 * Opens the C maths library through vs::DynamicLibrary, calls a function found in it, then moves
 * and closes the handle and tries two files that cannot be loaded. The lookups by name come before
 * the move, because the move leaves `math` closed.
 */
#include "base/dynlib.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/temp_folder.h"

namespace {

TEST(DynamicLibrary, OpensFindsAndReportsFailures) {
  vs::DynamicLibrary math;
  ASSERT_TRUE(math.Open("libm.so.6")) << math.Error();
  auto cosine = math.Function<double (*)(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.Symbol("NoSuchSymbol"), nullptr);

  vs::DynamicLibrary moved(std::move(math));
  EXPECT_FALSE(math.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  // A symbol lookup on the emptied object answers null even for a name that was found earlier.
  EXPECT_EQ(math.Symbol("cos"), nullptr);
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());

  vs::TempFolder folder;
  std::ofstream(folder.File("fake.so")) << "not a library";
  vs::DynamicLibrary broken;
  EXPECT_FALSE(broken.Open(folder.File("fake.so")));
  EXPECT_FALSE(broken.Error().empty());
  EXPECT_FALSE(broken.Open(folder.File("missing.so")));
  EXPECT_NE(broken.Error().find("missing.so"), std::string::npos);
}

}  // namespace
