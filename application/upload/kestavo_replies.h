// The second portal's login and category replies, flat JSON objects read by
// their members:
//   {"Return":0,"UserName":"bob","VodSvr":"vod1","SeedString":"abc"}
//   {"TOTAL":"2","DATA1":"10,20,0,Music","DATA2":"11,21,10002,Sports, outdoor"}
// A reply that is not one such object, lacks a member, or holds a value too
// long for the upload record is refused as a whole; nothing of it is kept.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct KestavoCategory {
  std::string FirstCode;
  std::string SecondCode;
  std::string MinViewerLevel;  // decimal code of the lowest level the category allows
  std::string DisplayName;
};

struct KestavoLogin {
  int result = 0;          // the portal's number after "Return"
  std::string vod_server;  // quotes around it kept
  std::string seed;
};

// Longest text of one upload record field, without its terminator.
inline constexpr std::size_t kKestavoFieldBytes = 259;
// More categories than a reply buffer could hold are refused.
inline constexpr int kKestavoMaxCategories = 100;

enum class KestavoReply { kOk, kMalformed };

// A Return other than 0 is read without the other values.
KestavoReply ParseKestavoLogin(std::string_view reply, KestavoLogin* login);

enum class KestavoCategoryReply { kOk, kError, kNone, kMalformed };
// kError for the reply "ERROR", kNone for a count below 1.
KestavoCategoryReply ParseKestavoCategories(std::string_view reply, std::vector<KestavoCategory>* categories);
