// The plug-in as the engine meets it: registered into a private registry by
// the registration tool, created by CLSID through the registry, configured by
// property name and run frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "caption_fixture.h"
#include "com/creation.h"
#include "com/typelib.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"

using namespace caption_test;

namespace {

// The tests compare the registered InprocServer32 value with this same string, so the tool has to
// store the path exactly as it was given.
const std::string kModule = std::string(VISTREL_PROGRAM_DIR) + "/Glyphora.so";

// Runs the tool through the shell and gives back its exit code. Single quotes keep spaces in paths
// together, so no argument may itself contain one.
int RunRegistrationTool(const std::vector<std::string>& args) {
  std::string command = std::string("'") + VISTREL_PROGRAM_DIR + "/vsregister'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // std::system returns a wait status, in which exit code 1 is not the number 1, hence the
  // unpacking. Exit codes run from 0 to 255, so -1 cannot be mistaken for one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class GlyphoraModule : public ::testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs against a half-registered
  // module.
  void SetUp() override { ASSERT_EQ(RunRegistrationTool({kModule}), 0); }
  const std::string class_key_ = "CLSID\\" + GuidToString(CLSID_MMEffect);
  // As a member this is constructed before SetUp runs the tool and destroyed after the test body.
  // gtest builds a new fixture object per test, so keys removed or added by one test do not carry
  // over through this member.
  vs::ScopedRegistry registry_;
};

TEST_F(GlyphoraModule, RegistrationWritesTheClassKeys) {
  ExpectTransformClassRegistered(CLSID_MMEffect, "DXImageTransform.Varnoth.MMEffect", "Movie Maker Varnoth Effect",
                                 kModule);
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(LIBID_VarnothLib, 1, 0), S_OK);

  // Registering again replaces the class key whole.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, class_key_ + "\\Stray", "", "left over"), ERROR_SUCCESS);
  ASSERT_EQ(RunRegistrationTool({kModule}), 0);
  // The tool has no reason to write Stray itself, so its absence shows that the old key was
  // deleted and not merely written over.
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, class_key_ + "\\Stray"));
  // The deletion must be followed by a fresh write: the server path has to be back.
  EXPECT_EQ(ClassesValue(class_key_ + "\\InprocServer32"), kModule);

  // Unregistering removes the class and its category; the type library stays.
  ASSERT_EQ(RunRegistrationTool({"-u", kModule}), 0);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, class_key_));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "DXImageTransform.Varnoth.MMEffect"));
  // The parent key is shared by all classes, so removing one class must not take it along.
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  EXPECT_EQ(vs::CheckTypeLibraryRegistered(LIBID_VarnothLib, 1, 0), S_OK);
  ComPtr<IUnknown> none;
  EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_MMEffect, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, none.PutVoid())));
}

TEST_F(GlyphoraModule, CreatedByClsidConfiguredByNameRunPerFrame) {
  ComPtr<IDispatch> effect;
  ASSERT_EQ(CoCreateInstance(CLSID_MMEffect, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, effect.PutVoid()), S_OK);
  IDispatch* d = effect.Get();
  // The editing services' order and types: integers, doubles, a BSTR, floats,
  // and the text as a BSTR under the tag 12.
  vs::Bstr text(u"News ticker");
  // The variant borrows the string pointer from text and is never cleared here, so text has to
  // stay alive until the Put has returned.
  VARIANT tagged{};
  tagged.vt = VT_VARIANT;
  tagged.bstrVal = text.Get();
  ASSERT_EQ(PutI4(d, u"Type", 1004), S_OK);
  ASSERT_EQ(Put(d, u"Text", tagged), S_OK);
  ASSERT_EQ(PutText(d, u"Font", u"Arial"), S_OK);
  ASSERT_EQ(PutI4(d, u"FontSize", 40), S_OK);
  ASSERT_EQ(PutR8(d, u"FontColor", 0xFFFFFF), S_OK);
  ASSERT_EQ(PutI4(d, u"Bold", 1), S_OK);
  ASSERT_EQ(PutI4(d, u"Underline", 0), S_OK);
  ASSERT_EQ(PutR8(d, u"BoxLineColor", 0xFF00FF), S_OK);
  ASSERT_EQ(PutR8(d, u"BoxFillColor", 0xFF0000), S_OK);
  // The middle of the 720 by 480 frame that Setup is given below.
  ASSERT_EQ(PutI4(d, u"left", 360), S_OK);
  ASSERT_EQ(PutI4(d, u"top", 240), S_OK);
  ASSERT_EQ(PutI4(d, u"right", 0), S_OK);
  ASSERT_EQ(PutI4(d, u"bottom", 0), S_OK);
  ASSERT_EQ(PutI4(d, u"HorzAlign", 0), S_OK);
  ASSERT_EQ(PutI4(d, u"VertAlign", 0), S_OK);
  ASSERT_EQ(PutR4(d, u"Duration", 5000.0f), S_OK);
  ASSERT_EQ(PutR4(d, u"Framerate", 25.0f), S_OK);

  auto dx_effect = effect.As<IDXEffect>();
  auto transform = effect.As<IDXTransform>();
  ASSERT_TRUE(dx_effect && transform);
  // Starts at zero so that a get_Duration that fails without writing shows as a mismatch, since
  // its result is not tested.
  FLOAT seconds = 0;
  dx_effect->get_Duration(&seconds);
  EXPECT_FLOAT_EQ(seconds, 2.0f);  // "Duration" went to the effect's milliseconds
  ASSERT_EQ(transform->Setup(1, 720, 480), S_OK);

  Frame in(720, 480);
  // Far to the right of any frame, so the first step passes the comparison and merely sets the
  // starting point.
  double previous = 1e9;
  for (FLOAT progress : {0.40f, 0.45f, 0.50f, 0.55f, 0.60f}) {
    // A new, zeroed output per step, so ink left by an earlier step cannot be counted.
    Frame out(720, 480, 0);
    ASSERT_EQ(dx_effect->put_Progress(progress), S_OK);
    ASSERT_EQ(transform->Execute(&in.frame, 1, &out.frame), S_OK);
    Box ink = InkBox(out, IsLight);
    ASSERT_FALSE(ink.Empty()) << progress;
    // The text must run leftwards. A step of 0.05 is 0.25 s, so 72 px means 288 px a second;
    // asking for more than 60 leaves 12 px of slack for what the ink box measures.
    EXPECT_LT(ink.CentreX(), previous - 60) << progress;  // 72 px per 0.05 of 5 s
    previous = ink.CentreX();
    // The colour property has blue in its high byte while pixels are 0xAARRGGBB, so BoxFillColor
    // 0xFF0000 comes out as opaque blue. Column 0 shows that the band reaches the frame's left
    // edge.
    EXPECT_EQ(out.At(0, 240), 0xFF0000FFu);
    // Row 10 lies above the band and keeps the grey of the input.
    EXPECT_EQ(out.At(0, 10), kGrey);
  }

  // Frames the effect cannot take (misaligned rows) are refused untouched.
  const LONG stride = 720 * 4 + 2;
  // Rows are 2880 bytes of pixels plus 2, so the second row starts at byte 2882, off a 4-byte
  // boundary.
  std::vector<BYTE> bytes(static_cast<std::size_t>(stride) * 480, 0);
  DXFrame odd{bytes.data(), 720, 480, stride};
  EXPECT_EQ(transform->Execute(&in.frame, 1, &odd), E_INVALIDARG);
  // The buffer began as zeros, so a count of zeros equal to its size means that no other value was
  // written.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), BYTE{0}), static_cast<std::ptrdiff_t>(bytes.size()));
}

TEST_F(GlyphoraModule, TransitionRegisteredCreatedByClsidAndBlending) {
  ExpectTransformClassRegistered(CLSID_MMTransition, "DXImageTransform.Varnoth.MMTransition",
                                 "Movie Maker Varnoth Transition", kModule);

  ComPtr<IDispatch> transition;
  ASSERT_EQ(CoCreateInstance(CLSID_MMTransition, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, transition.PutVoid()),
            S_OK);
  ASSERT_EQ(PutI4(transition.Get(), u"Type", 0), S_OK);  // no caption: the cross-fade alone
  auto dx_effect = transition.As<IDXEffect>();
  auto transform = transition.As<IDXTransform>();
  ASSERT_TRUE(dx_effect && transform);
  // A transition needs two inputs. The refusal comes first, so the next call also shows that it
  // does not spoil the object for a correct set-up.
  EXPECT_EQ(transform->Setup(1, 64, 48), E_INVALIDARG);
  ASSERT_EQ(transform->Setup(2, 64, 48), S_OK);
  Frame a(64, 48, 0xFFFF0000), b(64, 48, 0xFF0000FF);
  const DXFrame inputs[2] = {a.frame, b.frame};
  // Red is 255 * (1 - progress) and blue 255 * progress: at 0.25 they are 191.25 and 63.75, so 191
  // and 64. At 0.5 both are 127.5, which may round either way, hence the tolerance of 1.
  struct {
    FLOAT progress;
    int red, blue;
  } cases[] = {{0.0f, 255, 0}, {0.25f, 191, 64}, {0.5f, 128, 128}, {0.75f, 64, 191}, {1.0f, 0, 255}};
  for (const auto& k : cases) {
    Frame out(64, 48, 0);
    ASSERT_EQ(dx_effect->put_Progress(k.progress), S_OK);
    ASSERT_EQ(transform->Execute(inputs, 2, &out.frame), S_OK);
    // Two opposite corners and a point inside, to show that the blend covers more than one region.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{30, 20}}) {
      EXPECT_NEAR(Red(out.At(x, y)), k.red, 1) << k.progress;
      EXPECT_NEAR(Blue(out.At(x, y)), k.blue, 1) << k.progress;
    }
  }
}

TEST_F(GlyphoraModule, ClassObjectsAndUnloading) {
  constexpr CLSID kOverlayClass = MakeGuid("{ABC50B96-0E4B-4DC7-8954-4C1F6C5CFB58}");  // another module's
  ExpectClassObjectsAndUnloading(kModule, CLSID_MMEffect, kOverlayClass);
}

}  // namespace
