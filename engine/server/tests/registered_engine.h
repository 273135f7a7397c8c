// A private registry with the engine registered by the registration tool.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "base/run_program.h"
#include "registry/scoped_registry.h"

// SetUp runs the registration tool on the engine module before a test body starts, so a derived
// SetUp calls this one before it looks up a class.
class RegisteredEngine : public ::testing::Test {
 protected:
  static std::string Module() { return std::string(VISTREL_PROGRAM_DIR) + "/Vidrune.so"; }

  static vs::ProgramResult Tool(bool unregister) {
    std::vector<std::string> args{std::string(VISTREL_PROGRAM_DIR) + "/vsregister"};
    if (unregister) args.push_back("-u");
    args.push_back(Module());
    return vs::RunProgram(args);
  }

  void SetUp() override {
    vs::ProgramResult r = Tool(false);
    ASSERT_EQ(r.exit_code, 0) << r.output;
  }

  // As a member it exists before SetUp runs the tool.
  vs::ScopedRegistry registry_;
};
