// The MediaAnalysis class: IMediaAnalysis. OpenFile analyses a file and, when
// that succeeds, its properties describe it until the next successful
// OpenFile; a failed one leaves them as they were (0 on a new object).
#pragma once
#include "interfaces/media_analysis.h"
#include "server/source_properties.h"

namespace vidrune {

class CMediaAnalysis : public SourceProperties<IMediaAnalysis> {
 public:
  using Interfaces = vs::InterfaceList<IMediaAnalysis, IDispatch>;
  CMediaAnalysis();

  HRESULT OpenFile(BSTR strFilePath, LONG* pVal) override;
  HRESULT get_FileKBitrate(LONG* pVal) override;

 private:
  LONG file_kbitrate_ = 0;
};

}  // namespace vidrune
