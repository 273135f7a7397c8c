// A small reader of the MP4 files the writer makes: the box tree with offsets
// and sizes, the sample tables of each track, and a consistency check that
// every chunk offset points at its sample inside mdat.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace boxwright::test {

struct Box {
  std::string type;
  std::uint64_t offset = 0;       // of the box header in the file
  std::uint64_t size = 0;         // whole box
  std::uint64_t header_size = 8;  // 16 with a 64-bit size
  std::vector<Box> children;
  std::uint64_t payload() const { return offset + header_size; }
};

struct TrackTables {
  std::string handler;  // "vide" or "soun"
  std::uint32_t track_id = 0;
  std::uint32_t time_scale = 0;
  std::uint32_t media_duration = 0;
  std::uint32_t tkhd_duration_ms = 0;
  std::uint32_t width = 0, height = 0;  // tkhd, whole pixels
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stts;
  std::vector<std::uint32_t> stss;
  std::vector<std::uint32_t> sizes;
  std::vector<std::uint64_t> offsets;
  bool large_offsets = false;  // co64
  std::vector<std::uint8_t> sample_entry;  // avc1 / mp4a box, whole
  std::uint64_t SttsSampleCount() const;
  std::uint64_t SttsDuration() const;
};

// Reads bytes of the file; returns false past the end.
using ByteSource = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t length)>;

class Mp4Dump {
 public:
  // file_size: the total length the source can give.
  bool Load(ByteSource source, std::uint64_t file_size, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);

  const std::vector<Box>& boxes() const { return top_; }
  std::vector<std::string> TopLevelTypes() const;
  const Box* Find(const std::string& path) const;  // "moov/mvhd"
  const std::vector<TrackTables>& tracks() const { return tracks_; }
  const TrackTables* Track(const std::string& handler) const;
  std::uint32_t movie_time_scale() const { return mvhd_time_scale_; }
  std::uint32_t movie_duration() const { return mvhd_duration_; }
  std::uint32_t next_track_id() const { return next_track_id_; }
  const Box* mdat() const;

  // Every sample lies inside mdat, the samples tile mdat's payload without
  // gap or overlap, and each video sample is a whole run of length-prefixed
  // NAL units. Empty string when all holds, else what failed.
  std::string CheckChunkOffsets() const;

  // Text listing of the tree, for failure messages and the command line.
  std::string Describe() const;

  std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t length) const;

 private:
  bool ParseChildren(Box& parent, std::uint64_t begin, std::uint64_t end, int depth, std::string* error);
  bool ReadTrack(const Box& trak, TrackTables& t, std::string* error) const;

  ByteSource source_;
  std::uint64_t file_size_ = 0;
  std::vector<Box> top_;
  std::vector<TrackTables> tracks_;
  std::uint32_t mvhd_time_scale_ = 0, mvhd_duration_ = 0, next_track_id_ = 0;
};

}  // namespace boxwright::test
