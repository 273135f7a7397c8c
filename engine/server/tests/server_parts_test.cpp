// Parts of the server tested in-process: CWinUtil and the registration script.
#include <cstddef>
#include <iterator>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "contract/mov_source.h"
#include "interfaces/transcoding.h"
#include "registry/scoped_registry.h"
#include "server/class_table.h"
#include "server/transcoder_base.h"
#include "server/win_util.h"

namespace vidrune {
namespace {

// SetRegistryString and DeleteRegistryKey answer 1 for success and 0 for failure, not a Windows
// error code.
TEST(WinUtil, RegistryWritesReportTheirOutcome) {
  vs::ScopedRegistry registry;
  CWinUtil util;
  const std::string key = "Media Type\\Extensions\\.mov";
  const std::string source = GuidToString(CLSID_MovMp4Source);
  EXPECT_EQ(util.SetRegistryString(HKEY_CLASSES_ROOT, key, "Source Filter", source), 1);
  std::string value;
  // The value was written as "Source Filter" and is read in lower case, so value names must match
  // whatever their case.
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, key, "source filter", &value), ERROR_SUCCESS);
  EXPECT_EQ(value, source);
  EXPECT_EQ(util.DeleteRegistryKey(HKEY_CLASSES_ROOT, key), 1);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, key));
  // The 1 tells that the key is absent afterwards, not that this call removed it.
  EXPECT_EQ(util.DeleteRegistryKey(HKEY_CLASSES_ROOT, key), 1);  // already gone
  // A key with subkeys is not deleted, and that is reported.
  ASSERT_EQ(util.SetRegistryString(HKEY_CLASSES_ROOT, "Parent\\Child", "", "x"), 1);
  EXPECT_EQ(util.DeleteRegistryKey(HKEY_CLASSES_ROOT, "Parent"), 0);
  // A damaged registry refuses both and stays as it is.
  ASSERT_TRUE(vs::WriteFileAtomically(registry.File(), "damaged"));
  EXPECT_EQ(util.SetRegistryString(HKEY_CLASSES_ROOT, key, "Source Filter", "x"), 0);
  // This key has no subkeys, so only the damaged file can be the reason for the 0.
  EXPECT_EQ(util.DeleteRegistryKey(HKEY_CLASSES_ROOT, "Parent\\Child"), 0);
  util.PumpMessages();  // nothing installed: returns at once
}

TEST(ClassTable, FollowsTheRegistrationOrder) {
  auto table = ClassTable();
  ASSERT_EQ(table.size(), std::size(kVidruneClasses));
  // A class added to the table needs its entry here at the same index, since the loop below is
  // bounded by the table's size.
  const CLSID order[] = {CLSID_TimelineEditor, CLSID_WMVTranscoding, CLSID_MMPlayer,     CLSID_MMUtil,
                         CLSID_MediaAnalysis,  CLSID_FLVTranscoding, CLSID_MP4Transcoding};
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].clsid, order[i]) << i;
  const std::string script = RegistrationScript("MMUtil", CLSID_MMUtil);
  EXPECT_NE(script.find("Vidrune.MMUtil.1 = s 'MMUtil Class'"), std::string::npos);
  EXPECT_NE(script.find("ForceRemove {1EEBC41E-236C-45C9-86A0-08FB6EB75239}"), std::string::npos);
  // In a registrar script NoRemove keeps the shared CLSID parent when one class unregisters, while
  // ForceRemove clears the class's own key before it is written anew.
  EXPECT_NE(script.find("NoRemove CLSID"), std::string::npos);
}

// The zero rows hold the edges: 11 lies between 10 and 12, which both give 2, yet gives 0 itself,
// so the formats are matched one by one and not as a range.
TEST(Transcoders, MediaFormatsChooseTheSourceKind) {
  struct Case {
    LONG format;
    int32_t kind;
  } cases[] = {{5, 1}, {17, 1}, {10, 2}, {12, 2}, {15, 2}, {18, 2}, {0, 0}, {1, 0}, {11, 0}, {33, 0}};
  for (const auto& c : cases) EXPECT_EQ(CTranscoderBase<IFLVTranscoding>::SourceKindOf(c.format), c.kind) << c.format;
}

}  // namespace
}  // namespace vidrune
