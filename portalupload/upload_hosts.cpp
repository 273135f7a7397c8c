/*
 * Decides whether an upload address belongs to the portal by comparing its host and port with the
 * services and upload hosts in the settings. The address's scheme and path play no part, and empty
 * entries match nothing.
 */
#include "upload_hosts.h"

#include <string>

namespace sendquay {

namespace {

bool SameHostAndPort(const std::string& named, const UrlParts& address) {
  if (named.empty()) return false;
  // A bare "host:port" would read as a scheme named HOST.
  UrlParts allowed = SplitUrl(named.find("://") == std::string::npos ? "http://" + named : named);
  int port = allowed.port_named ? allowed.port : (allowed.scheme == "HTTPS" ? 443 : 80);
  return !allowed.host.empty() && allowed.host == address.host && port == address.port;
}

}  // namespace

bool IsPortalUploadAddress(const Settings& settings, const UrlParts& address) {
  if (address.host.empty()) return false;
  for (const std::string* service : {&settings.login_service, &settings.target_service, &settings.movie_service})
    if (SameHostAndPort(*service, address)) return true;
  for (const std::string& host : settings.upload_hosts)
    if (SameHostAndPort(host, address)) return true;
  return false;
}

}  // namespace sendquay
