// The effect package install dialog's tests on the headless back-end, over
// a copy of the generated effect folders and the sample packages: the
// fixture, with the chooser answered by the test and the dialog run
// modally through steps played as a user.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/define_effect.h"
#include "modal_steps.h"
#include "model/tests/effect_file_builder.h"
#include "ui/dialogs/pop_eft_file_declare.h"
#include "ui/shell/pop_message.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

namespace package_install_dialog {

namespace fs = std::filesystem;

inline const std::string kPrograms = std::string(VISTREL_PROGRAM_DIR) + "/";

// Every file and folder below a folder, relative to it.
inline std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) found.push_back(fs::relative(e.path(), root).string());
  std::sort(found.begin(), found.end());
  return found;
}

// A shape effect no program folder holds, with its data file spark.epn.
inline ClipFileRecipe StarShape() {
  ClipFileRecipe shape;
  shape.major = 1, shape.minor = 3;
  shape.texts[0] = "Star", shape.texts[1] = "Star.ica", shape.texts[3] = "spark.epn";
  shape.id = 987654321;
  shape.thumbnail = PackedDib24(4, 4, 0, 0, 255);
  return shape;
}

class PackageInstallDialogTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "vistrel-declare-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    program_ = root_.string() + "/program/";
    fs::create_directories(program_);
    for (const char* folder : {"effect_clip", "effect_data"})
      fs::copy(kPrograms + folder, program_ + folder, fs::copy_options::recursive);
    packages_ = root_ / "packages";
    fs::create_directories(packages_);
    library_ = std::make_unique<CDefineEffect>(program_);
    ASSERT_EQ(library_->LoadEffectLibrary(), 1);
    context_ = std::make_unique<AppContext>(kPrograms, "Vistrel");
    context_->SetEffectLibrary(library_.get());
    vs::SetDialogService(&chooser_);
  }
  void TearDown() override {
    // No read of the test may outlive it: it reads the test's files.
    EXPECT_TRUE(PackageReading::AllEndedWithin(std::chrono::seconds(30))) << "a package read still runs";
    vs::SetDialogService(nullptr);
    context_.reset();
    library_.reset();
    fs::remove_all(root_);
    HeadlessUiTest::TearDown();
  }

  std::string Sample(const char* name) const { return kPrograms + "effect_package/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = packages_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  void Choose(const std::string& path) { chooser_.file_answers.push_back({true, {path}, 1}); }
  std::string Message(unsigned number) const { return context_->LangText("pop_msg", PopMessageKey(number)); }

  // Runs the dialog modally with the steps (modal_steps.h); its result.
  static constexpr int kLeftOpen = ModalSteps<CPopEftFileDeclare>::kLeftOpen;
  INT_PTR Run(CPopEftFileDeclare& dialog, std::vector<ModalSteps<CPopEftFileDeclare>::Step> steps) {
    ModalSteps<CPopEftFileDeclare> player;
    const INT_PTR result = player.Run(std::move(steps), [&] { return dialog.DoModal(); });
    boxes_ = player.Boxes();
    return result;
  }
  static void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    vs::testing::ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
  }
  static std::string Text(const CWnd& edit) { return edit.GetWindowText(); }

  fs::path root_, packages_;
  std::string program_;
  std::unique_ptr<CDefineEffect> library_;
  std::unique_ptr<AppContext> context_;
  vs::AnsweringDialogService chooser_;
  std::vector<std::string> boxes_;
};

}  // namespace package_install_dialog
