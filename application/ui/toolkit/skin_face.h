// How an owner-drawn control looks: its image list, which image each of its
// looks draws, and its key colour. Every skinned control draws through one,
// so a bad skin file behaves the same everywhere:
//
// - A missing or malformed image list, or one whose first image does not
//   decode, leaves the face unloaded: Load returns false, one log line names
//   the file, and the control draws the plain face (a flat button in the
//   dialog palette with its caption, following its state) at its current
//   size, so it stays visible and usable.
// - A list that is short of a look's image, or holds a damaged one, draws
//   image 0 for that look; one log line names the file and the image.
//   Images drawn by their number (glyph strips, cursors, card marks) follow
//   the same rule.
//
// Images are decoded once when the list loads.
#pragma once
#include <set>
#include <span>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "win/wnd.h"

// Image 0 of the list at `path`, read through a face (so a bad file is
// logged as everywhere); null for an empty path or a list that cannot be used.
vs::Bitmap FirstSkinImage(const std::string& path);

// The state of a control in the terms every face draws from.
struct FaceLook {
  bool hover = false;
  bool pressed = false;
  bool disabled = false;
  int checked = 0;
};

class SkinFace {
 public:
  // looks[i] is the image that look i draws (the control's own numbering).
  explicit SkinFace(std::vector<int> looks = {0, 1, 2, 3}, COLORREF key = 0xFF00FF);

  bool Load(const std::string& path);
  // One picture handed over by a layout (a check box strip, an icon).
  bool SetPicture(vs::Bitmap picture);
  void Clear();
  bool Loaded() const { return !images_.empty(); }
  const std::string& Path() const { return path_; }
  int ImageCount() const { return static_cast<int>(images_.size()); }
  const vs::Bitmap& Image(int index) const;
  // Size of image 0; 0 x 0 when nothing is loaded.
  SIZE ImageSize() const;

  int LookCount() const { return static_cast<int>(looks_.size()); }
  int ImageOfLook(int look) const;
  void SetImageOfLook(int look, int image);
  COLORREF Key() const { return key_; }
  void SetKey(COLORREF key) { key_ = key; }

  // Draws the look's image at (x, y): opaque, or with the key colour left out.
  void Draw(CDC& dc, int look, int x, int y) const;
  void DrawTransparent(CDC& dc, int look, int x, int y) const;
  // Draws image `image` itself at (x, y), whatever the looks say.
  void DrawImage(CDC& dc, int image, int x, int y, bool transparent) const;
  // Draws image i at places[i], the key colour left out: a page's labels
  // from one list.
  void DrawImagesAt(CDC& dc, std::span<const POINT> places) const;
  // Stretches the `from` part (from the image's top left) of image `image`
  // over `to`, opaque.
  void StretchImage(CDC& dc, int image, const RECT& to, SIZE from) const;
  // Image 0 cut into `cells` equal columns: draws one of them into `where`.
  void DrawCell(CDC& dc, int cell, int cells, const RECT& where, bool transparent) const;
  // The fallback of an unloaded face.
  static void DrawPlain(CDC& dc, const RECT& where, const FaceLook& look, const std::string& caption,
                        const vs::LogFont& font);
  // The fill colour of the plain face for a look.
  static COLORREF PlainColour(const FaceLook& look);
  // Sets the window's region to image 0 without its `key` pixels; false (and
  // the region left alone) when nothing is loaded or no pixel has the key.
  bool CutRegion(CWnd* wnd, COLORREF key) const;

 private:
  // The image, or image 0 for one that is missing or damaged.
  const vs::Bitmap* ImageOrFirst(int index) const;
  std::vector<int> looks_;
  COLORREF key_;
  std::string path_;
  std::vector<vs::Bitmap> images_;  // undecodable ones are null (image 0 stands in)
  mutable std::set<int> reported_;  // the images whose trouble was logged
};
