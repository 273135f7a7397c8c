/*
 * Frees an item's clip even when its picture belongs elsewhere.
 */
#include "ui/controls/list_item.h"

CListItem::~CListItem() {
  delete m_data;
  m_data = nullptr;
  if (m_ownsPicture) m_picture = vs::Bitmap();
}
