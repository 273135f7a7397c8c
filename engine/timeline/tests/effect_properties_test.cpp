// Every effect kind, caption and transition gets its class and exactly its
// property list (names, types, values, times, interpolation), read back from
// the property setter attached to the timeline object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/utf.h"
#include "com/ptr.h"
#include "des/amtimeline.h"
#include "des/property_setter.h"
#include "des/registration.h"
#include "timeline/effect_kinds.h"
#include "timeline/transition_property_setter.h"

namespace vidrune {
namespace {

// One value as "TYPE:value@time/interp".
std::string Describe(const vs::des::TimedValue& tv) {
  // The variant's type goes in front of the value, so a test fails when a number is right but
  // stored under the wrong type.
  const VARIANT& v = tv.value;
  char text[128];
  switch (v.vt) {
    case VT_I4: std::snprintf(text, sizeof text, "I4:%d", v.lVal); break;
    case VT_INT: std::snprintf(text, sizeof text, "INT:%d", v.intVal); break;
    // The raw boolVal is printed: a stored 1 reads BOOL:1, while VARIANT_TRUE would read BOOL:-1.
    case VT_BOOL: std::snprintf(text, sizeof text, "BOOL:%d", v.boolVal); break;
    // Nine digits tell any two floats apart, so 29.97f prints as 29.9699993 instead of a rounded
    // 29.97.
    case VT_R4: std::snprintf(text, sizeof text, "R4:%.9g", double(v.fltVal)); break;
    // Ten digits reveal a double that went through float on the way: 0.3 then prints as
    // 0.3000000119.
    case VT_R8: std::snprintf(text, sizeof text, "R8:%.10g", v.dblVal); break;
    case VT_BSTR: std::snprintf(text, sizeof text, "BSTR:%s", vs::BstrToUtf8(v.bstrVal).c_str()); break;
    default: std::snprintf(text, sizeof text, "VT%d", v.vt); break;
  }
  std::string out = text;
  // A plain value at time 0 with interpolation 0 gets no suffix; if either is nonzero, both are
  // printed, as in @30000000/1.
  if (tv.time != 0 || tv.interp != 0) out += "@" + std::to_string(tv.time) + "/" + std::to_string(tv.interp);
  return out;
}

// "Name=value[,value...]" for every property, in order.
std::vector<std::string> Read(IAMTimelineObj* node) {
  std::vector<std::string> out;
  ComPtr<IPropertySetter> setter;
  // Without a setter the result is empty, the same as for a setter holding no properties, so an
  // expected {} accepts either.
  if (node->GetPropertySetter(setter.Put()) != S_OK) return out;
  for (const auto& p : vs::des::AsPropertySetter(setter.Get())->Properties()) {
    std::string line = vs::Utf16ToUtf8(p.name) + "=";
    for (std::size_t i = 0; i < p.values.size(); ++i) line += (i ? "," : "") + Describe(p.values[i]);
    out.push_back(line);
  }
  return out;
}

// Gives each test its own temporary directory with a registry path in it, registers the editing
// classes and creates a timeline that hands out empty nodes.
class EffectProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vs-props-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // Set before the registration below, so that the registry path already points into the
    // temporary directory.
    setenv("VISTREL_REGISTRY", (dir_ + "/registry").c_str(), 1);
    vs::des::RegisterEditingServicesClasses();
    ASSERT_EQ(vs::des::CAMTimeline::Create(timeline_.Put()), S_OK);
  }
  // The registry file goes first, because std::remove deletes a directory only when it is empty.
  void TearDown() override { std::remove((dir_ + "/registry").c_str()); std::remove(dir_.c_str()); }
  ComPtr<IAMTimelineObj> Node(TIMELINE_MAJOR_TYPE type) {
    ComPtr<IAMTimelineObj> n;
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(timeline_->CreateEmptyNode(n.Put(), type), S_OK);
    return n;
  }
  std::string dir_;
  ComPtr<IAMTimeline> timeline_;
};

// Parameters left out of the braces are zero, and the default span is 0 to 1000 ms.
EffectRecord Effect(int32_t group, int32_t kind, std::array<double, 5> params, int32_t start = 0, int32_t end = 1000) {
  EffectRecord r;
  r.Group = group;
  r.EffectKind = kind;
  r.Param = params;
  r.StartTime = start;
  r.EndTime = end;
  return r;
}

TEST_F(EffectProperties, EveryKindGivesItsClassAndExactProperties) {
  // The fractions show the cut to whole numbers: 10.9 becomes PointX 10 and 200.5 becomes Height
  // 200.
  EffectRecord overlay = Effect(0, 14, {10.9, 20, 300, 200.5, 0});
  overlay.Type = 3;
  overlay.Text = u"/data/frame.png";
  overlay.AlphaValue = 80;
  // Numbers cut toward zero, so -3.7 gives -3 and -20.7 gives -20. Rotation takes exactly 90, 180
  // or 270 as 1, 2 or 3; 89.9 and -90 keep their class but set nothing. Volume keys count from the
  // effect's start in 100 ns units: 2000 to 5000 ms puts the second key at 3000 * 10000 =
  // 30000000. Fade in runs from 0 to the parameter, fade out from the parameter to 0.
  struct Row {
    EffectRecord record;
    int clsid_index;  // into EffectClsidTable; -1 the audio mixer, -2 no class
    std::vector<std::string> props;
  } rows[] = {
      {Effect(0, 0, {1.9, 2.5, -3.7, 4, 5}), 2,
       {"EffectID=I4:1", "Control1Value=I4:2", "Control2Value=I4:-3", "Control3Value=I4:4"}},
      {Effect(0, 1, {1, 255, 0, 0, 0}), 8, {"FadeIn=BOOL:1", "FadeColor=I4:255"}},
      {Effect(0, 2, {}), 7, {"MakeShadow=I4:0", "ShadowOpacity=I4:200", "PixelRadius=I4:7"}},
      {Effect(0, 3, {9, 9, 9, 9, 9}), 3,
       {"Add=I4:1", "Freq=I4:5", "LightStrength=I4:100", "Phase=I4:100", "Strength=I4:0"}},
      {Effect(0, 4, {12.8}), 6, {"MaxSquare=I4:12"}},
      {Effect(0, 5, {128.6, 0.25}), 4, {"Alpha=I4:128", "AlphaRamp=R8:0.25"}},
      {Effect(0, 6, {40.2}), 0, {"Age=I4:40"}},
      {Effect(0, 8, {}), 5, {"XRay=I4:1"}},
      {Effect(0, 9, {}), 0, {"Grey=I4:1"}},
      {Effect(0, 10, {}), 5, {"Mirror=I4:1"}},
      {Effect(0, 11, {90.0}), 5, {"Rotation=I4:1"}},
      {Effect(0, 11, {180.0}), 5, {"Rotation=I4:2"}},
      {Effect(0, 11, {270.0}), 5, {"Rotation=I4:3"}},
      {Effect(0, 11, {89.9}), 5, {}},
      {Effect(0, 11, {-90.0}), 5, {}},
      {Effect(0, 12, {}), 0, {"FlickerFrequency=I4:700"}},
      {overlay, 9,
       {"Type=I4:3", "FilePath=BSTR:/data/frame.png", "AlphaValue=I4:80", "PointX=I4:10", "PointY=I4:20",
        "Width=I4:300", "Height=I4:200"}},
      {Effect(0, 15, {-20.7}), 1, {"Brightness=I4:-20"}},
      {Effect(1, 1001, {0.5}, 2000, 5000), -1, {"Vol=R8:0.5,R8:0.5@30000000/1"}},
      {Effect(1, 1002, {0.3}, 0, 1000), -1, {"Vol=R8:0,R8:0.3000000119@10000000/1"}},
      {Effect(1, 1003, {0.3}, 0, 1000), -1, {"Vol=R8:0.3000000119,R8:0@10000000/1"}},
      {Effect(0, 7, {}), -2, {}},
      {Effect(0, 13, {}), -2, {}},
      {Effect(0, 16, {}), -2, {}},
      {Effect(1, 4, {3}), -2, {}},    // a video kind in the audio group
      {Effect(0, 1001, {1}), -2, {}},  // an audio kind in the video group
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("kind " + std::to_string(row.record.EffectKind) + " group " + std::to_string(row.record.Group));
    const CLSID* clsid = EffectClassFor(row.record.Group, row.record.EffectKind);
    // For these rows only the class lookup is checked; no node is made and SetEffectProps is not
    // called.
    if (row.clsid_index == -2) {
      EXPECT_EQ(clsid, nullptr);
      continue;
    }
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(clsid, nullptr);
    EXPECT_EQ(*clsid, row.clsid_index == -1 ? CLSID_AudMixer : EffectClsidTable[std::size_t(row.clsid_index)]);
    auto node = Node(TIMELINE_MAJOR_TYPE_EFFECT);
    EXPECT_TRUE(SetEffectProps(node.Get(), row.record));
    // Whole lists are compared, so a missing, extra or reordered property fails as well as a wrong
    // value.
    EXPECT_EQ(Read(node.Get()), row.props);
  }
}

TEST_F(EffectProperties, CaptionGetsSeventeenPropertiesInOrder) {
  TextOverlayRecord o;
  o.Type = 4000;
  o.Text = u"/logo.png##ZENT##ARIL##Hello";
  o.Font = u"Arial";
  o.FontSize = 24;
  // All bits set must come back as 4294967295, which a signed 32-bit value would show as -1; the
  // colours are therefore expected as R8.
  o.FontColor = 0xFFFFFFFFu;
  // Not a plain 0 or 1, to show that the number itself is passed on: 0x11 reads back as I4:17.
  o.Bold = 0x11;
  o.Underline = 128;
  o.BoxLineColor = 0xFF00FF;
  o.BoxFillColor = 25;
  o.Left = 1;
  o.Top = 2;
  o.Right = 3;
  o.Bottom = 4;
  o.HorzAlign = 5;
  o.VertAlign = 6;
  auto node = Node(TIMELINE_MAJOR_TYPE_EFFECT);
  // Both constructor arguments return as the last two properties, Duration and Framerate.
  CEffectPropertySetter setter(4000.0f, 29.97f);
  EXPECT_EQ(setter.SetTextOverlayProps(node.Get(), o), 1);
  const std::vector<std::string> expected = {
      "Type=I4:4000", "Text=BSTR:/logo.png##ZENT##ARIL##Hello", "Font=BSTR:Arial", "FontSize=I4:24",
      "FontColor=R8:4294967295", "Bold=I4:17", "Underline=I4:128", "BoxLineColor=R8:16711935",
      "BoxFillColor=R8:25", "left=I4:1", "top=I4:2", "right=I4:3", "bottom=I4:4", "HorzAlign=I4:5",
      "VertAlign=I4:6", "Duration=R4:4000", "Framerate=R4:29.9699993"};
  EXPECT_EQ(Read(node.Get()), expected);
}

TEST_F(EffectProperties, TransitionsByClass) {
  CTransitionPropertySetter setter;
  struct Row {
    CLSID clsid;
    double param;
    std::vector<std::string> props;
  } rows[] = {
      {CLSID_DxtCompositor, 0,
       {"SrcOffsetY=INT:0", "SrcOffsetX=INT:0", "SrcHeight=INT:240", "SrcWidth=INT:320", "OffsetY=INT:120",
        "OffsetX=INT:160", "Height=INT:120", "Width=INT:160"}},
      {CLSID_DxtKey, 0, {"RGB=INT:0", "KeyType=INT:1", "Invert=INT:1"}},
      {CLSID_DxtJpeg, 101.7, {"MaskNum=I4:101", "BorderSoftness=I4:50", "BorderWidth=I4:0", "BorderColor=I4:16777215"}},
      {MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}"), 3, {}},
  };
  for (const auto& row : rows) {
    TransitionRecord r;
    r.Clsid = row.clsid;
    r.Param = row.param;
    // The first two numbers are the offsets and the last two the size: DestRect gives OffsetX 160,
    // OffsetY 120, Width 160 and Height 120.
    r.SourceRect = {0, 0, 320, 240, 320, 240};
    r.DestRect = {160, 120, 320, 240, 160, 120};
    auto node = Node(TIMELINE_MAJOR_TYPE_TRANSITION);
    // A class without properties of its own, as in the last row, still returns 1 and leaves the
    // list empty.
    EXPECT_EQ(setter.SetPropsFor(node.Get(), r), 1);
    EXPECT_EQ(Read(node.Get()), row.props) << GuidToString(row.clsid);
  }
}

TEST_F(EffectProperties, AnsiNamesAndAttachingOneProperty) {
  vs::Bstr name;
  *name.Put() = AnsiToBstr("SrcOffsetY", 10);
  // The length passed in counts the ten letters without the terminator, and the string must have
  // exactly that length.
  EXPECT_EQ(name.Length(), 10u);
  EXPECT_EQ(name.Utf8(), "SrcOffsetY");
  auto node = Node(TIMELINE_MAJOR_TYPE_EFFECT);
  CEffectPropertySetter setter;
  DEXTER_VALUE none{};
  EXPECT_EQ(setter.AttachProperty(node.Get(), {name.Get(), 0, 0}, &none), 0);  // no values: refused
  EXPECT_EQ(setter.ReadProperties(node.Get()), 1);
}

}  // namespace
}  // namespace vidrune
