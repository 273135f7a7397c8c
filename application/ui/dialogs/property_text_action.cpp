#include "ui/dialogs/property_text_action.h"

#include "effects/define_effect.h"

namespace {
// The entry's stored numbers that place the caption: horizontally in
// percent of the picture's width, vertically in percent of its height.
constexpr int kHorizontalOffsetValue = 3, kVerticalOffsetValue = 4;
}  // namespace

const CaptionDialogIds CPropertyTextAction::kIds{
    548, "//IDD_PROPERTY_TEXT_ACTION", {1185, 1197, 1186},
    1196, 1195, 1194, 1187, 1193, 1192, 1191, 1190, 1189, 0,
    1398, 9, 1395, 3, 557, 558, 565, {140, 560}, {140, 590}, {125, 161, 310, 169},
    TEXT_ACTION, CLIP_TYPE_TEXT, CaptionDialogIds::kNoPlace, true, false, 100, false};

std::string CPropertyTextAction::PictureFor(const CDefineEffect& library, int entry) const {
  return library.GetDataName(TEXT_ACTION, entry);
}

void CPropertyTextAction::PlaceCaptionFor(const CDefineEffect& library, int entry) {
  m_picture.m_nCaptionType = CZRTextImgPosiCtrl::kCaptionBeside;
  m_picture.m_nHOffset = library.GetValue(TEXT_ACTION, entry, kHorizontalOffsetValue);
  m_picture.m_nVOffset = library.GetValue(TEXT_ACTION, entry, kVerticalOffsetValue);
}
