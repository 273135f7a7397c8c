// The publicity text's parser on well-formed and hostile texts, and the
// banner against a scripted loopback server on the headless back-end with
// the manual clock: items download, parse and slide, a click while an item
// holds opens its link, and every broken reply leaves the band empty while
// the window keeps answering.
#include "ui/shell/publicity.h"

#include <algorithm>
#include <cstddef>
#include <thread>

#include "base/open_url.h"
#include "base/utf.h"
#include "net/tests/loopback_server.h"
#include "win/cursor.h"
#include "ui/toolkit/tests/ui_fixture.h"

using vs::testing::LoopbackServer;
using vs::testing::PumpUntilIdle;

namespace {

// The text as the server sends it: UTF-16LE with a byte-order mark.
std::string Utf16Bytes(const std::string& utf8) {
  // FF FE is the byte-order mark U+FEFF with its low byte first.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : vs::Utf8ToUtf16(utf8)) {
    // The low byte goes first whatever the machine's own byte order, so "A" (0x0041) becomes 41
    // 00.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// One item in the format's own markup: a field ends with a repeat of its opening tag, without a
// slash, and the item itself is enclosed by its numbered tag, such as <publicity0>. The size 14
// and the colour FFCC00 are the same for every item made here.
std::string Item(int index, const std::string& text, const std::string& link, int arrow = 0) {
  const std::string tag = "<publicity" + std::to_string(index) + ">";
  return tag + "<text1>" + text + "<text1><text2> more<text2><link>" + link + "<link><arrow>" + std::to_string(arrow) +
         "<arrow><size>14<size><color1>FFCC00<color1>" + tag;
}

// Puts the header and settings before the items. The count is written as given and need not match
// the items, which lets a test lie about it; extra lands after the settings and before the first
// item.
std::string Text(const std::string& items, int count, const std::string& extra = "") {
  return "<pubilcity>varnoth_pubilcity<pubilcity><publicity_version>1<publicity_version>"
         "<timer_sleep_next_step>200<timer_sleep_next_step><timer_sleep_stop_draw>300<timer_sleep_stop_draw>"
         "<hori_move>20<hori_move><vert_move>5<vert_move><publicity_index>" +
         std::to_string(count) + "<publicity_index>" + extra + items;
}

TEST(PublicityText, ParsesGoodTextsAndRefusesBrokenOnes) {
  const std::string good = Text(Item(0, "New effects", "https://example.test/a") + Item(1, "Sale", "https://example.test/b", 1), 2);
  PublicityText parsed;
  ASSERT_TRUE(ParsePublicityText(DecodePublicityBytes(Utf16Bytes(good)), &parsed));
  ASSERT_EQ(parsed.items.size(), 2u);
  EXPECT_EQ(parsed.items[0].m_strText1, "New effects");
  EXPECT_EQ(parsed.items[0].m_strLink, "https://example.test/a");
  // The six digits are read as one hexadecimal number, red in the highest byte.
  EXPECT_EQ(parsed.items[0].m_clrText1, 0xFFCC00u);
  EXPECT_EQ(parsed.items[1].m_nArrow, 1);
  EXPECT_EQ(parsed.settings.hold_ms, 300);
  // The text says 200 for this setting and 100 is expected, so the field is not the raw number;
  // the hold time above comes through unchanged as 300.
  EXPECT_EQ(parsed.settings.next_step_pause_ms, 100);

  struct Case {
    const char* name;
    std::string bytes;
    std::size_t items;  // 0: refused
  };
  const std::string huge_size = Item(0, "x", "https://e.test/", 0);
  // The version is the first number in the text, so replacing the first ">1<" changes just that.
  // Half of the good text ends inside the first item's text, before any item is complete. The
  // random bytes need an explicit length because they begin with a zero. The surrogate goes in at
  // byte 200, an even offset: it adds one whole unit inside a settings tag and leaves the later
  // units aligned, so both items are still found.
  const Case cases[] = {
      {"wrong magic word", Utf16Bytes("<pubilcity>other<pubilcity>" + good.substr(good.find("<publicity_version>"))), 0},
      {"wrong version", Utf16Bytes(Text(Item(0, "a", "https://e.test"), 1).replace(good.find(">1<") + 1, 1, "2")), 0},
      {"no item", Utf16Bytes(Text("", 0)), 0},
      {"items without text", Utf16Bytes(Text("<publicity0><link>https://e.test<link><publicity0>", 1)), 0},
      {"truncated in the middle", Utf16Bytes(good).substr(0, Utf16Bytes(good).size() / 2), 0},
      {"odd number of bytes", Utf16Bytes(good) + "\x01", 2},
      {"UTF-8 instead of UTF-16", good, 0},
      {"random bytes", std::string("\x00\xD8\x00\xDC\xFF\xFF\x41\x00garbage\x00\x00", 16), 0},
      {"count far beyond the items", Utf16Bytes(Text(Item(0, "a", "https://e.test"), 999999999)), 1},
      {"negative count", Utf16Bytes(Text(Item(0, "a", "https://e.test"), -5)), 0},
      {"unpaired surrogates in the text", Utf16Bytes(good).insert(200, std::string("\x00\xD8", 2)), 2},
  };
  for (const Case& c : cases) {
    PublicityText out;
    // A refused text must return false and also leave the result without items, so both checks
    // come from the one expected number.
    EXPECT_EQ(ParsePublicityText(DecodePublicityBytes(c.bytes), &out), c.items > 0) << c.name;
    EXPECT_EQ(out.items.size(), c.items) << c.name;
  }
  // Sizes and numbers a hostile text asks for are bounded.
  PublicityText bounded;
  // The text goes straight to the parser here, without the byte decoding step.
  ASSERT_TRUE(ParsePublicityText(
      Text("<publicity0><text1>x<text1><size>99999999999999999999<size><img>-7<img><arrow>77777777777<arrow><publicity0>", 1,
           "<timer_sleep_stop_draw>-5<timer_sleep_stop_draw>"),
      &bounded));
  EXPECT_LE(bounded.items[0].m_nSize, 48);
  // A negative picture number comes back as -1, whatever its size.
  EXPECT_EQ(bounded.items[0].m_nImg, -1);
  EXPECT_LE(bounded.items[0].m_nArrow, 1000);
  EXPECT_GE(bounded.settings.hold_ms, 0);
}

class PublicityBannerTest : public HeadlessUiTest {
 protected:
  void TearDown() override {
    // The opener is global and the tests' lambdas refer to their own local variables, so it must
    // not outlive the test.
    vs::SetUrlOpener(nullptr);
    HeadlessUiTest::TearDown();
  }
  // A banner in a parent window, pointed at the address.
  std::unique_ptr<CPublicity> MakeBanner(const std::string& address) {
    parent_ = std::make_unique<CWnd>();
    parent_->CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 434, 404}, nullptr, 0);
    auto banner = std::make_unique<CPublicity>();
    banner->m_strAddress = address;
    // Shorter than the 2.5 s the stalling server below stays silent, so that case ends by the
    // client's timeout.
    banner->m_limits.stall_timeout_ms = 1000;
    banner->m_limits.deadline_ms = 20000;
    EXPECT_TRUE(banner->Create(RECT{13, 372, 421, 396}, parent_.get(), CPublicity::kId));
    return banner;
  }
  // Steps the clock through the first pause, then waits (real time, wide
  // bound) for the download while the window keeps pumping.
  void Download(CPublicity& banner) {
    vs::testing::Advance(5100, 100);
    // At most 3000 rounds of 10 ms, about 30 s, which leaves room for the 20 s deadline set above.
    for (int i = 0; i < 3000 && (banner.DownloadRunning() || banner.State() == PUB_STATE_WAIT); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      PumpUntilIdle();
      // Leaves before the clock moves again, so the caller finds the banner as it was when the
      // waiting ended.
      if (!banner.DownloadRunning() && banner.State() != PUB_STATE_WAIT) break;
      // The manual clock stands still while the worker downloads; it moves on only when the banner
      // waits with no download running.
      if (!banner.DownloadRunning()) vs::testing::Advance(100, 100);
    }
  }
  // The tests hold the banner in a local variable, so it is destroyed before its parent.
  std::unique_ptr<CWnd> parent_;
};

TEST_F(PublicityBannerTest, ItemsDownloadSlideAndOpenTheirLink) {
  const std::string text = Text(Item(0, "New effects", "https://example.test/shop") + Item(1, "Second", "https://example.test/2"), 2);
  // The handler refers to the text, which is declared first and so outlives the server.
  LoopbackServer server([&](int s) { LoopbackServer::Send(s, LoopbackServer::Ok(Utf16Bytes(text))); });
  std::vector<std::string> opened;
  vs::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto banner = MakeBanner(server.Url());
  Download(*banner);
  EXPECT_EQ(banner->ItemCount(), 2);
  // Through the pauses to the first item's slide, then until it holds.
  for (int i = 0; i < 200 && banner->State() != PUB_STATE_ANIMATE; ++i) vs::testing::Advance(50, 50);
  ASSERT_EQ(banner->State(), PUB_STATE_ANIMATE);
  EXPECT_EQ(banner->CurrentLink(), "https://example.test/shop");
  // Read before the slide goes on; the item must then move left and come to rest at 0.
  const int start_x = banner->ItemPosition().x;
  // Phase 1 is the hold. It lasts 300 ms by the text, so steps of 50 ms cannot jump over it.
  for (int i = 0; i < 200 && banner->Phase() != 1; ++i) vs::testing::Advance(50, 50);
  EXPECT_LT(banner->ItemPosition().x, start_x);
  EXPECT_EQ(banner->ItemPosition().x, 0);
  vs::Bitmap pixels = vs::testing::WindowPixels(banner.get());
  int ink = 0;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      if (pixels.GetPixel(x, y) != CPublicity::kBackground) ++ink;
  EXPECT_GT(ink, 20) << "the held item is drawn";
  // The click leaves the pointer on the banner, which the next check relies on.
  vs::testing::ClickWindow(banner.get(), 20, 12);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://example.test/shop");
  // The pointer resting on the banner holds it; once it leaves, the next item follows.
  vs::testing::Advance(20000, 100);
  // Twenty seconds is far more than the 300 ms hold, so only the resting pointer can have kept the
  // first item.
  EXPECT_EQ(banner->CurrentLink(), "https://example.test/shop");
  vs::testing::MoveToWindow(parent_.get(), 5, 5);
  for (int i = 0; i < 400 && banner->CurrentLink() != "https://example.test/2"; ++i) vs::testing::Advance(50, 50);
  EXPECT_EQ(banner->CurrentLink(), "https://example.test/2");
}

// The pointer over the banner is the hand exactly while a click would open
// a link: an item with a link is held, not before it came, not over an
// item without one.
TEST_F(PublicityBannerTest, ThePointerIsTheHandOnlyOverAHeldItemWithALink) {
  const std::string text = Text(Item(0, "Linked", "https://example.test/shop") + Item(1, "Plain", ""), 2);
  LoopbackServer server([&](int s) { LoopbackServer::Send(s, LoopbackServer::Ok(Utf16Bytes(text))); });
  vs::SetUrlOpener([](const std::string&) { return true; });
  auto banner = MakeBanner(server.Url());
  const HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  // Moves off the banner first, so that entering it again makes the window choose its cursor
  // afresh.
  auto pointer_over_banner = [&] {
    vs::testing::MoveToWindow(parent_.get(), 5, 5);
    vs::testing::MoveToWindow(banner.get(), 20, 12);
    PumpUntilIdle();
    return GetCursor();
  };
  EXPECT_NE(pointer_over_banner(), hand) << "nothing shown yet";
  // A pointer left on the banner would hold it and could disturb the steps that follow.
  vs::testing::MoveToWindow(parent_.get(), 5, 5);
  Download(*banner);
  for (int i = 0; i < 200 && banner->State() != PUB_STATE_ANIMATE; ++i) vs::testing::Advance(50, 50);
  ASSERT_EQ(banner->CurrentLink(), "https://example.test/shop");
  EXPECT_EQ(pointer_over_banner(), hand) << "over the held item with a link";
  vs::testing::MoveToWindow(parent_.get(), 5, 5);
  PumpUntilIdle();
  EXPECT_NE(GetCursor(), hand) << "off the banner";
  for (int i = 0; i < 400 && !(banner->State() == PUB_STATE_ANIMATE && banner->CurrentLink().empty()); ++i)
    vs::testing::Advance(50, 50);
  // The loop also gives up after 400 steps, 20 s of clock time, so these checks confirm that it
  // really reached the item without a link.
  ASSERT_EQ(banner->State(), PUB_STATE_ANIMATE);
  ASSERT_TRUE(banner->CurrentLink().empty());
  EXPECT_NE(pointer_over_banner(), hand) << "over an item without a link";
}

TEST_F(PublicityBannerTest, BrokenRepliesLeaveTheBandEmptyAndTheWindowAnswering) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
  };
  const std::string good = Utf16Bytes(Text(Item(0, "a", "https://e.test/"), 1));
  const Case cases[] = {
      {"stalled", [](int s) {
         // Promises 500 bytes and delivers two, the byte-order mark.
         LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n\xFF\xFE");
         std::this_thread::sleep_for(std::chrono::milliseconds(2500));
       }},
      {"garbage", [](int s) { LoopbackServer::Send(s, LoopbackServer::Ok(std::string(3000, '\x7F'))); }},
      {"truncated", [&](int s) {
         // The header gives the full length but half the body follows, so the shortfall can be
         // noticed from the length alone.
         LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(good.size()) + "\r\n\r\n" +
                                     good.substr(0, good.size() / 2));
       }},
      {"100 MB", [](int s) {
         LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n");
         const std::string chunk(64 * 1024, 'x');
         // 1600 chunks of 64 KB make exactly the promised 104857600 bytes; the loop stops early
         // once a send fails, as when the client hangs up.
         for (int i = 0; i < 1600 && LoopbackServer::Send(s, chunk); ++i) {}
       }},
      {"UTF-8 text", [](int s) { LoopbackServer::Send(s, LoopbackServer::Ok(Text(Item(0, "a", "https://e.test/"), 1))); }},
      {"links that are not web pages", [](int s) {
         LoopbackServer::Send(s, LoopbackServer::Ok(Utf16Bytes(Text(Item(0, "a", "file:///etc/passwd"), 1))));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    std::vector<std::string> opened;
    vs::SetUrlOpener([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    auto banner = MakeBanner(server.Url());
    Download(*banner);
    // This text is well formed and its item is shown, so the checks for an empty band do not
    // apply; what must fail is opening the link.
    if (std::string(c.name) == "links that are not web pages") {
      for (int i = 0; i < 200 && banner->Phase() != 1; ++i) vs::testing::Advance(50, 50);
      vs::testing::ClickWindow(banner.get(), 20, 12);
      EXPECT_TRUE(opened.empty());
      continue;
    }
    EXPECT_EQ(banner->ItemCount(), 0);
    EXPECT_EQ(banner->State(), PUB_STATE_STOP);
    vs::Bitmap pixels = vs::testing::WindowPixels(banner.get());
    // Every pixel has the background colour: nothing of the broken reply is drawn.
    EXPECT_EQ(CountColour(pixels, CPublicity::kBackground), pixels.Width() * pixels.Height());
  }
  // A refused connection.
  std::string refused;
  { LoopbackServer gone([](int) {}); refused = gone.Url(); }
  // The server was destroyed at the end of its block, so nothing listens at this address any more.
  auto banner = MakeBanner(refused);
  Download(*banner);
  EXPECT_EQ(banner->State(), PUB_STATE_STOP);
}

// Closing the window while the server stalls does not wait for the server.
TEST_F(PublicityBannerTest, DestroyingTheBannerCancelsAStalledDownload) {
  // The server holds the connection until the client goes (at most 60 s).
  LoopbackServer server([](int s) {
    LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n");
    timeval limit{60, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char byte;
    // Ends when the client closes the connection (0) or the 60 s receive limit expires (-1).
    while (recv(s, &byte, 1, 0) > 0) {}
  });
  auto banner = MakeBanner(server.Url());
  // Ten minutes each, longer than the server waits, so neither limit can end the download in place
  // of the cancellation. They replace the short ones from MakeBanner and must be set before the
  // clock reaches the download's start.
  banner->m_limits.stall_timeout_ms = 600000;
  banner->m_limits.deadline_ms = 600000;
  vs::testing::Advance(5100, 100);
  // Waits up to 5 s of real time for the connection, so that the banner is destroyed with a
  // request under way.
  for (int i = 0; i < 500 && server.Connections() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(banner->DownloadRunning());
  const auto start = std::chrono::steady_clock::now();
  banner.reset();  // cancels the worker, then joins it
  // A wide bound: only that it does not wait for the server's 60 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
