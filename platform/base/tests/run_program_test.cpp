#include "base/run_program.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProgram, ExitCodesAndOutput) {
  vs::ProgramResult r = vs::RunProgram({"printf", "%s|%s", "one arg with spaces", "it's"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "one arg with spaces|it's");  // arguments reach it unchanged, no shell between
  EXPECT_EQ(vs::RunProgram({"false"}).exit_code, 1);
  r = vs::RunProgram({"ls", "/definitely/not/here"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_FALSE(r.output.empty());  // stderr is collected too
  EXPECT_EQ(vs::RunProgram({"/no/such/program"}).exit_code, -1);
  EXPECT_EQ(vs::RunProgram({}).exit_code, -1);
}

}  // namespace
