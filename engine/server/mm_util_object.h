// The MMUtil class: IMMUtil, the probes and thumbnails of a media file.
//
// It embeds the engine's graph helper (CGraphHelper, engine/analysis) by
// value; the members below forward to it.
#pragma once
#include "analysis/graph_helper.h"
#include "com/dispatch_impl.h"
#include "com/object.h"
#include "interfaces/mm_util.h"
#include "server/win_util.h"

namespace vidrune {

class CMMUtil : public vs::DispatchImpl<IMMUtil> {
 public:
  using Interfaces = vs::InterfaceList<IMMUtil, IDispatch>;
  CMMUtil();

  HRESULT IsEnableRendering(BSTR strFilePath, LONG* pVal) override;
  HRESULT Thumbnail(BSTR strFilePath, LONG nSecond, LONG nWidth, LONG nHeight, BSTR strDestFilePath,
                    LONG* pVal) override;
  HRESULT FileFormatType(BSTR strFilePath, LONG* pVal) override;
  HRESULT DisplayThumbnail(BSTR strFilePath, LONG nSecond, LONG nWidth, LONG nHeight, VARIANT* pData) override;
  HRESULT IsEnableSeeking(BSTR strFilePath, LONG* pVal) override;

 private:
  CGraphHelper graph_helper_;
  CWinUtil win_util_;
};

}  // namespace vidrune
