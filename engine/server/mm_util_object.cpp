/*
 * Answers a COM client's questions about a media file and makes thumbnails of it, each call
 * handing the path, with null read as empty, to the graph helper or an analysis function and
 * returning the result through the out pointer.
 */
#include "server/mm_util_object.h"

#include "analysis/media_format.h"
#include "analysis/thumbnails.h"
#include "interfaces/mm_util_dispatch.h"
#include "server/answers.h"

namespace vidrune {

CMMUtil::CMMUtil() : DispatchImpl(MMUtilDispatch()) {}

namespace {
// A null BSTR is the empty string.
const char16_t* Text(BSTR text) { return text ? text : u""; }
}  // namespace

HRESULT CMMUtil::IsEnableRendering(BSTR strFilePath, LONG* pVal) {
  return Answer<LONG>(pVal, graph_helper_.IsEnableRendering(Text(strFilePath)));
}
HRESULT CMMUtil::Thumbnail(BSTR strFilePath, LONG nSecond, LONG nWidth, LONG nHeight, BSTR strDestFilePath,
                           LONG* pVal) {
  // Checked first, so that no thumbnail file is written for a caller that cannot receive the
  // answer.
  if (!pVal) return E_POINTER;
  return Answer<LONG>(pVal, SaveThumbnail(graph_helper_, Text(strFilePath), nSecond, nWidth, nHeight,
                                          Text(strDestFilePath)));
}
HRESULT CMMUtil::FileFormatType(BSTR strFilePath, LONG* pVal) {
  return Answer<LONG>(pVal, DetectFileFormat(Text(strFilePath)));
}
HRESULT CMMUtil::DisplayThumbnail(BSTR strFilePath, LONG nSecond, LONG nWidth, LONG nHeight, VARIANT* pData) {
  if (!pData) return E_POINTER;
  // The qualifier is needed: inside the class the plain name finds this member, which hides the
  // namespace function.
  vidrune::DisplayThumbnail(graph_helper_, Text(strFilePath), nSecond, nWidth, nHeight, pData);
  return S_OK;
}
HRESULT CMMUtil::IsEnableSeeking(BSTR strFilePath, LONG* pVal) {
  return Answer<LONG>(pVal, graph_helper_.IsEnableSeeking(Text(strFilePath)));
}

}  // namespace vidrune
