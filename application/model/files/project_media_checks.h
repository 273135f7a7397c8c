// The media checks after a project is read: a movie or photo whose file is
// missing or unusable (no picture can be taken of it) shows a substitute
// picture, music whose file is missing
// or unusable is silenced, a file that became shorter is reported, and photos
// that had been scaled into the last run's work folder are scaled again. The
// substitutes live only for this run (CClipBase::m_pSubstituted): the next
// save still names the user's files, so media that was merely unreachable
// (an unplugged drive) comes back on the next load.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "clips/clip_bitmap.h"
#include "files/project_file.h"

// What the checks ask of the engine's media analysis for one file; the
// engine client supplies it.
class ProjectMediaProbe {
 public:
  virtual ~ProjectMediaProbe() = default;
  // 0 not renderable, 1 picture and sound, 2 picture only, 3 sound only.
  virtual int IsEnableRendering(const std::string& path) = 0;
  virtual int IsEnableSeeking(const std::string& path) = 0;
  // Milliseconds, truncated to a multiple of 100.
  virtual std::int32_t GetPlayTime100(const std::string& path) = 0;
  // The frame at the whole second (milliseconds / 1000); none without a picture.
  virtual ClipBitmapPtr GetThumbnail(const std::string& path, std::int32_t milliseconds) = 0;
  // Width and height of a picture file; false when it cannot be decoded.
  virtual bool GetPictureSize(const std::string& path, int& width, int& height) = 0;
  // Writes a frame at the given size as a picture file: 1 or 2 written, 0 failed.
  virtual int SaveThumbnail(const std::string& path, std::int32_t milliseconds, int width, int height,
                            const std::string& target) = 0;
};

// Only regular files count as media: a device or pipe named by a project or
// dropped on the window could block the loader for ever.
bool IsMediaFile(const std::string& path);

// A media file that begins as a picture of a format the program reads (BMP,
// GIF, JPEG, PNG, TIFF or ICO), whatever it is called: only such a file is
// used as a photo, so that other bytes (an SVG, a movie, a document) never
// reach a picture decoder as one.
bool IsPhotoFile(const std::string& path);

// The size of the scaled copy of a photo larger than the largest export frame
// (640 x 480): a landscape picture 640 wide, any other 480 high, the other
// side in proportion, each side rounded down to a multiple of 4. False when
// the photo fits as it is.
bool ScaledPhotoSize(int width, int height, int& scaledWidth, int& scaledHeight);
class ScaledPhotoCache;

// The path a photo is used from: the photo itself when it fits, cannot be
// read, scales to nothing or no copy can be written; else a scaled copy in
// the work folder (makeTempName gives a new path without extension). With a
// cache, a copy kept from an earlier load of the same file is placed there
// instead of scaling again when it is whole at the scaled size; else a new
// copy is made and kept.
std::string ScalePhotoIntoWorkFolder(ProjectMediaProbe& probe, const std::string& source,
                                     const std::function<std::string()>& makeTempName,
                                     const ScaledPhotoCache* cache = nullptr);

// Makes a probe of its own for a thread that checks files (the engine's
// objects belong to the thread that makes them); null when it cannot.
using MediaProbeMaker = std::function<std::unique_ptr<ProjectMediaProbe>()>;

// Each file is asked about once a load, however many clips use it; a
// replaced or shorter file is listed once, in the order of the clips.
class CProjectMediaChecks : public ProjectMediaChecks {
 public:
  // programFolder holds sample/subst.jpg and sample/subst.gif; makeTempName
  // gives a new work-folder path without extension (empty when none).
  CProjectMediaChecks(ProjectMediaProbe& probe, std::string programFolder,
                      std::function<std::string()> makeTempName);
  ~CProjectMediaChecks() override;

  // Checks the files on up to `threads` threads: the calling one with the
  // probe given above, the others each with one that probes makes. All the
  // clips of one file are checked on one thread.
  void CheckOnThreads(MediaProbeMaker probes, int threads);
  // Scaled photo copies come from and go into this cache.
  void SetPhotoCache(const ScaledPhotoCache* cache) { m_pPhotoCache = cache; }

  int CheckLoadedMedia(CProjectHandler& handler, ProjectClipArrays& clips) override;

 private:
  class FileChecks;
  // Runs check for files 0 to count - 1 on the threads.
  void CheckFiles(std::size_t count, const std::function<void(FileChecks&, std::size_t)>& check);
  // makeTempName, one caller at a time.
  std::string TempName();

  ProjectMediaProbe& m_probe;
  std::string m_strProgramFolder;
  std::function<std::string()> m_makeTempName;
  std::mutex m_tempNameLock;
  MediaProbeMaker m_probes;
  int m_nThreads = 1;
  const ScaledPhotoCache* m_pPhotoCache = nullptr;
};
