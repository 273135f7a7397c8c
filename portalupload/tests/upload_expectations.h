// The bytes the portal must receive for an upload, written out independently
// of the library's own code.
#pragma once
#include <string>
#include <vector>

namespace sendquay_test {

// The header declares a boundary that itself starts with two dashes, and a delimiter line puts two
// more in front, hence four here; the closing one also ends in two. File bytes go in unchanged,
// zero bytes included.
inline std::string ExpectedMultipartBody(const std::string& id, const std::string& header_file_name,
                                         const std::string& content_type, const std::string& file_bytes) {
  return "----MULTI-PARTS-FORM-DATA-BOUNDARY\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n" + id +
         "\r\n----MULTI-PARTS-FORM-DATA-BOUNDARY\r\nContent-Disposition: form-data; name=\"InputFile\"; filename=\"" +
         header_file_name + "\"\r\nContent-Type: " + content_type + "\r\n\r\n" + file_bytes +
         "\r\n----MULTI-PARTS-FORM-DATA-BOUNDARY--\r\n";
}

// The length is that of the whole multipart body, delimiters and part headers included, not of the
// file alone. Lines have the form HeaderLines returns, without CR LF.
inline std::vector<std::string> ExpectedUploadHeaders(std::size_t content_length) {
  return {"Content-Type: multipart/form-data; boundary=--MULTI-PARTS-FORM-DATA-BOUNDARY",
          "Accept: *//*",
          "Accept-Language: en-us",
          "Accept-Encoding: gzip, deflate",
          "User-Agent: Mozilla/4.0",
          "Content-Length: " + std::to_string(content_length),
          "Host: 127.0.0.1",
          "Connection: Keep-Alive",
          "Cache-Control: no-cache"};
}

inline std::vector<std::string> ExpectedRequestHeaders(std::size_t content_length, bool form_post) {
  std::vector<std::string> lines = {
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-excel, application/msword, "
      "application/vnd.ms-powerpoint, */*",
      "Accept-Language: en-us", "Accept-Encoding: gzip, deflate", "User-Agent: Mozilla/4.0"};
  // A length of zero leaves the line out altogether instead of declaring 0.
  if (content_length) lines.push_back("Content-Length: " + std::to_string(content_length));
  lines.push_back("Host: 127.0.0.1");
  // This line has no blank after its colon, unlike the others, and comes after Host.
  if (form_post) lines.push_back("Content-Type:application/x-www-form-urlencoded");
  return lines;
}

}  // namespace sendquay_test
