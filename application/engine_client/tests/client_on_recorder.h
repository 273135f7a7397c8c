// The fixture of the tests that run the client on a recording stand-in of
// the engine.
#pragma once
#include <gtest/gtest.h>

#include "client_test_support.h"
#include "engine_client/timeline_editor.h"
#include "recording_timeline_editor.h"

namespace client_test {

// The client over a recording stand-in of the engine, with the model of a
// test and its notices; the output set as the test needs.
class ClientOnRecorderTest : public ::testing::Test {
 protected:
  void SetOutput(int kind, int width, int height, std::uintptr_t window) {
    editor.m_nOutputKind = kind;
    editor.m_nOutputWidth = width;
    editor.m_nOutputHeight = height;
    editor.m_hVideoWnd = reinterpret_cast<HWND>(window);
  }
  Model m;
  Notices notices;
  ComPtr<RecordingTimelineEditor> recorder = RecordingTimelineEditor::Make();
  CTimelineEditor editor{ComPtr<ITimelineEditor>(recorder.Get())};
};

}  // namespace client_test
