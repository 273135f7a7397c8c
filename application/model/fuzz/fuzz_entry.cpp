#include "fuzz_entry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "base/profile.h"
#include "base/temp_folder.h"
#include "files/clip_file.h"
#include "files/effect_package.h"
#include "files/packed_dib.h"
#include "files/project_file.h"

namespace model_fuzz {

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void Project(std::string_view bytes) {
  CProjectHandler handler("Vistrel(EN)");
  if (!handler.LoadProjectFromBytes(bytes)) return;
  // Whatever loads must save, and the saved file must load into the same
  // clips (the first save normalises the version and the texts).
  CClipGeneralManager clips;
  clips.AdoptProject(handler.LoadedClips());
  CProjectSaver::Sections sections;
  for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) sections[i] = &clips.SectionArray(i);
  std::string first;
  if (!BuildProjectFile("Vistrel(EN)", sections, first)) return;  // e.g. a text that grows past 259 units
  CProjectHandler again("Vistrel(EN)");
  Check(again.LoadProjectFromBytes(first) == 1);
  CClipGeneralManager reloaded;
  reloaded.AdoptProject(again.LoadedClips());
  for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) sections[i] = &reloaded.SectionArray(i);
  std::string second;
  Check(BuildProjectFile("Vistrel(EN)", sections, second));
  Check(first == second);
}

void ClipFile(std::string_view bytes) {
  ScrambledReader file(bytes);
  CClipFileReader reader;
  reader.m_pFile = &file;
  if (ParseClipFile(reader) == EFFECT_FILE_OK) ReadPackedDib(*reader.m_pBody);
  CloseClipFile(reader);
}

void Package(std::string_view bytes) {
  CEffectPackageReader reader;
  if (ParseEffectPackage(reader, std::string(bytes)) == EFFECT_FILE_OK) {
    const CMoneyFile& body = *reader.m_pBody;
    Check(body.m_nClipFileOffset + body.m_nClipFileSize <= reader.m_bytes.size());
    for (std::size_t i = 0; i < body.m_arrDataSizes.size(); ++i)
      Check(body.m_arrDataOffsets[i] + body.m_arrDataSizes[i] <= reader.m_bytes.size());
  }
}

// What the user may name where a file is expected: the bytes as a file, a
// folder of that name (with the bytes inside it) or a named pipe that no
// one writes. A folder or a pipe must fail at once in every reader.
void Paths(std::string_view bytes) {
  if (bytes.empty()) return;
  const int kind = static_cast<std::uint8_t>(bytes[0]) % 3;
  bytes.remove_prefix(1);
  vs::TempFolder folder("model-fuzz");
  const std::string path = folder.File("input");
  auto write = [&](const std::string& at) { return static_cast<bool>(std::ofstream(at, std::ios::binary) << bytes); };
  bool made = false;
  switch (kind) {
    case 0: made = write(path); break;
    case 1: made = ::mkdir(path.c_str(), 0700) == 0 && write(path + "/inside"); break;
    default: made = ::mkfifo(path.c_str(), 0600) == 0; break;
  }
  if (!made) return;
  const bool file = kind == 0;
  CProjectHandler project("Vistrel(EN)");
  Check(project.LoadProject(path) == 0 || file);
  CClipFileReader clip;
  Check(OpenClipFile(clip, path) != EFFECT_FILE_OK || file);
  CEffectPackageReader package;
  Check(OpenEffectPackage(package, path) != EFFECT_FILE_OK || file);
  Check(vs::ProfileFile::Load(path).has_value() == file);
}

}  // namespace

void RunOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % READER_COUNT) {
    case PROJECT: Project(bytes); break;
    case CLIP_FILE: ClipFile(bytes); break;
    case PACKAGE: Package(bytes); break;
    case PATHS: Paths(bytes); break;
    default: DecodePackedDib(bytes); break;
  }
}

}  // namespace model_fuzz
