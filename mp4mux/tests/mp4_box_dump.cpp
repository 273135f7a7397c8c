/*
 * Parses an MP4 file into a tree of boxes and per-track sample tables, so that tests can inspect
 * the layout and check that tables and media data agree. Loading comes first: it stores the byte
 * source, walks the boxes recursively, then decodes the movie header and the tracks from the
 * finished tree. Bytes are fetched on demand through one read method that returns an empty vector
 * on failure. Lookups and checks work on this stored state, and the pointers they return last
 * until the next load. Header fields are read at their version 0 offsets.
 */
#include "mp4_box_dump.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

namespace boxwright::test {
namespace {

// Boxes whose payload is nothing but other boxes. Types not listed, such as stsd, stay leaves
// because fields come before their children.
const std::set<std::string> kContainers = {"moov", "trak", "edts", "mdia", "minf", "dinf", "stbl", "udta"};

std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint64_t U64(const std::uint8_t* p) { return std::uint64_t(U32(p)) << 32 | U32(p + 4); }

const Box* Child(const Box& b, const std::string& type) {
  for (const auto& c : b.children)
    if (c.type == type) return &c;
  return nullptr;
}

}  // namespace

std::uint64_t TrackTables::SttsSampleCount() const {
  std::uint64_t n = 0;
  for (auto [count, delta] : stts) n += count;
  return n;
}
// Each entry is a run of samples sharing one duration: entries (3, 100) and (1, 50) add up to 350.
// The cast keeps the product in 64 bits.
std::uint64_t TrackTables::SttsDuration() const {
  std::uint64_t d = 0;
  for (auto [count, delta] : stts) d += std::uint64_t(count) * delta;
  return d;
}

// An empty result means failure, so callers test for that or for a minimum size before they index
// into it.
std::vector<std::uint8_t> Mp4Dump::Read(std::uint64_t offset, std::size_t length) const {
  std::vector<std::uint8_t> out(length);
  if (!source_ || offset + length > file_size_ || !source_(offset, out.data(), length)) out.clear();
  return out;
}

// Reads the boxes between begin and end, which must fill that range exactly. On failure the error
// text is set and the boxes parsed so far stay in the parent.
bool Mp4Dump::ParseChildren(Box& parent, std::uint64_t begin, std::uint64_t end, int depth, std::string* error) {
  std::uint64_t pos = begin;
  while (pos < end) {
    if (end - pos < 8) {
      *error = "trailing bytes at " + std::to_string(pos);
      return false;
    }
    auto head = Read(pos, 8);
    if (head.empty()) {
      *error = "cannot read box at " + std::to_string(pos);
      return false;
    }
    Box box;
    box.offset = pos;
    box.type.assign(reinterpret_cast<const char*>(head.data() + 4), 4);
    box.size = U32(head.data());
    // A size of 1 means that a 64-bit size follows the type, making the header 16 bytes; a size of
    // 0 means the box runs to the end of the enclosing range.
    if (box.size == 1) {
      auto large = Read(pos + 8, 8);
      if (large.empty()) {
        *error = "cannot read 64-bit size";
        return false;
      }
      box.size = U64(large.data());
      box.header_size = 16;
    } else if (box.size == 0) {
      box.size = end - pos;
    }
    // A size below the header's would give a negative payload or stop the loop from advancing, and
    // one above the remaining range would reach into the next box.
    if (box.size < box.header_size || box.size > end - pos) {
      *error = "box '" + box.type + "' at " + std::to_string(pos) + " has bad size " + std::to_string(box.size);
      return false;
    }
    // The depth limit bounds the recursion; a container at depth 8 is kept as a leaf.
    if (kContainers.count(box.type) && depth < 8 &&
        !ParseChildren(box, box.payload(), box.offset + box.size, depth + 1, error))
      return false;
    parent.children.push_back(std::move(box));
    // The box has been moved into the parent, so its size is taken from there.
    pos += parent.children.back().size;
  }
  return true;
}

bool Mp4Dump::ReadTrack(const Box& trak, TrackTables& t, std::string* error) const {
  auto box_bytes = [&](const Box* b) { return b ? Read(b->offset, b->size) : std::vector<std::uint8_t>(); };
  const Box* tkhd = Child(trak, "tkhd");
  const Box* mdia = Child(trak, "mdia");
  const Box* mdhd = mdia ? Child(*mdia, "mdhd") : nullptr;
  const Box* hdlr = mdia ? Child(*mdia, "hdlr") : nullptr;
  const Box* minf = mdia ? Child(*mdia, "minf") : nullptr;
  const Box* stbl = minf ? Child(*minf, "stbl") : nullptr;
  if (!tkhd || !mdhd || !hdlr || !stbl) {
    *error = "track lacks tkhd, mdhd, hdlr or stbl";
    return false;
  }
  auto k = box_bytes(tkhd);
  // The comma expression stores the message and returns false. The 92 bytes are a whole version 0
  // header, so the fixed offsets below stay inside it.
  if (k.size() < 92) return *error = "short tkhd", false;
  t.track_id = U32(&k[20]);
  t.tkhd_duration_ms = U32(&k[28]);
  // Width and height are 16.16 fixed point; the shift keeps the whole pixels.
  t.width = U32(&k[84]) >> 16;
  t.height = U32(&k[88]) >> 16;
  auto m = box_bytes(mdhd);
  if (m.size() < 32) return *error = "short mdhd", false;
  t.time_scale = U32(&m[20]);
  t.media_duration = U32(&m[24]);
  auto h = box_bytes(hdlr);
  if (h.size() < 20) return *error = "short hdlr", false;
  t.handler.assign(reinterpret_cast<const char*>(&h[16]), 4);

  // Decodes one sample table by passing each entry to the callback. A missing table is no error
  // and leaves its list empty, which lets stco and co64 both be tried.
  auto table = [&](const char* type, std::size_t entry_bytes, auto&& take) -> bool {
    const Box* b = Child(*stbl, type);
    if (!b) return true;
    auto d = box_bytes(b);
    // The count is the last field before the entries. stsz has a common sample size ahead of it,
    // hence 20 bytes instead of 16.
    std::size_t fixed = std::string(type) == "stsz" ? 20 : 16;
    if (d.size() < fixed) return *error = std::string("short ") + type, false;
    std::uint32_t n = U32(&d[fixed - 4]);
    // The count must match the box size exactly: three stts entries need 16 + 3 * 8 = 40 bytes.
    // This also keeps every entry read inside the buffer.
    if (d.size() != fixed + std::uint64_t(n) * entry_bytes) return *error = std::string("bad size of ") + type, false;
    for (std::uint32_t i = 0; i < n; ++i) take(&d[fixed + i * entry_bytes]);
    return true;
  };
  bool ok = table("stts", 8, [&](const std::uint8_t* p) { t.stts.emplace_back(U32(p), U32(p + 4)); }) &&
            table("stss", 4, [&](const std::uint8_t* p) { t.stss.push_back(U32(p)); }) &&
            table("stsz", 4, [&](const std::uint8_t* p) { t.sizes.push_back(U32(p)); }) &&
            table("stco", 4, [&](const std::uint8_t* p) { t.offsets.push_back(U32(p)); }) &&
            table("co64", 8, [&](const std::uint8_t* p) { t.offsets.push_back(U64(p)); });
  if (!ok) return false;
  t.large_offsets = Child(*stbl, "co64") != nullptr;
  // Skips the box header, the version and flags, and the entry count, leaving the raw sample
  // entries.
  if (const Box* stsd = Child(*stbl, "stsd"); stsd && stsd->size > 16) t.sample_entry = Read(stsd->offset + 16, stsd->size - 16);
  return true;
}

bool Mp4Dump::Load(ByteSource source, std::uint64_t file_size, std::string* error) {
  source_ = std::move(source);
  file_size_ = file_size;
  top_.clear();
  tracks_.clear();
  Box root;
  if (!ParseChildren(root, 0, file_size, 0, error)) return false;
  // Must come before the lookups below, which search the stored tree and not the local root.
  top_ = std::move(root.children);
  if (const Box* mvhd = Find("moov/mvhd")) {
    auto d = Read(mvhd->offset, mvhd->size);
    if (d.size() >= 108) {
      mvhd_time_scale_ = U32(&d[20]);
      mvhd_duration_ = U32(&d[24]);
      next_track_id_ = U32(&d[104]);
    }
  }
  if (const Box* moov = Find("moov")) {
    for (const auto& c : moov->children) {
      if (c.type != "trak") continue;
      TrackTables t;
      if (!ReadTrack(c, t, error)) return false;
      tracks_.push_back(std::move(t));
    }
  }
  return true;
}

bool Mp4Dump::LoadFile(const std::string& path, std::string* error) {
  // The reader shares ownership of the file, so it stays open for reads made after loading. The
  // deleter also runs for a null pointer, hence its check.
  std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "rb"), [](std::FILE* f) {
    if (f) std::fclose(f);
  });
  if (!file) return *error = "cannot open " + path, false;
  fseeko(file.get(), 0, SEEK_END);
  std::uint64_t size = static_cast<std::uint64_t>(ftello(file.get()));
  return Load(
      [file](std::uint64_t offset, std::uint8_t* out, std::size_t length) {
        return fseeko(file.get(), static_cast<off_t>(offset), SEEK_SET) == 0 &&
               std::fread(out, 1, length, file.get()) == length;
      },
      size, error);
}

std::vector<std::string> Mp4Dump::TopLevelTypes() const {
  std::vector<std::string> types;
  for (const auto& b : top_) types.push_back(b.type);
  return types;
}

// Walks a path such as "moov/mvhd" one level at a time, taking the first box of each type. A
// missing step or an empty path gives null.
const Box* Mp4Dump::Find(const std::string& path) const {
  const std::vector<Box>* level = &top_;
  const Box* found = nullptr;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/')) {
    found = nullptr;
    for (const auto& b : *level)
      if (b.type == part) {
        found = &b;
        break;
      }
    if (!found) return nullptr;
    level = &found->children;
  }
  return found;
}

const TrackTables* Mp4Dump::Track(const std::string& handler) const {
  for (const auto& t : tracks_)
    if (t.handler == handler) return &t;
  return nullptr;
}

const Box* Mp4Dump::mdat() const { return Find("mdat"); }

// Returns an empty string when all is well, otherwise the first problem found.
std::string Mp4Dump::CheckChunkOffsets() const {
  const Box* md = mdat();
  if (!md) return "no mdat";
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (const auto& t : tracks_) {
    // One chunk per sample is expected, so offsets and sizes pair up by index.
    if (t.offsets.size() != t.sizes.size()) return t.handler + ": chunk count differs from sample count";
    for (std::size_t i = 0; i < t.sizes.size(); ++i) {
      std::uint64_t at = t.offsets[i], size = t.sizes[i];
      if (at < md->payload() || at + size > md->offset + md->size)
        return t.handler + " sample " + std::to_string(i + 1) + " lies outside mdat";
      spans.emplace_back(at, size);
      if (t.handler == "vide") {
        // A video sample is exactly a run of length-prefixed NAL units.
        auto bytes = Read(at, size);
        std::uint64_t p = 0;
        while (p + 4 <= bytes.size()) {
          std::uint64_t n = U32(&bytes[p]);
          // Stopping early leaves p short of the end, so an empty or overlong unit is reported by
          // the check after the loop.
          if (n == 0 || p + 4 + n > bytes.size()) break;
          p += 4 + n;
        }
        if (p != bytes.size()) return "video sample " + std::to_string(i + 1) + " is not whole NAL units";
      }
    }
  }
  // Tracks interleave in the file, so their samples are put in file order before looking for gaps
  // and overlaps. From a payload at 48, samples of 10 and 6 bytes must start at 48 and 58 and end
  // the box at 64.
  std::sort(spans.begin(), spans.end());
  std::uint64_t expect = md->payload();
  for (auto [at, size] : spans) {
    if (at != expect) return "samples do not tile mdat at " + std::to_string(at) + " (expected " + std::to_string(expect) + ")";
    expect = at + size;
  }
  if (expect != md->offset + md->size) return "mdat holds bytes that no sample covers";
  return {};
}

std::string Mp4Dump::Describe() const {
  std::ostringstream out;
  // Held in a std::function so that the lambda can call itself for the children.
  std::function<void(const Box&, int)> show = [&](const Box& b, int depth) {
    out << std::string(depth * 2, ' ') << b.type << " @" << b.offset << " size " << b.size << "\n";
    for (const auto& c : b.children) show(c, depth + 1);
  };
  for (const auto& b : top_) show(b, 0);
  for (const auto& t : tracks_) {
    out << "track " << t.track_id << " " << t.handler << " timescale " << t.time_scale << " duration "
        << t.media_duration << " samples " << t.sizes.size() << " sync " << t.stss.size()
        << (t.large_offsets ? " co64" : " stco") << "\n";
  }
  return out.str();
}

}  // namespace boxwright::test
