// The registration script of a DirectX Transform class of the plug-ins: the
// versioned and version-independent ProgIDs (CurVer naming the versioned
// one), the class key with both ProgIDs, the in-process server with the
// "Both" threading model, and the image-transform component category. The
// class identity stays %CLSID%, which the server fills in from its table.
#pragma once
#include <string>
#include <string_view>

namespace effect_registration {

// prog_id without its ".1"; description: the default value of the keys.
std::string TransformClassScript(std::string_view prog_id, std::string_view description);

}  // namespace effect_registration
