// The three portals a video can be uploaded to, and where the wizard goes
// when the user picks one on the site list.
#pragma once

enum class UploadSite { kKestavo, kZelvano, kYoutube };

enum class SitePage {
  kStay,          // a message was shown; the site list stays
  kLogin,         // the site's login page
  kInformation,   // the site's information page (logged in, ID SAVE kept)
};
