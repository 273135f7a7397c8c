// The library's inner pieces where a table says more than a round trip:
// address splitting, form encoding, the marker-search reply parser, content
// types, file names and buffer copies.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <unistd.h>

#include "portalupload/content_type.h"
#include "portalupload/form_encoding.h"
#include "portalupload/http_client.h"
#include "portalupload/multipart_form.h"
#include "portalupload/reply_parser.h"
#include "portalupload/text_buffer.h"

namespace sendquay {
namespace {

// Scheme and host come back in upper case while the path keeps its case. An address without a
// scheme counts as HTTP, and one without a port gives 80 in the rows that omit it. The last row
// pins a trap: in "localhost:8080/x" the first colon ends the scheme, so the host becomes "8080"
// and the port stays 80. Settings need the scheme written out whenever they name a port.
TEST(SplitUrlTest, SplitsAsTheRequestLineAndHostHeaderNeedIt) {
  struct Case {
    const char* address;
    const char* scheme;
    const char* host;
    const char* path;
    int port;
  } cases[] = {
      {"http://host/a/b?x=1", "HTTP", "HOST", "/a/b?x=1", 80},
      {"http://Example.com:8080", "HTTP", "EXAMPLE.COM", "", 8080},
      {"portal.example/Path", "HTTP", "PORTAL.EXAMPLE", "/Path", 80},
      {"https://127.0.0.1:4443/ZlLogin?a=B", "HTTPS", "127.0.0.1", "/ZlLogin?a=B", 4443},
      {"localhost:8080/x", "LOCALHOST", "8080", "/x", 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    UrlParts parts = SplitUrl(c.address);
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.port, c.port);
  }
  // Overlong parts are cut, not refused: the slash and 2000 letters make a path of 2001
  // characters, of which 1023 stay, and a host of 400 keeps 255.
  EXPECT_EQ(SplitUrl("http://h/" + std::string(2000, 'p')).path.size(), 1023u);
  EXPECT_EQ(SplitUrl("http://" + std::string(400, 'h')).host.size(), 255u);
}

TEST(FormEncodeTest, KeepsTheSafeSetAndEscapesEverythingElse) {
  EXPECT_EQ(FormEncode(std::string_view("aZ09-_.*")), "aZ09-_.*");
  // A space turns into a plus sign, so a real plus must be escaped as %2B or the portal would read
  // it back as a space. The percent sign is escaped for the same reason.
  EXPECT_EQ(FormEncode(std::string_view("a b&c=d+e/f%")), "a+b%26c%3Dd%2Be%2Ff%25");
  // UTF-16 text is turned into UTF-8 first and then escaped byte by byte: the first letter gives
  // two bytes, C3 A9, and the second gives three, EA B0 80.
  EXPECT_EQ(FormEncode(std::u16string_view(u"é가")), "%C3%A9%EA%B0%80");
}

TEST(ReplyParserTest, LoginCodeAndValue) {
  PortalFields f;
  ParseReply(u"<x><retcode>0</retcode><errordesc>KEY</errordesc></x>", f);
  EXPECT_EQ(f.login_code, u"0");
  EXPECT_EQ(f.login_value, u"KEY");

  PortalFields other;
  ParseReply(u"<x><retcode>2</retcode><errordesc>why</errordesc></x>", other);
  EXPECT_EQ(other.login_code, u"2");
  EXPECT_EQ(other.login_value, u"") << "the value is taken only with code 0";

  PortalFields at_start;
  // The text has no leading tag, so the first marker sits at index 0, which the search treats the
  // same as not found. The other replies here begin with at least one character before their first
  // marker.
  ParseReply(u"retcode>0</retcode><errordesc>KEY</errordesc>", at_start);
  EXPECT_EQ(at_start.login_code, u"") << "a marker at the very first character does not count";
}

// The address sits inside a CDATA section and the progress id is plain text. Both must come out
// bare, so no bracket of the closing mark may be left on the end of the address.
TEST(ReplyParserTest, UploadTargetDropsTheUnitBeforeTheClosingMark) {
  PortalFields f;
  ParseReply(u"<r><uploadInfo><url><![CDATA[http://h/up]]></url><uploadProgressId>P42</uploadProgressId>"
             u"</uploadInfo></r>",
             f);
  EXPECT_EQ(f.upload_address, u"http://h/up");
  EXPECT_EQ(f.progress_id, u"P42");
}

TEST(ReplyParserTest, CategoriesAndFolders) {
  PortalFields f;
  ParseReply(u"<r><g><LcatDisplayNm><![CDATA[Life]]></LcatDisplayNm><c><catDisplayNm><![CDATA[Family]]>"
             u"</catDisplayNm><catDisplayVal>11</catDisplayVal></c><c><catDisplayNm><![CDATA[Pets]]>"
             u"</catDisplayNm><catDisplayVal>12</catDisplayVal></c></g></r>",
             f);
  // The flat list the caller receives: a group opens with "@RNQNS$" and its name, and each
  // category in it adds "$VARN*", its name, "*OTH#" and its value. A change to any separator
  // changes what callers have to split on.
  EXPECT_EQ(f.category_list, u"@RNQNS$Life$VARN*Family*OTH#11$VARN*Pets*OTH#12");

  // The same object is parsed into again on purpose, since the check on category_list below needs
  // the list left by the first reply. In folder replies the name and value end at "|rnqns|", which
  // is not copied: "Mine|rnqns|" gives "Mine".
  ParseReply(u"<r><f><fldDisplayNm><![CDATA[Mine|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA[7|rnqns|]]>"
             u"</fldDisplayVal></f></r>",
             f);
  EXPECT_EQ(f.folder_list, u"$VARN*Mine*OTH#7");
  EXPECT_EQ(f.category_list, u"") << "every parse empties both lists first";

  ParseReply(u"<r><fldDisplayNm><![CDATA[Mine|rnqns|]]></fldDisplayNm></r>", f);
  EXPECT_EQ(f.folder_list, u"") << "a name without any value gives no list";
}

TEST(ReplyParserTest, HostileRepliesEndAndSelectNothingForMissingMarkers) {
  // Replies of the largest accepted size, shaped to make the search repeat:
  // the parse ends once the list outgrows the caller's buffer.
  PortalFields f;
  // The leading x keeps the first marker away from index 0, where it would not count. With no
  // closing marks, each 26-unit repeat offers the search a fresh name and value marker, about
  // forty thousand of them in 1 MiB.
  std::u16string looping;
  while (looping.size() < 1024 * 1024) looping += u"xfldDisplayNmfldDisplayVal";
  ParseReply(looping, f);
  EXPECT_GT(f.folder_list.size(), 1023u);
  // The upper bound shows that the parse stopped soon after passing 1023 units. Without that stop
  // the list would go on growing with the reply.
  EXPECT_LT(f.folder_list.size(), 1200u);
  std::u16string categories;
  while (categories.size() < 1024 * 1024) categories += u"xLcatDisplayNm catDisplayNm catDisplayVal";
  ParseReply(categories, f);
  EXPECT_GT(f.category_list.size(), 1023u) << "enough for the caller's buffer";
  ParseReply(u"x<uploadInfo>no markers here", f);
  EXPECT_EQ(f.upload_address, u"");
  EXPECT_EQ(f.progress_id, u"");
}

TEST(ReplyParserTest, ResultValue) {
  std::u16string result;
  EXPECT_TRUE(FindResult(u"<r><result>0</result></r>", result));
  EXPECT_EQ(result, u"0");
  // The return value tells a missing marker from a result that was found, so callers have to test
  // it before they use the text.
  EXPECT_FALSE(FindResult(u"<r>nothing</r>", result));
}

TEST(ContentTypeTest, LooksTheExtensionUpWithoutCase) {
  // The process id in the folder name keeps test programs that run at the same time from sharing
  // or deleting each other's table.
  auto folder = std::filesystem::temp_directory_path() / ("sq-types-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string table = (folder / "mime.types").string();
  // The stream is a temporary, so the table is flushed and closed at the end of this statement,
  // before the first lookup reads it. The comment line holds the word mp4 to prove that such lines
  // are skipped.
  std::ofstream(table) << "# comment mp4\nvideo/mp4 mp4 m4v\napplication/x-long-type-name wmv\n";
  EXPECT_EQ(GetContentTypeForFile("a.MP4", table), "video/mp4");
  EXPECT_EQ(GetContentTypeForFile("a.b.m4v", table), "video/mp4");
  EXPECT_EQ(GetContentTypeForFile("a.wmv", table), "application/x-long-type-name");
  EXPECT_EQ(GetContentTypeForFile("a.avi", table), "application/octet-stream");
  // Only the text after the last dot is an extension. A name without a dot, a name ending in one,
  // an unlisted extension and an unreadable table all fall back to the general binary type, so the
  // lookup gives a usable type in each case.
  EXPECT_EQ(GetContentTypeForFile("mp4", table), "application/octet-stream");
  EXPECT_EQ(GetContentTypeForFile("a.", table), "application/octet-stream");
  EXPECT_EQ(GetContentTypeForFile("a.mp4", (folder / "missing").string()), "application/octet-stream");
  std::filesystem::remove_all(folder);
}

TEST(MultipartFormTest, BaseNameAndEscapes) {
  EXPECT_EQ(FileBaseName(u"/home/me/Videos/a.mp4"), u"a.mp4");
  EXPECT_EQ(FileBaseName(u"C:\\Users\\me\\a.mp4"), u"a.mp4");
  EXPECT_EQ(FileBaseName(u"a.mp4"), u"a.mp4");
  // A raw quote would end the quoted file name and a line break would end the header line, so both
  // are escaped. The percent sign is escaped too, which keeps an escape distinguishable from the
  // same characters in a real name.
  EXPECT_EQ(EscapeHeaderFileName("a\"b\r\nc%d\te"), "a%22b%0D%0Ac%25d%09e");
}

TEST(TextBufferTest, CopiesAtMostCapacityLessOneAndKeepsPairsWhole) {
  char16_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Capacity counts the terminator: 5 leaves room for four letters and the zero at index 4. The
  // mark at index 5 must survive, which shows that nothing is written past the stated capacity
  // even though the array is longer.
  CopyToBuffer(u"abcdefghij", buffer, 5);
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  EXPECT_EQ(buffer[5], u'#');
  std::u16string pair = u"abc\U0001F600";  // the pair would be cut at unit 4
  // The text is five units long and four fit. The fourth would be the first half of the surrogate
  // pair, so the copy stops after "abc" and does not leave half a character behind.
  CopyToBuffer(pair, buffer, 5);
  EXPECT_EQ(std::u16string(buffer), u"abc");
}

}  // namespace
}  // namespace sendquay

namespace sendquay {
namespace {

// Replays fixed bytes, one receive at a time of at most the asked size.
class ScriptedStream : public vs::net::ByteStream {
 public:
  explicit ScriptedStream(std::string bytes) : bytes_(std::move(bytes)) {}
  bool Send(const void*, std::size_t, int*) override { return true; }
  // When the script runs out, the minimum is 0 and so is the result, which the reader takes as the
  // connection being closed. The cut-off replies below are simply scripts that end early.
  long Receive(void* buffer, std::size_t size, int*) override {
    std::size_t n = std::min(size, bytes_.size() - at_);
    bytes_.copy(static_cast<char*>(buffer), n, at_);
    at_ += n;
    return static_cast<long>(n);
  }
  void Abort() override {}
  void SetDeadline(vs::net::Deadline) override {}
  std::size_t consumed() const { return at_; }

 private:
  std::string bytes_;
  // Never exceeds the size of bytes_, so the subtraction in Receive cannot wrap around.
  std::size_t at_ = 0;
};

const std::string kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

// Each row runs through both readers in turn. Chunk rows add their chunks to kChunked: "2;x=y" is
// a size of 2 with an extension that is ignored, and "A" means ten bytes. In the row with size 2
// before "abc", the c stands where the line end must be, so the whole reply fails and the good
// part is not handed on.
TEST(ReplyReadTest, WholeRepliesOnlyWithA2xxStatus) {
  struct Case {
    const char* name;
    std::string bytes;
    bool complete;
    const char* body;
  } cases[] = {
      {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", true, "hi"},
      {"no length, until close", "HTTP/1.0 200 OK\r\n\r\nall of it", true, "all of it"},
      {"declared length stops the read", "HTTP/1.1 201 Created\r\nCONTENT-LENGTH: 3\r\n\r\nabcdef", true, "abc"},
      {"closed mid-header", "HTTP/1.0 200 OK\r\nContent-Le", false, ""},
      {"closed before the declared length", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", false, ""},
      {"status 404", "HTTP/1.0 404 Not Found\r\n\r\n<result>1</result>", false, ""},
      {"not HTTP", "<result>1</result>\r\n\r\n", false, ""},
      {"declared length over the cap", "HTTP/1.0 200 OK\r\nContent-Length: 99999999\r\n\r\n", false, ""},
      {"header over the cap", "HTTP/1.0 200 OK\r\nX: " + std::string(70000, 'x') + "\r\n\r\n", false, ""},
      {"chunks joined", kChunked + "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\nT: 1\r\n\r\nignored", true, "abcde"},
      {"chunk size in upper case, bare line feeds", kChunked + "A\nabcdefghij\n0\n\n", true, "abcdefghij"},
      {"chunk size not hex", kChunked + "zz\r\nabc\r\n0\r\n\r\n", false, ""},
      {"chunk size past any limit", kChunked + "FFFFFFFFFFFFFFFFFFFF\r\nabc\r\n0\r\n\r\n", false, ""},
      {"chunk longer than its size", kChunked + "2\r\nabc\r\n0\r\n\r\n", false, ""},
      {"no trailer end", kChunked + "3\r\nabc\r\n0\r\n", false, ""},
      {"chunks beside a length",
       "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", false, ""},
      {"a transfer coding not offered", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nabc", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedStream stream(c.bytes);
    std::string header, body;
    // The body reader needs a complete header, and the short circuit skips it otherwise. The
    // header limit is 65536 bytes, which the row with 70000 letters passes.
    bool complete = ReadReplyHeader(stream, 64 * 1024, header) == ReplyRead::kComplete &&
                    ReadReplyBody(stream, header, 1024 * 1024, body) == ReplyRead::kComplete;
    EXPECT_EQ(complete, c.complete);
    if (c.complete) {
      EXPECT_EQ(body, c.body);
    }
  }
}

// The declared length decides before any of the body is read: a reply that
// announces more than the cap is refused without waiting for it.
TEST(ReplyReadTest, DeclaredLengthOverTheCapIsRefusedUnread) {
  const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 2000\r\n\r\n";
  ScriptedStream stream(head + std::string(2000, 'x'));
  std::string header, body;
  ASSERT_EQ(ReadReplyHeader(stream, 64 * 1024, header), ReplyRead::kComplete);
  EXPECT_EQ(ReadReplyBody(stream, header, 1000, body), ReplyRead::kFailed);
  // Equality also proves that the header reader stops right after the blank line. If it read
  // ahead, those body bytes would have to be passed on to ReadReplyBody, which takes only the
  // stream and the header.
  EXPECT_EQ(stream.consumed(), head.size()) << "the body was read although its length was over the cap";
  // At the cap it is read whole.
  ScriptedStream fits(head + std::string(2000, 'x'));
  ASSERT_EQ(ReadReplyHeader(fits, 64 * 1024, header), ReplyRead::kComplete);
  // The cap is inclusive: a declared 2000 is accepted with a cap of 2000.
  EXPECT_EQ(ReadReplyBody(fits, header, 2000, body), ReplyRead::kComplete);
  EXPECT_EQ(body, std::string(2000, 'x'));
}

// zlib's three wrappings of one text; window bits as deflateInit2 takes them.
std::string Compress(const std::string& text, int window_bits) {
  // Zeroed fields matter here: null allocator pointers make zlib use its own allocation functions.
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The single deflate call below has to finish the stream, so the output must be large enough
  // from the start. The spare room is cut off afterwards, using total_out.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(ReplyReadTest, CompressedBodiesAreDecodedAndDamagedOnesRefused) {
  const std::string text = "<r><result>1</result><filename>" + std::string(300, 'n') + "</filename></r>";
  // Adding 16 to the window bits asks for a gzip wrapper, the plain value gives the zlib wrapper,
  // and a negative value gives raw deflate data with no header or checksum.
  const std::string gzip = Compress(text, 16 + MAX_WBITS), zlib = Compress(text, MAX_WBITS),
                    raw = Compress(text, -MAX_WBITS);
  std::string flipped = gzip;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x55);
  // Eight MiB of zeros pack into a few kilobytes, so the declared length is far under the 1 MiB
  // cap. Only a limit on the decoded size can refuse this body.
  const std::string bomb = Compress(std::string(8 * 1024 * 1024, '\0'), 16 + MAX_WBITS);
  const std::size_t half = text.size() / 2;
  const std::string two_members =
      Compress(text.substr(0, half), 16 + MAX_WBITS) + Compress(text.substr(half), 16 + MAX_WBITS);
  // The rows cut short lose 6 of the 8 bytes in the gzip trailer. All the text is still decodable
  // there, so they fail only if the reader insists on a finished stream.
  struct Case {
    const char* name;
    std::string encoding;
    std::string body;
    bool complete;
  } cases[] = {
      {"gzip", "gzip", gzip, true},
      {"x-gzip, upper case", "X-GZIP", gzip, true},
      {"deflate with the zlib wrapper", "deflate", zlib, true},
      {"deflate sent raw", "deflate", raw, true},
      {"identity", "identity", text, true},
      {"a damaged byte", "gzip", flipped, false},
      {"cut short", "gzip", gzip.substr(0, gzip.size() - 6), false},
      {"two gzip members", "gzip", two_members, true},
      {"a second member cut short", "gzip", gzip + gzip.substr(0, gzip.size() - 6), false},
      {"zlib streams are never joined", "deflate", zlib + zlib, false},
      {"bytes after the end", "gzip", gzip + "trailing", false},
      {"not compressed at all", "gzip", text, false},
      {"an encoding not offered", "br", gzip, false},
      {"decodes past the cap", "gzip", bomb, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each body is read once with a declared length and once up to the close, since the two ways
    // of finding its end must give the same verdict.
    for (bool declared : {true, false}) {
      std::string head = "HTTP/1.0 200 OK\r\nContent-Encoding: " + c.encoding + "\r\n";
      if (declared) head += "Content-Length: " + std::to_string(c.body.size()) + "\r\n";
      ScriptedStream stream(head + "\r\n" + c.body);
      std::string header, body;
      ASSERT_EQ(ReadReplyHeader(stream, 64 * 1024, header), ReplyRead::kComplete);
      EXPECT_EQ(ReadReplyBody(stream, header, 1024 * 1024, body) == ReplyRead::kComplete, c.complete);
      if (c.complete) {
        EXPECT_EQ(body, text);
      }
    }
  }
}

}  // namespace
}  // namespace sendquay
