// Notices of the engine client: the short texts the editor shows the user
// when the engine cannot be reached or refuses a piece of the project. The
// client may run on the file-loading thread, so it never opens a window
// itself; it hands the text to the sink the program installs (which posts it
// to the user-interface thread). Without a sink the text goes to the log.
#pragma once
#include <functional>
#include <string>

namespace engine_client {

using NoticeSink = std::function<void(const std::string& text)>;

// Installs the sink for every later notice (an empty one restores the log);
// the previous sink is returned so tests can put it back.
NoticeSink SetNoticeSink(NoticeSink sink);
void ShowNotice(const std::string& text);

// The texts the client shows.
inline constexpr const char* kAnalysisCreateFailed = "MediaAnalysPistr.CreateInstance Error";
inline constexpr const char* kUtilityCreateFailed = "MMUtil.CreateInstance Error";
// "The program is damaged by a system failure" / "please reinstall it".
inline constexpr const char* kEngineCreateFailed =
    "시스템 장애로 인해 프로그램이 손상되었습니다\n재설치 후 사용하시기 바랍니다";
inline constexpr const char* kImageEffectFailed = "image effect error";

}  // namespace engine_client
