// Late-bound access to IMMUtil.
#pragma once
#include "com/dispatch_table.h"
#include "interfaces/mm_util.h"

// Built once, on the first call. The numbers must match those beside the members of IMMUtil, since
// late-bound clients call by them.
inline const vs::DispatchTable<IMMUtil>& MMUtilDispatch() {
  using I = IMMUtil;
  static const vs::DispatchTable<I> table{
      "IMMUtil",
      {
          VS_DISP_METHOD(I, IsEnableRendering, 1),
          VS_DISP_METHOD(I, Thumbnail, 2),
          VS_DISP_METHOD(I, FileFormatType, 3),
          VS_DISP_METHOD(I, DisplayThumbnail, 4),
          VS_DISP_METHOD(I, IsEnableSeeking, 5),
      }};
  return table;
}
