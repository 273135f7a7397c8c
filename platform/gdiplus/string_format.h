// Text placement inside a layout rectangle: horizontal alignment, vertical
// (line) alignment and the no-wrap / no-clip flags.
#pragma once
#include "gdiplus/types.h"

namespace Gdiplus {

class StringFormat {
 public:
  explicit StringFormat(INT flags = 0) : flags_(flags) {}
  Status SetAlignment(StringAlignment align) {
    align_ = align;
    return Ok;
  }
  Status SetLineAlignment(StringAlignment align) {
    line_align_ = align;
    return Ok;
  }
  Status SetFormatFlags(INT flags) {
    flags_ = flags;
    return Ok;
  }
  StringAlignment GetAlignment() const { return align_; }
  StringAlignment GetLineAlignment() const { return line_align_; }
  INT GetFormatFlags() const { return flags_; }
  Status GetLastStatus() const { return Ok; }

 private:
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment line_align_ = StringAlignmentNear;
  INT flags_ = 0;
};

}  // namespace Gdiplus
