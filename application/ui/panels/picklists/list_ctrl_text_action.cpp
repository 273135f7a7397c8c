#include "ui/panels/picklists/list_ctrl_text_action.h"

#include "effects/define_effect.h"

// The action page's panel: no box colour.
const CaptionPanelLayout CListCtrlTextAction::kLayout{
    1162, 1163, 1167, 1164, 1168, 1169, 1165, 1170, 0,
    {92, 103}, 174, {92, 132}, 174, 163, 17, 83, {151, 176, 266, 184}, 100, 0, 1470, 3};

namespace {
// The entry's stored numbers that place the caption: horizontally in
// percent of the picture's width, vertically in percent of its height.
constexpr int kHorizontalOffsetValue = 3, kVerticalOffsetValue = 4;
}  // namespace

std::string CListCtrlTextAction::PictureOf(int entry) const {
  return Library()->GetDataName(Info().category, entry);
}

void CListCtrlTextAction::SetUpPreviewFor(int entry) {
  m_preview.m_nCaptionType = CZRTextImgPosiCtrl::kCaptionBeside;
  m_preview.m_nHOffset = Library()->GetValue(Info().category, entry, kHorizontalOffsetValue);
  m_preview.m_nVOffset = Library()->GetValue(Info().category, entry, kVerticalOffsetValue);
}
