#include "server/mm_util_object.h"

#include "interfaces/mm_util_dispatch.h"
#include "server/answers.h"

namespace vidrune {

CMMUtil::CMMUtil() : DispatchImpl(MMUtilDispatch()) {}

HRESULT CMMUtil::IsEnableRendering(BSTR, LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMUtil::Thumbnail(BSTR, LONG, LONG, LONG, BSTR, LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMUtil::FileFormatType(BSTR, LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMUtil::DisplayThumbnail(BSTR, LONG, LONG, LONG, VARIANT* pData) { return pData ? S_OK : E_POINTER; }
HRESULT CMMUtil::IsEnableSeeking(BSTR, LONG* pVal) { return AnswerFailure(pVal); }

}  // namespace vidrune
