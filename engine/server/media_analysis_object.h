// The MediaAnalysis class: IMediaAnalysis. OpenFile chooses an analyzer by
// the file's container and keeps what it reports; until the analyzers are
// here it reports failure and the properties keep their values (0 on a new
// object).
#pragma once
#include "interfaces/media_analysis.h"
#include "server/source_properties.h"
#include "server/win_util.h"

namespace vidrune {

class CMediaAnalysis : public SourceProperties<IMediaAnalysis> {
 public:
  using Interfaces = vs::InterfaceList<IMediaAnalysis, IDispatch>;
  CMediaAnalysis();

  HRESULT OpenFile(BSTR strFilePath, LONG* pVal) override;
  HRESULT get_FileKBitrate(LONG* pVal) override;

 private:
  LONG file_kbitrate_ = 0;
  CWinUtil win_util_;
};

}  // namespace vidrune
