#include "server/media_analysis_object.h"

#include "interfaces/media_analysis_dispatch.h"

namespace vidrune {

CMediaAnalysis::CMediaAnalysis() : SourceProperties(MediaAnalysisDispatch()) {}

HRESULT CMediaAnalysis::OpenFile(BSTR, LONG* pVal) { return AnswerFailure(pVal); }

HRESULT CMediaAnalysis::get_FileKBitrate(LONG* pVal) { return Answer(pVal, source_.FileSize ? file_kbitrate_ : 0); }

}  // namespace vidrune
