/*
 * Copies a caption style into the preview control and reads the caption's centre back as
 * size-independent units, both worked out from the client size at the moment of the call.
 */
#include "ui/panels/picklists/caption_position_preview.h"

#include "ui/controls/position_units.h"

void ShowStyleOnPreview(CZRTextPosiCtrl& preview, const CaptionStyle& style, int box_transparency) {
  RECT client;
  preview.GetClientRect(&client);
  // The font is made for the current client height, so a resized preview needs this call again.
  preview.m_font = CCaptionPickPage::PreviewFont(style, RectHeight(client));
  preview.m_strText = style.text;
  preview.m_clrText = style.font_colour;
  preview.m_clrShadow = style.shadow_colour;
  preview.m_clrBox = style.third_colour;
  preview.m_nBoxTrans = box_transparency;
  preview.Invalidate(FALSE);
}

ClipRect CentreInUnits(const CZRTextPosiCtrl& preview) {
  RECT client;
  preview.GetClientRect(&client);
  // Only the centre counts for these captions; right and bottom stay 0.
  return ClipRect{position_units::ToUnits(preview.m_ptCenter.x, RectWidth(client)),
                  position_units::ToUnits(preview.m_ptCenter.y, RectHeight(client)), 0, 0};
}
