/*
 * Reads a portal's addresses from its settings file and decides which of them the browser may be
 * sent to. Each loader collects the service hosts first, then tests the home address against them
 * and derives the personal address from a home that passed. The methods of PortalPages build
 * addresses from these fields without checking them. Open makes the check, so an address must go
 * through it to reach the browser.
 */
#include "ui/upload/portal_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/log.h"
#include "base/open_url.h"
#include "base/paths.h"
#include "base/profile.h"
#include "base/utf.h"

namespace {

// The settings file an upload library reads: the one the variable names,
// else the file beside the program.
std::string SettingsPath(const char* variable, const char* file_name) {
  const char* named = std::getenv(variable);
  // A variable set to an empty text counts as not set.
  return named && *named ? named : vs::ProgramFolder() + file_name;
}

std::string PercentEncoded(const std::string& text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would be out of range for isalnum and for the index
  // into hex. A space (0x20) becomes "%20", and UTF-8 is encoded byte by byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string WithoutFinalSlash(const std::string& address) {
  return !address.empty() && address.back() == '/' ? address.substr(0, address.size() - 1) : address;
}

}  // namespace

std::string AddressHost(const std::string& address) {
  if (!vs::IsWebAddress(address)) return {};
  // The web address test above comes first because the search result is used unchecked.
  std::size_t begin = address.find("://") + 3;
  std::size_t end = address.find_first_of("/?#", begin);
  std::string authority = address.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
  // A user part ("user@host") would let the text before "@" pass for the host.
  if (authority.find('@') != std::string::npos) return {};
  std::string host = authority;
  if (!host.empty() && host[0] == '[') {
    // A bracketed IPv6 host contains colons, so it is cut after its "]" and not at a colon.
    // Without a "]", npos + 1 wraps to 0 and the host comes out empty, which no portal matches.
    host = host.substr(0, host.find(']') + 1);
  } else if (std::size_t colon = host.find(':'); colon != std::string::npos) {
    host.resize(colon);
  }
  return vs::AsciiLower(host);
}

std::string PortalPages::PersonalPage(const std::string& user_id) const {
  if (personal.empty() || user_id.empty()) return {};
  return personal + PercentEncoded(user_id);
}

std::string PortalPages::RecoveryPage() const {
  if (recovery.empty()) return {};
  // The parameter joins an existing query with "&" or starts one with "?". The home address is
  // encoded so that its own ":" and "/" stay inside the value.
  return recovery + (recovery.find('?') == std::string::npos ? "?" : "&") + "originalURL=" + PercentEncoded(home);
}

std::string PortalPages::Link(const std::string& text) const {
  // The home address loses its final slash because the text brings its own; otherwise the two
  // would meet as "//".
  if (!text.empty() && text[0] == '/' && !home.empty()) return WithoutFinalSlash(home) + text;
  return text;
}

bool PortalPages::IsPortalAddress(const std::string& address) const {
  const std::string host = AddressHost(address);
  return !host.empty() && std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

bool PortalPages::Open(const std::string& address) const {
  if (!IsPortalAddress(address)) {
    vs::LogWarning("upload", "not a page of the portal, not opened: %s", address.c_str());
    return false;
  }
  return vs::OpenUrl(address);
}

PortalPages LoadZelvanoPages() {
  const std::string path = SettingsPath("VISTREL_SENDQUAY_SETTINGS", "Sendquay.ini");
  PortalPages pages;
  pages.home = vs::GetProfileString(path, "pages", "home", "");
  pages.recovery = vs::GetProfileString(path, "pages", "recovery", "");
  for (const char* service : {"login", "target", "movie"}) {
    // A service without a usable address adds no host. With no hosts at all, IsPortalAddress
    // refuses everything and home is cleared below.
    const std::string host = AddressHost(vs::GetProfileString(path, "portal", service, ""));
    if (!host.empty()) pages.hosts.push_back(host);
  }
  // The home address counts only when it is on one of the services' hosts.
  if (!pages.home.empty() && !pages.IsPortalAddress(pages.home)) pages.home.clear();
  if (!pages.home.empty()) pages.personal = WithoutFinalSlash(pages.home) + "/";
  return pages;
}

PortalPages LoadKestavoPages() {
  const std::string path = SettingsPath("VISTREL_TRANSFER_SETTINGS", "Transfer.ini");
  PortalPages pages;
  pages.home = vs::GetProfileString(path, "pages", "home", "");
  const std::string host = AddressHost(vs::GetProfileString(path, "portal", "address", ""));
  if (!host.empty()) pages.hosts.push_back(host);
  if (!pages.home.empty() && !pages.IsPortalAddress(pages.home)) pages.home.clear();
  // The id is appended straight after "ch_userid=", so this text must stay last.
  if (!pages.home.empty()) pages.personal = WithoutFinalSlash(pages.home) + "/channel/?ch_userid=";
  return pages;
}

PortalPages LoadYoutubePages() {
  const std::string service =
      vs::GetProfileString(SettingsPath("VISTREL_SENDMOOR_SETTINGS", "Sendmoor.ini"), "portal", "service", "");
  PortalPages pages;
  const std::string host = AddressHost(service);
  if (host.empty()) return pages;
  pages.hosts.push_back(host);
  // Finds the first slash after the host. When there is none, substr takes the whole address, and
  // the added "/" completes the root either way. The personal address stays empty, so PersonalPage
  // returns nothing here.
  const std::size_t path = service.find('/', service.find("://") + 3);
  pages.home = service.substr(0, path) + "/";
  return pages;
}
