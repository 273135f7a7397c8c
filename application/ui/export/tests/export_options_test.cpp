// Every export choice of the settings page, as the configuration keeps it,
// through the encoder's set-up to the calls the engine receives: container
// and codec, frame size, frame rate, key-frame interval, both bit rates and
// the fixed sound format. The rows together take every entry of every table,
// each row different values, so an index shifted in any table shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine_client/tests/client_on_recorder.h"
#include "ui/export/export_options.h"

namespace {

// One table row: six indexes in the order Choose() takes them, then the values the engine must get
// for them. The expected values are literals, not looked up in the option tables, so a wrong table
// cannot supply both sides of a comparison.
struct Row {
  int format, size, rate, key, video, audio;
  // What the engine must receive.
  const char* codec;
  int width, height;
  const char* fps;  // as the recorder prints it
  int keySeconds, videoKbps, audioKbps;
  const char* encoding;
};

// Each column runs through its table from 0: sizes to 7, rates and keys to 5, both bit rates to 4.
// The last rows go back to lower indexes in other combinations. No check compares the rows with
// the table sizes, so a new table entry needs a row here.
const Row kRows[] = {
    {0, 0, 0, 0, 0, 0, "WMV2", 160, 120, "20", 3, 300, 56, "SetWMVEncoding"},
    {1, 1, 1, 1, 1, 1, "H264", 176, 132, "23.976", 5, 450, 64, "SetMP4Encoding"},
    {0, 2, 2, 2, 2, 2, "WMV2", 240, 180, "24", 8, 700, 72, "SetWMVEncoding"},
    {1, 3, 3, 3, 3, 3, "H264", 320, 240, "25", 10, 1000, 96, "SetMP4Encoding"},
    {0, 4, 4, 4, 4, 4, "WMV2", 400, 300, "29.97", 15, 2000, 128, "SetWMVEncoding"},
    {1, 5, 5, 5, 4, 4, "H264", 448, 336, "30", 20, 2000, 128, "SetMP4Encoding"},
    {0, 6, 4, 3, 2, 1, "WMV2", 576, 432, "29.97", 10, 700, 64, "SetWMVEncoding"},
    {1, 7, 5, 2, 0, 0, "H264", 640, 480, "30", 8, 300, 56, "SetMP4Encoding"},
};

std::string Text(ExportNames (*names)(), int index) { return std::string(names()[index]); }
// std::stoi reads the leading digits and ignores what follows, so a unit after the number would
// not matter; a text without a leading number throws.
int Number(const std::string& text) { return std::stoi(text); }

class ExportChoices : public client_test::ClientOnRecorderTest {
 protected:
  // The choices as the page commits them: each combo's index into its field.
  void Choose(const std::array<int, 6>& indexes) {
    // Each option holds a pointer to a config member, so the order of ExportOptions() must match
    // the order of the array. The index is stored unchecked, which lets a test plant one outside
    // its table.
    for (std::size_t i = 0; i < indexes.size(); ++i) m.config.*ExportOptions()[i].index = indexes[i];
  }
};

TEST_F(ExportChoices, EveryChoiceReachesTheEngineAsItsTableSays) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("row " + std::to_string(&row - kRows));
    // One recorder serves all rows. With earlier calls left in it, the one-element lists expected
    // below would no longer match.
    recorder->calls.clear();
    Choose({row.format, row.size, row.rate, row.key, row.video, row.audio});
    // The extension comes from the format's own name, so row 0 exports to /out/Output.WMV and row
    // 1 to /out/Output.MP4.
    m.config.m_strExportPath = "/out/Output." + Text(GetExportFormatNames, row.format);
    ASSERT_TRUE(SetUpExportEncoder(m.config, editor));
    ASSERT_TRUE(editor.SetupOutput());

    // Comparing the whole list checks the argument and also that the call came exactly once.
    EXPECT_EQ(recorder->CallsTo("SetVideoEncoder"), std::vector<std::string>{"SetVideoEncoder(\"" + std::string(row.codec) + "\")"});
    char init[160];
    // Row 1 gives InitEncoding("/out/Output.MP4", 23.976, 176, 132, 44100, 2, 16, 30). The rate
    // goes in as text, so no float formatting here can differ from the recorder's.
    std::snprintf(init, sizeof init, "InitEncoding(\"%s\", %s, %d, %d, 44100, 2, 16, 30)",
                  m.config.m_strExportPath.c_str(), row.fps, row.width, row.height);
    EXPECT_EQ(recorder->CallsTo("InitEncoding"), std::vector<std::string>{init});
    EXPECT_EQ(recorder->CallsTo("put_VideoKBitrate"), std::vector<std::string>{"put_VideoKBitrate(" + std::to_string(row.videoKbps) + ")"});
    EXPECT_EQ(recorder->CallsTo("put_AudioKBitrate"), std::vector<std::string>{"put_AudioKBitrate(" + std::to_string(row.audioKbps) + ")"});
    EXPECT_EQ(recorder->CallsTo("put_SecondsPerKeyframe"),
              std::vector<std::string>{"put_SecondsPerKeyframe(" + std::to_string(row.keySeconds) + ")"});
    // The container choice has to be the last call recorded, after the codec, size and bit rates.
    EXPECT_EQ(recorder->Names().back(), row.encoding);

    // What the user saw in each combo says the same as what was encoded.
    EXPECT_EQ(Text(GetExportFormatNames, row.format), std::string(row.codec) == "H264" ? "MP4" : "WMV");
    EXPECT_EQ(Text(GetExportFrameSizeNames, row.size), std::to_string(row.width) + " * " + std::to_string(row.height));
    // Compared as numbers, so the label may write a rate differently from the recorder.
    EXPECT_DOUBLE_EQ(std::stod(Text(GetExportFrameRateNames, row.rate)), std::stod(row.fps));
    EXPECT_EQ(Number(Text(GetExportKeyFrameNames, row.key)), row.keySeconds);
    EXPECT_EQ(Number(Text(GetExportVideoBitrateNames, row.video)), row.videoKbps);
    EXPECT_EQ(Number(Text(GetExportAudioBitrateNames, row.audio)), row.audioKbps);
  }
}

// Choose() is not called, so the indexes the config starts with are what is tested. Only the path
// is set, because an empty one is refused.
TEST_F(ExportChoices, TheProgramStartsOnWmv400x300At30FpsWith10sKeysAnd1000kAnd128k) {
  m.config.m_strExportPath = "/out/Output.WMV";
  ASSERT_TRUE(SetUpExportEncoder(m.config, editor));
  ASSERT_TRUE(editor.SetupOutput());
  EXPECT_EQ(recorder->CallsTo("InitEncoding"), std::vector<std::string>{"InitEncoding(\"/out/Output.WMV\", 30, 400, 300, 44100, 2, 16, 30)"});
  EXPECT_EQ(recorder->CallsTo("SetVideoEncoder"), std::vector<std::string>{"SetVideoEncoder(\"WMV2\")"});
  EXPECT_EQ(recorder->CallsTo("put_SecondsPerKeyframe"), std::vector<std::string>{"put_SecondsPerKeyframe(10)"});
  EXPECT_EQ(recorder->CallsTo("put_VideoKBitrate"), std::vector<std::string>{"put_VideoKBitrate(1000)"});
  EXPECT_EQ(recorder->CallsTo("put_AudioKBitrate"), std::vector<std::string>{"put_AudioKBitrate(128)"});
}

TEST_F(ExportChoices, AChoiceOutsideItsTableOrNoPathSetsNothingUp) {
  const std::array<int, 6> good{1, 7, 5, 5, 4, 4};
  for (std::size_t option = 0; option < good.size(); ++option) {
    // The count is read from the table itself, so the upper bound tested follows a table that
    // grows or shrinks.
    const int count = static_cast<int>(ExportOptions()[option].names().size());
    for (int bad : {-1, count}) {
      SCOPED_TRACE("option " + std::to_string(option) + " index " + std::to_string(bad));
      // Starting again from the valid set leaves one wrong index per pass, so a refusal can only
      // come from that option.
      std::array<int, 6> choice = good;
      choice[option] = bad;
      Choose(choice);
      m.config.m_strExportPath = "/out/Output.MP4";
      // Cleared before each call, so the checks after it show that a refused set-up left the
      // editor's output untouched.
      editor.m_nOutputKind = OUTPUT_NONE;
      editor.m_strOutputPath.clear();
      EXPECT_FALSE(SetUpExportEncoder(m.config, editor));
      EXPECT_EQ(editor.m_nOutputKind, OUTPUT_NONE);
      EXPECT_TRUE(editor.m_strOutputPath.empty());
    }
  }
  // With all six indexes valid again, the empty path is the only reason left to refuse.
  Choose(good);
  m.config.m_strExportPath.clear();
  EXPECT_FALSE(SetUpExportEncoder(m.config, editor));
  EXPECT_EQ(editor.m_nOutputKind, OUTPUT_NONE);
}

}  // namespace
