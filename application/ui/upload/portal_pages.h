// A portal's web pages that the wizard opens in the user's browser:
// the user's own page after an upload, the password recovery page and the
// two links of the login page. Their addresses come from the upload
// library's settings file (VISTREL_SENDQUAY_SETTINGS, else Sendquay.ini in
// the program folder), section [pages]:
//
//   home=https://host[:port]/          the site's root; the user's page is
//                                      the root followed by the user id
//   recovery=https://host/path         the password recovery page
//
// The second portal's user page is its channel: the home address followed
// by "/channel/?ch_userid=" and the user id.
//
// An address is opened only when it is http(s) and its host is one of the
// portal's own, as the settings' [portal] services name them: a
// settings file or a skin text cannot send the browser elsewhere.
#pragma once
#include <string>
#include <vector>

struct PortalPages {
  std::string home;
  // The address the user id is appended to for the user's page.
  std::string personal;
  std::string recovery;
  // Lower-case host names the browser may be sent to.
  std::vector<std::string> hosts;

  // The user's page: the personal address with the id percent-encoded
  // after it; empty without a personal address or an id.
  std::string PersonalPage(const std::string& user_id) const;
  // The recovery page with "originalURL" set to the home address.
  std::string RecoveryPage() const;
  // A link of the login page: a path ("/join") is taken on the home
  // address, anything else as it is.
  std::string Link(const std::string& text) const;
  bool IsPortalAddress(const std::string& address) const;
  // Opens the address through the desktop; false (logged) when it is not one
  // of the portal's pages or the browser could not start.
  bool Open(const std::string& address) const;
};

PortalPages LoadZelvanoPages();
// The second portal's pages, from Transfer.ini (or VISTREL_TRANSFER_SETTINGS):
// [pages] home, on the host of [portal] address; no recovery page.
PortalPages LoadKestavoPages();
// The video site's pages, from its upload library's settings
// (VISTREL_SENDMOOR_SETTINGS, else Sendmoor.ini in the program folder):
// home is the root of [portal] service's site, its only host.
PortalPages LoadYoutubePages();
// The host of an http(s) address, lower case; empty when it has none.
std::string AddressHost(const std::string& address);
