/*
 * Backs the context with a bitmap of the rectangle's size; with no target or no bitmap, Flush
 * copies nothing.
 */
#include "ui/toolkit/mem_dc.h"

CMemDC::CMemDC(CDC* target, const RECT& rect)
    : CDC(vs::Bitmap::Create(RectWidth(rect), RectHeight(rect))), target_(target), rect_(rect) {
  if (target) SelectFont(target->GetFont());
}

void CMemDC::Flush() {
  if (!target_ || IsNull()) return;
  target_->BitBlt(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_), *this, rect_.left, rect_.top, SRCCOPY);
}
