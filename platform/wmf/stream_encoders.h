// The stream encoders of a MediaOutput: uncompressed video and 16-bit PCM
// through an FFmpeg encoder, and compressed audio passed through. Each one
// adds its stream to the output when it opens.
#pragma once
#include <memory>

#include "wmf/media_output.h"

namespace vs::mux {

HRESULT OpenVideoEncoder(MediaOutput* output, const CMediaType& input, const VideoEncoding& encoding,
                         std::unique_ptr<StreamEncoder>* encoder);
HRESULT OpenAudioEncoder(MediaOutput* output, const CMediaType& input, const AudioEncoding& encoding,
                         std::unique_ptr<StreamEncoder>* encoder);
HRESULT OpenPassThrough(MediaOutput* output, const CMediaType& input, const AudioEncoding& declared,
                        std::unique_ptr<StreamEncoder>* encoder);

}  // namespace vs::mux
