/*
 * Turns each question about the file into a call on one of two engine objects. The analysis object
 * opens the file in the constructor and later answers play time and bit rate from it; the utility
 * object is given the path again with each call and answers playability, seeking and thumbnails.
 * Either may be null after construction, so each method tests its own before calling, and one
 * still works without the other. PictureSize is separate: it makes and drops an analysis object of
 * its own.
 */
#include "engine_client/media_info.h"

#include <string_view>

#include "com/bstr.h"
#include "com/variant.h"
#include "engine_client/engine_notices.h"
#include "engine_client/engine_objects.h"
#include "files/packed_dib.h"

using namespace engine_client;

CMediaInfo::CMediaInfo(const std::string& path) : m_strPath(path) {
  m_pAnalysis = CreateEngineObject<IMediaAnalysis>(kMediaAnalysisProgId);
  if (!m_pAnalysis) ShowNotice(kAnalysisCreateFailed);
  m_pUtil = CreateEngineObject<IMMUtil>(kUtilityProgId);
  if (!m_pUtil) ShowNotice(kUtilityCreateFailed);
  // What the analysis leaves is read later; its own answer is not needed.
  LONG analysed = 0;
  if (m_pAnalysis) m_pAnalysis->OpenFile(vs::Bstr(m_strPath).Get(), &analysed);
}

// The engine objects are released here, so this must run before the thread's CoUninitialize.
CMediaInfo::~CMediaInfo() {
  m_pAnalysis = nullptr;
  m_pUtil = nullptr;
}

bool CMediaInfo::PictureSize(const std::string& path, int* width, int* height) {
  ComPtr<IMediaAnalysis> analysis = CreateEngineObject<IMediaAnalysis>(kMediaAnalysisProgId);
  LONG opened = 0, w = 0, h = 0;
  // OpenFile can succeed as a call and still report 0 in `opened`, so both are tested. The
  // caller's width and height stay untouched unless both sizes are positive.
  if (!analysis || FAILED(analysis->OpenFile(vs::Bstr(path).Get(), &opened)) || opened == 0 ||
      FAILED(analysis->get_VideoWidth(&w)) || FAILED(analysis->get_VideoHeight(&h)) || w <= 0 || h <= 0)
    return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

int CMediaInfo::IsEnableRendering() {
  LONG value = 0;
  if (!m_pUtil || FAILED(m_pUtil->IsEnableRendering(vs::Bstr(m_strPath).Get(), &value))) return 0;
  return value;
}

int CMediaInfo::IsEnableSeeking() {
  LONG value = 0;
  if (!m_pUtil || FAILED(m_pUtil->IsEnableSeeking(vs::Bstr(m_strPath).Get(), &value))) return 0;
  return value;
}

std::int32_t CMediaInfo::GetPlayTime() {
  LONG value = 0;
  if (!m_pAnalysis || FAILED(m_pAnalysis->get_PlayTime(&value))) return 0;
  return value;
}

// The integer division drops the remainder: 12345 gives 123, then 12300. A failed read stays 0.
std::int32_t CMediaInfo::GetPlayTime100() { return GetPlayTime() / 100 * 100; }

std::int32_t CMediaInfo::GetFileKBitrate() {
  LONG value = 0;
  if (!m_pAnalysis || FAILED(m_pAnalysis->get_FileKBitrate(&value))) return 0;
  return value;
}

ClipBitmapPtr CMediaInfo::GetThumbnail(std::int32_t milliseconds) {
  if (!m_pUtil) return nullptr;
  VARIANT picture;
  VariantInit(&picture);
  ClipBitmapPtr bitmap;
  // The time is cut to whole seconds, so 2900 asks for second 2. A reply that is not a byte array
  // leaves the bitmap empty.
  if (SUCCEEDED(m_pUtil->DisplayThumbnail(vs::Bstr(m_strPath).Get(), milliseconds / 1000, kThumbnailWidth,
                                          kThumbnailHeight, &picture)) &&
      picture.vt == (VT_ARRAY | VT_UI1) && picture.parray) {
    const SAFEARRAY& bytes = *picture.parray;
    // The view only borrows the array's memory, so decoding has to come before VariantClear.
    bitmap = DecodePackedDib(
        std::string_view(static_cast<const char*>(bytes.pvData), bytes.rgsabound[0].cElements * bytes.cbElements));
  }
  // The reply owns the picture's bytes: they are freed here.
  VariantClear(&picture);
  return bitmap;
}

int CMediaInfo::SaveThumbnail(const std::string& destination, std::int32_t second, int width, int height) {
  LONG written = 0;
  if (!m_pUtil ||
      FAILED(m_pUtil->Thumbnail(vs::Bstr(m_strPath).Get(), second, width, height, vs::Bstr(destination).Get(),
                                &written)))
    return 0;
  return written;
}
