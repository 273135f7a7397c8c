/*
 * Builds the data that lets a COM server register its seven classes and create their objects: a
 * script, a creation function and an interface entry for each, plus the type library record.
 * TheTable fills it from kVidruneClasses on first use. ClassTable and TypeLibrary refer into that
 * one table, and Server hands both to a single ComServer.
 */
#include "server/class_table.h"

#include <array>

#include "server/flv_transcoding_object.h"
#include "server/media_analysis_object.h"
#include "server/mm_player_object.h"
#include "server/mm_util_object.h"
#include "server/mp4_transcoding_object.h"
#include "server/timeline_editor_object.h"
#include "server/wmv_transcoding_object.h"

namespace vidrune {

namespace {
constexpr char kScriptTemplate[] = R"(
HKCR
{
  Vidrune.@NAME@.1 = s '@NAME@ Class'
  {
    CLSID = s '@CLSID@'
  }
  Vidrune.@NAME@ = s '@NAME@ Class'
  {
    CLSID = s '@CLSID@'
    CurVer = s 'Vidrune.@NAME@.1'
  }
  NoRemove CLSID
  {
    ForceRemove @CLSID@ = s '@NAME@ Class'
    {
      ProgID = s 'Vidrune.@NAME@.1'
      VersionIndependentProgID = s 'Vidrune.@NAME@'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '@LIBID@'
    }
  }
}
)";

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, or the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Creation functions in the order of kVidruneClasses.
constexpr vs::CreateFunction kCreators[] = {
    &vs::CreateAggregatableObject<CTimelineEditor>, &vs::CreateAggregatableObject<CWMVTranscoding>,
    &vs::CreateAggregatableObject<CMMPlayer>,       &vs::CreateAggregatableObject<CMMUtil>,
    &vs::CreateAggregatableObject<CMediaAnalysis>,  &vs::CreateAggregatableObject<CFLVTranscoding>,
    &vs::CreateAggregatableObject<CMP4Transcoding>,
};
constexpr std::size_t kClassCount = std::size(kVidruneClasses);
// This catches a missing or extra creator but not a swapped pair, which would compile and give a
// CLSID another class's objects.
static_assert(std::size(kCreators) == kClassCount);

struct Table {
  std::array<std::string, kClassCount> scripts;
  std::array<vs::ClassEntry, kClassCount> entries;
  std::array<vs::TypeLibInterface, kClassCount> interfaces;
  vs::TypeLibInfo library;

  // Order matters: each script exists before the entry built from it, and interfaces is full
  // before library takes it.
  Table() {
    for (std::size_t i = 0; i < kClassCount; ++i) {
      const VidruneClass& c = kVidruneClasses[i];
      scripts[i] = RegistrationScript(c.name, c.clsid);
      entries[i] = vs::ClassEntry{c.clsid, kCreators[i], scripts[i]};
      interfaces[i] = vs::TypeLibInterface{c.iid, c.interface_name};
    }
    library = vs::TypeLibInfo{LIBID_VIDRUNELib, kVidruneLibMajor, kVidruneLibMinor, kVidruneLibLocale,
                              "Vidrune 1.0 Type Library", interfaces};
  }
};

const Table& TheTable() {
  static const Table table;
  return table;
}
}  // namespace

// The name TimelineEditor yields Vidrune.TimelineEditor.1 and Vidrune.TimelineEditor; %MODULE%
// stays in the returned text.
std::string RegistrationScript(const char* class_name, const CLSID& clsid) {
  std::string script = kScriptTemplate;
  ReplaceAll(script, "@NAME@", class_name);
  ReplaceAll(script, "@CLSID@", GuidToString(clsid));
  ReplaceAll(script, "@LIBID@", GuidToString(LIBID_VIDRUNELib));
  return script;
}

std::span<const vs::ClassEntry> ClassTable() { return TheTable().entries; }
const vs::TypeLibInfo& TypeLibrary() { return TheTable().library; }

vs::ComServer& Server() {
  static vs::ComServer server(ClassTable(), &TypeLibrary());
  return server;
}

}  // namespace vidrune
