// Project files (.vpj): a scrambled magic, the application name, a version
// mark and five counted sections of clip records (main clips, transitions,
// image overlays, text overlays, music), every clip written with the same
// 32-field record. Saves always write version 2; loads read both versions.
//
// A load reads into the loader's own arrays and touches the open project only
// when the caller adopts the result; any damage to the file (short file,
// counts or lengths past their limits, records out of place, bytes after the
// last section) fails the whole load. A save is built in memory and written
// to a temporary name that replaces the old file only when complete.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "clips/general_manager.h"
#include "files/effect_id_lookup.h"
#include "files/scrambled.h"

inline constexpr const char* PROJECT_FILE_MAGIC = "project_file_zentaril";
inline constexpr std::int32_t PROJECT_VERSION_2 = 2;
inline constexpr std::int32_t PROJECT_VERSION_1 = 1000000;

// Why a save or load failed; SaveProject and LoadProject answer 0 for all.
enum ProjectFileError {
  PROJECT_OK = 0,
  PROJECT_OPEN_FAILED,      // the file cannot be read or written
  PROJECT_BAD_MAGIC,
  PROJECT_BAD_VERSION,
  PROJECT_TRUNCATED,        // the file ends inside a field
  PROJECT_BAD_RECORD,       // a clip type, track or list out of place
  PROJECT_LIMIT_EXCEEDED,   // a count or text length past the format's limits
  PROJECT_TRAILING_DATA,    // bytes after the last section
  PROJECT_EMPTY_ENTRY,      // an empty element in a clip array (save)
  PROJECT_CHECK_FAILED,     // the checks after reading refused the project
};

class CProjectSaver {
 public:
  using Sections = std::array<const CClipCtrlPtrArray*, PROJECT_SECTION_COUNT>;
  CProjectSaver(ScrambledWriter& file, Sections sections) : m_file(file), m_sections(sections) {}
  virtual ~CProjectSaver() = default;

  virtual int Save();
  virtual int SaveMainClips() { return SaveSection(0); }
  virtual int SaveTransitions() { return SaveSection(1); }
  virtual int SaveImageClips() { return SaveSection(2); }
  virtual int SaveTextClips() { return SaveSection(3); }
  virtual int SaveBgmClips() { return SaveSection(4); }
  // Version-1 record: no effect parameter, 8-bit texts.
  virtual int SaveClip(const CClipBase& clip);

  ProjectFileError m_nError = PROJECT_OK;
  // The name of the clip whose record could not be written, for the user.
  std::string m_strFailedClip;

 protected:
  int SaveSection(int section);
  int SaveAllSections();
  int WriteText(const std::string& text, bool sixteenBit);
  int SaveRecord(const CClipBase& clip, bool version2);
  ScrambledWriter& m_file;
  Sections m_sections;
};

class CProjectSaver_Version2 : public CProjectSaver {
 public:
  using CProjectSaver::CProjectSaver;
  int Save() override;
  int SaveClip(const CClipBase& clip) override;
};

class CProjectLoader {
 public:
  explicit CProjectLoader(ScrambledReader& file) : m_file(file) {}
  // Deletes no clip: the caller takes them or calls DeleteAllClips.
  virtual ~CProjectLoader() = default;

  virtual int Load();
  virtual int LoadMainClips() { return LoadSection(0); }
  virtual int LoadTransitions() { return LoadSection(1); }
  virtual int LoadImageClips() { return LoadSection(2); }
  virtual int LoadTextClips() { return LoadSection(3); }
  virtual int LoadBgmClips() { return LoadSection(4); }
  virtual int LoadClip(CClipBase& clip);

  // Reads field 1 and makes a clip of its class; none for the logo or an
  // unknown type.
  CClipBase* CreateClipOfType();
  int DeleteAllClips();

  ProjectClipArrays m_arrClips;
  ProjectFileError m_nError = PROJECT_OK;

 protected:
  int LoadSection(int section);
  int LoadRecord(CClipBase& clip, bool version2);
  bool ReadInt(std::int32_t& value);
  bool ReadText(std::string& text, bool sixteenBit);
  int Fail(ProjectFileError error);
  ScrambledReader& m_file;
};

class CProjectLoader_Version2 : public CProjectLoader {
 public:
  using CProjectLoader::CProjectLoader;
  int LoadClip(CClipBase& clip) override;
};

class CProjectHandler;

// The media checks run after a project is read (missing, unusable or
// shortened media); they need the engine's media analysis and are supplied by
// the engine client. Without them the media paths are taken as saved.
class ProjectMediaChecks {
 public:
  virtual ~ProjectMediaChecks() = default;
  // 1 to go on, 0 to fail the load.
  virtual int CheckLoadedMedia(CProjectHandler& handler, ProjectClipArrays& clips) = 0;
};

class CProjectHandler {
 public:
  // The application name written into saved files; empty takes the
  // configuration's (or "Vistrel" without one).
  explicit CProjectHandler(std::string applicationName = std::string());
  virtual ~CProjectHandler();

  // Saves the process-wide clip manager's project.
  int SaveProject(const std::string& path);
  int SaveProject(const std::string& path, const CClipGeneralManager& clips);
  int LoadProject(const std::string& path);
  // Loads from bytes already in memory (the loader's own entry point).
  int LoadProjectFromBytes(std::string_view bytes);

  // Loads a project and, only when that succeeds, makes it the open project
  // of the clip manager (whose modified flag is cleared); a failed load
  // leaves the open project as it was.
  int LoadProjectInto(const std::string& path, CClipGeneralManager& clips);

  // Checks and repairs after reading: media checks, transition links,
  // effect indexes.
  int ApplyLoadedProject();
  int RelinkTransitions();
  void ResolveEffectIndexes();

  void SetMediaChecks(ProjectMediaChecks* checks) { m_pMediaChecks = checks; }
  void SetEffectLookup(const EffectIdLookup* lookup) { m_pEffects = lookup; }

  // The clips of a successful load, for CClipGeneralManager::AdoptProject.
  ProjectClipArrays& LoadedClips();
  // Source paths of media that were missing, unusable or shorter (shown to
  // the user after a load).
  std::vector<std::string> m_listReplacedMedia;
  // Names of effect clips whose effect is not installed: each shows the first
  // effect of its kind until it is (also shown after a load).
  std::vector<std::string> m_listMissingEffects;
  ProjectFileError m_nError = PROJECT_OK;
  // After a failed save: the name of the clip that could not be written
  // (empty when the failure was the file's).
  std::string m_strFailedClip;

 private:
  std::string m_strApplicationName;
  std::unique_ptr<CProjectLoader> m_pLoader;
  ProjectMediaChecks* m_pMediaChecks = nullptr;
  const EffectIdLookup* m_pEffects = nullptr;
};

// Builds a complete project file in memory; false when a clip cannot be
// written (empty array element, text past the format's limits).
bool BuildProjectFile(const std::string& applicationName, const CProjectSaver::Sections& sections,
                      std::string& bytes, ProjectFileError* error = nullptr, bool version2 = true,
                      std::string* failedClip = nullptr);
