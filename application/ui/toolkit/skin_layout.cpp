/*
 * Looks up a window's section in the skin-control XML and either applies its entries to live
 * controls or hands them to the caller as data. Both ways start with LoadDocument, which shares
 * parsed files through a cache guarded by a mutex, and FindElement, which picks the section.
 * LoadSkinControls then walks the section and lets each control skin itself, so the dialog and its
 * children must exist by then. The GetSkinControl functions for places, entries, tabs and
 * background are filters over ForEachSkinControlEntry, while texts and inventories read the
 * element directly.
 */
#include "ui/toolkit/skin_layout.h"

#include <pugixml.hpp>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

#include "base/log.h"
#include "ui/toolkit/app_context.h"

namespace {

// The types ApplyEntry acts on. A type outside this list, such as EXT_DRAW_POSITION or KUB_TAB, is
// passed over without a log line, since the windows read those entries themselves.
constexpr const char* kTypes[] = {
    "BASE_DIALOG",    "ZRSTATIC",      "ZRSTATICEX",   "ZRSTATIC_LINK", "ZRPICTURE_STATIC",
    "KUB_SKIN_BTN",   "ZRCHECK_BTN",   "ZRHOVER_BTN",  "ZRCOLOR_BTN",   "ZRGROUP_BOX",
    "ZRGROUP_BOXEX",  "ZRCOLOR_EDIT",  "KUBCOMBO_BOX", "ZRCHECK_BOX",   "EXT_CONTROL_POSITION"};

bool KnownType(std::string_view name) {
  for (const char* t : kTypes)
    if (name == t) return true;
  return false;
}

// "//NAME" (the only query form layouts use) -> NAME.
std::string_view ElementName(std::string_view xpath) {
  while (!xpath.empty() && xpath.front() == '/') xpath.remove_prefix(1);
  return xpath;
}

// Every dialog of a window asks about the skin-control file as it is made:
// the file is read and parsed once for each version of it (its size and
// modification time), not once a question. A file that cannot be read or
// parsed is not kept, so each question still reports it.
std::shared_ptr<const pugi::xml_document> LoadDocument(const std::string& path, std::string_view purpose) {
  // Identifies one state of a file on disk. Nanoseconds are compared too, so two saves of equal
  // length within the same second can still differ.
  struct Version {
    off_t size = -1;
    timespec modified{};
    bool operator==(const Version& o) const {
      return size == o.size && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
  };
  // The document is shared: replacing or erasing an entry leaves it alive for callers that still
  // hold it, and their nodes stay valid.
  struct Parsed {
    Version version;
    std::shared_ptr<const pugi::xml_document> doc;
  };
  static std::mutex lock;
  static std::map<std::string, Parsed> parsed_files;
  struct stat st {};
  const bool found = ::stat(path.c_str(), &st) == 0;
  // Taken before the file is loaded. If the file changes in between, the newer content is kept
  // under the older version, so the next question finds a mismatch and parses again.
  const Version version{found ? st.st_size : -1, found ? st.st_mtim : timespec{}};
  {
    // Held for the lookup only, so a slow parse blocks no other thread. Two threads that miss
    // together both parse the file, and the later one to finish stays in the map.
    std::lock_guard guard(lock);
    if (auto kept = parsed_files.find(path); found && kept != parsed_files.end() && kept->second.version == version)
      return kept->second.doc;
  }
  auto doc = std::make_shared<pugi::xml_document>();
  pugi::xml_parse_result parsed = doc->load_file(path.c_str());
  if (!parsed) {
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error)
      vs::LogWarning("skin", "skin-control file %s cannot be read; %.*s", path.c_str(),
                     static_cast<int>(purpose.size()), purpose.data());
    else
      vs::LogWarning("skin", "skin-control file %s is malformed (%s at byte %td); %.*s", path.c_str(),
                     parsed.description(), parsed.offset, static_cast<int>(purpose.size()), purpose.data());
    std::lock_guard guard(lock);
    // Forgets an earlier good version as well, so a file that has become unreadable is not
    // answered from old content.
    parsed_files.erase(path);
    return nullptr;
  }
  std::lock_guard guard(lock);
  // Without a successful stat there is no version to compare later, so the document is returned
  // but not kept.
  if (found) parsed_files[path] = Parsed{version, doc};
  return doc;
}

// Searches depth first, so of several elements with the same name the first in document order is
// taken; the result is a null node when there is none.
pugi::xml_node FindElement(const pugi::xml_document& doc, std::string_view name) {
  return doc.find_node([&](pugi::xml_node n) { return n.type() == pugi::node_element && name == n.name(); });
}

void PlaceChild(CWnd* child, const SkinAttrs& attrs) {
  POINT at = attrs.Pair("CtrlPoint");
  if (!attrs.Empty("CtrlSize")) {
    POINT size = attrs.Pair("CtrlSize");
    child->SetWindowPos(nullptr, at.x, at.y, size.x, size.y, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // SWP_NOSIZE makes the two zeros meaningless: an entry without CtrlSize moves the control and
    // leaves its size alone.
    child->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Returns true only when the entry took effect, which is what Walk counts. An unknown type and a
// refusing dialog are silent, while a missing or unsuitable child is logged with its Cid.
bool ApplyEntry(const SkinControlLoader& loader, const AppContext& context, std::string_view section,
                std::string_view type, pugi::xml_node entry) {
  if (!KnownType(type)) return false;
  SkinAttrs attrs(context, loader.path, std::string(section) + "/" + std::string(type));
  for (pugi::xml_attribute a : entry.attributes()) attrs.Set(a.name(), a.value());
  // Handled before Cid is read, because this entry addresses the dialog itself and needs no child.
  if (type == "BASE_DIALOG") {
    auto* target = dynamic_cast<SkinLayoutTarget*>(loader.dialog);
    return target && target->AcceptsSkinType(type) && target->ApplySkin(type, attrs);
  }
  int id = attrs.Int("Cid");
  CWnd* child = loader.dialog->GetDlgItem(id);
  // Returns false so that a failing branch can log and leave in one statement.
  auto report = [&](const char* why) {
    vs::LogWarning("skin", "skin-control file %s: %.*s/%.*s Cid=%d %s; entry skipped", loader.path.c_str(),
                   static_cast<int>(section.size()), section.data(), static_cast<int>(type.size()), type.data(), id,
                   why);
    return false;
  };
  if (!child) return report("names no control of the dialog");
  // Comes before the cast below, so a plain control that is no SkinLayoutTarget can still be
  // placed.
  if (type == "EXT_CONTROL_POSITION") {
    PlaceChild(child, attrs);
    return true;
  }
  auto* target = dynamic_cast<SkinLayoutTarget*>(child);
  if (!target || !target->AcceptsSkinType(type)) return report("is a control of another kind");
  return target->ApplySkin(type, attrs);
}

// Carries the parent along because an entry's type is the name of the element directly around it.
// For IDD_OPTION_MAIN / KUB_SKIN_BTN / CONTROL_INFO the first call recurses into KUB_SKIN_BTN, and
// the second applies the entry with that name as its type. Deeper nesting adds levels but keeps
// the same section name for log lines.
int Walk(const SkinControlLoader& loader, const AppContext& context, std::string_view section, pugi::xml_node node) {
  int applied = 0;
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "CONTROL_INFO")
      applied += ApplyEntry(loader, context, section, node.name(), child) ? 1 : 0;
    else
      applied += Walk(loader, context, section, child);
  }
  return applied;
}

}  // namespace

const char* const* SkinControlTypes(int* count) {
  *count = static_cast<int>(std::size(kTypes));
  return kTypes;
}

// A path set by the caller is kept; only an empty one is taken from the dialog's context.
void ResolveSkinControlPath(SkinControlLoader& loader) {
  if (loader.path.empty()) loader.path = ContextOf(loader.dialog).SkinControlPath();
}

int ApplySkinControls(const SkinControlLoader& loader) {
  // The window must already be created, since entries are matched to children by their ids.
  if (!loader.dialog || !loader.dialog->m_hWnd) return 0;
  std::string_view name = ElementName(loader.xpath);
  std::string purpose = "dialog " + std::string(name) + " keeps its template layout";
  // The document must stay in scope until the walk ends, because pugixml nodes only point into it.
  auto doc = LoadDocument(loader.path, purpose);
  if (!doc) return 0;
  pugi::xml_node section = FindElement(*doc, name);
  if (!section) {
    vs::LogWarning("skin", "skin-control file %s has no section %.*s; the dialog keeps its template layout",
                   loader.path.c_str(), static_cast<int>(name.size()), name.data());
    return 0;
  }
  return Walk(loader, ContextOf(loader.dialog), name, section);
}

int LoadSkinControls(CWnd* dialog, std::string_view xpath) {
  SkinControlLoader loader{dialog, std::string(), std::string(xpath)};
  ResolveSkinControlPath(loader);
  return ApplySkinControls(loader);
}

bool ForEachSkinControlEntry(const AppContext& context, std::string_view xpath, std::string_view purpose,
                             const std::function<void(std::string_view type, const SkinAttrs& attrs)>& entry) {
  const std::string path = context.SkinControlPath();
  std::string_view name = ElementName(xpath);
  auto doc = LoadDocument(path, purpose);
  if (!doc) return false;
  pugi::xml_node section = FindElement(*doc, name);
  if (!section) {
    vs::LogWarning("skin", "skin-control file %s has no section %.*s; %.*s", path.c_str(),
                   static_cast<int>(name.size()), name.data(), static_cast<int>(purpose.size()), purpose.data());
    return false;
  }
  // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
  auto walk = [&](auto&& self, pugi::xml_node node) -> void {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) != "CONTROL_INFO") {
        self(self, child);
        continue;
      }
      // Made anew for each entry, so that no attribute of the previous one carries over.
      SkinAttrs attrs(context, path, std::string(name) + "/" + node.name());
      for (pugi::xml_attribute a : child.attributes()) attrs.Set(a.name(), a.value());
      entry(node.name(), attrs);
    }
  };
  walk(walk, section);
  return true;
}

std::map<int, RECT> GetSkinControlPlaces(const AppContext& context, std::string_view xpath) {
  std::map<int, RECT> places;
  ForEachSkinControlEntry(context, xpath, "its panels have no place", [&](std::string_view type, const SkinAttrs& a) {
    if (type != "EXT_CONTROL_POSITION" && type != "EXT_DRAW_POSITION") return;
    const POINT at = a.Pair("CtrlPoint"), size = a.Empty("CtrlSize") ? POINT{0, 0} : a.Pair("CtrlSize");
    // Turns point and size into edges: CtrlPoint 200,8 with CtrlSize 30,20 gives 200,8,230,28, and
    // without CtrlSize it gives the empty 200,8,200,8. A repeated Cid overwrites the earlier
    // place.
    places[a.Int("Cid")] = RECT{at.x, at.y, at.x + size.x, at.y + size.y};
  });
  return places;
}

std::map<int, SkinAttrs> GetSkinControlEntries(const AppContext& context, std::string_view xpath,
                                               std::string_view type) {
  std::map<int, SkinAttrs> entries;
  ForEachSkinControlEntry(context, xpath, "its parts have no pictures", [&](std::string_view t, const SkinAttrs& a) {
    if (t != type) return;
    const int id = a.Int("Cid");
    // Needed for the last entry to win, as emplace leaves an existing key untouched.
    entries.erase(id);
    entries.emplace(id, a);
  });
  return entries;
}

std::string SkinEntryPath(const std::map<int, SkinAttrs>& entries, int id, std::string_view role) {
  const auto entry = entries.find(id);
  // Checks the attribute before asking for its path, so a missing role gives an empty string and
  // not a path made from an empty value.
  return entry == entries.end() || entry->second.Empty(role) ? std::string() : entry->second.Path(role);
}

std::map<int, SkinTabFace> GetSkinControlTabs(const AppContext& context, std::string_view xpath) {
  std::map<int, SkinTabFace> tabs;
  ForEachSkinControlEntry(context, xpath, "its tabs have no pictures", [&](std::string_view type, const SkinAttrs& a) {
    if (type == "KUB_TAB") tabs[a.Int("Cid")] = SkinTabFace{a.Path("BasePath"), a.Text("ToolTip")};
  });
  return tabs;
}

std::string GetSkinControlBackground(const AppContext& context, std::string_view xpath) {
  std::string background;
  bool found = false;
  const bool read = ForEachSkinControlEntry(context, xpath, "the window has no background",
                                            [&](std::string_view type, const SkinAttrs& a) {
                                              // Here the first entry wins, unlike in the maps
                                              // above.
                                              if (type != "BASE_DIALOG" || found) return;
                                              found = true;
                                              background = a.Path("BasePath");
                                            });
  // When the file or section is missing, ForEachSkinControlEntry has already logged it; this line
  // covers only a section that was read and has no such entry.
  if (read && !found)
    vs::LogWarning("skin", "skin-control file %s: %.*s has no background entry", context.SkinControlPath().c_str(),
                   static_cast<int>(xpath.size()), xpath.data());
  return background;
}

std::string GetSkinControlText(const AppContext& context, std::string_view xpath) {
  std::string_view name = ElementName(xpath);
  auto doc = LoadDocument(context.SkinControlPath(), "its texts read as empty");
  if (!doc) return {};
  pugi::xml_node node = FindElement(*doc, name);
  // The text of the element and of all its descendants, in document order.
  std::string text;
  // Other node kinds, such as comments, add nothing to the text.
  auto gather = [&](auto&& self, pugi::xml_node n) -> void {
    for (pugi::xml_node c : n.children()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
      else if (c.type() == pugi::node_element) self(self, c);
    }
  };
  if (node) gather(gather, node);
  return text;
}

namespace {
// The first INVENTORY_INFO child ends the search of an element; other
// children are searched the same way.
bool CollectInventory(pugi::xml_node node, std::map<std::string, std::string>* out) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "INVENTORY_INFO") {
      // Names already in the map are overwritten, and the caller's other entries stay.
      for (pugi::xml_attribute a : child.attributes()) (*out)[a.name()] = a.value();
      return true;
    }
    CollectInventory(child, out);
  }
  return false;
}
}  // namespace

void GetSkinControlInventory(const AppContext& context, std::string_view xpath, std::map<std::string, std::string>* out) {
  if (!out) return;
  auto doc = LoadDocument(context.SkinControlPath(), "its inventories read as empty");
  if (!doc) return;
  if (pugi::xml_node node = FindElement(*doc, ElementName(xpath))) CollectInventory(node, out);
}
