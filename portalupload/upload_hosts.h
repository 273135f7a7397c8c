// Where an upload may go. The upload-target reply comes over plain HTTP, so
// the address it names is trusted only when the settings name its host and
// port for the portal: one of the portal's own services, or an entry of
// [portal] upload_hosts ("host[:port]", port 80 unless named).
#pragma once
#include "http_client.h"
#include "settings.h"

namespace sendquay {

bool IsPortalUploadAddress(const Settings& settings, const UrlParts& address);

}  // namespace sendquay
