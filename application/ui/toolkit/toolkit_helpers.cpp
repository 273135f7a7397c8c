/*
 * Turns text, version numbers, scrambled pictures and menu resources into forms the windows can
 * use. The functions keep no state of their own and report failure through what they return.
 * LoadShownEpnPicture builds on LoadEpnPicture and tests the decoding, which the latter's 1 leaves
 * open. LocalizeMenu expects a loaded menu whose texts are still keys.
 */
#include "ui/toolkit/toolkit_helpers.h"

#include <cstdio>
#include <cstring>

#include "base/atomic_file.h"
#include "base/chunk_source.h"
#include "base/log.h"
#include "config/version_number.h"
#include "ctl/menu.h"
#include "epn/epn_check.h"
#include "files/scrambled.h"
#include "ui/toolkit/lang_text.h"

int ToAnsiPath(const std::string& text, char buffer[260]) {
  std::memset(buffer, 0, 260);
  // At most 259 bytes are copied, so the zeroed buffer keeps its terminator. If 260 bytes end in a
  // two-byte character, a cut at 259 would split it, and n steps back to 258.
  std::size_t n = std::min<std::size_t>(text.size(), 259);
  // Never half a character.
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  return static_cast<int>(std::strlen(buffer));
}

std::int32_t ParseVersionNumber(const std::string& text) { return model::ParseVersionNumber(text); }

std::string FormatVersionNumber(std::int32_t v) {
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", (v / 100000000) % 22, (v / 1000000) % 100, (v / 10000) % 100, v % 10000);
  return text;
}

std::string IntToString(int value) { return std::to_string(value); }

int LoadEpnPicture(const std::string& path, std::unique_ptr<Gdiplus::Image>* image) {
  std::string bytes;
  if (!image || !vs::ReadWholeFile(path, bytes)) return 0;
  std::string picture;
  if (bytes.size() >= 4) {
    std::uint32_t stored = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8) |
                           (static_cast<unsigned char>(bytes[2]) << 16) | (std::uint32_t(static_cast<unsigned char>(bytes[3])) << 24);
    // The length of the scrambled head is stored little-endian with its bits inverted: FF FE FF FF
    // reads as 0xFFFFFEFF and gives 256. With zero or a negative length, the rest is taken as it
    // stands.
    auto n = static_cast<std::int32_t>(~stored);
    std::string_view rest(bytes.data() + 4, bytes.size() - 4);
    // A length past the file's end takes what the file holds; the picture
    // then fails to decode and says so.
    std::size_t head = n > 0 ? std::min<std::size_t>(static_cast<std::size_t>(n), rest.size()) : 0;
    picture = UnscrambleBytes(rest.substr(0, head));
    picture.append(rest.substr(head));
  }
  // Decoded as the effect plug-ins decode it, within the same limits.
  vs::MemoryChunks source({reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()});
  *image = Gdiplus::Image::Decode(source, pictures::kEffectPictureLimits);
  return 1;
}

bool LoadShownEpnPicture(const std::string& path, std::unique_ptr<Gdiplus::Image>* image) {
  // A local takes the load, so a picture that fails to decode never reaches the caller's pointer.
  std::unique_ptr<Gdiplus::Image> loaded;
  if (!image || !LoadEpnPicture(path, &loaded) || !loaded || loaded->GetLastStatus() != Gdiplus::Ok ||
      loaded->GetWidth() == 0 || loaded->GetHeight() == 0)
    return false;
  *image = std::move(loaded);
  return true;
}

int LocalizeMenu(CMenu* menu, const std::string& lang_path) {
  if (!menu) return 0;
  int count = menu->GetMenuItemCount();
  for (int i = 0; i < count; ++i) {
    UINT id = menu->GetMenuItemID(i);
    if (id == 0) continue;  // separator
    std::string key = menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
    CMenu* sub = menu->GetSubMenu(i);
    if (sub) LocalizeMenu(sub, lang_path);
    std::string text = ReadLangTextFrom(lang_path, "pop_menu", key);
    // ModifyMenu sets the item's flags anew; without these bits a grayed or checked item would
    // lose its state.
    UINT flags = MF_BYPOSITION | (menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED));
    if (sub)
      menu->ModifyMenu(static_cast<UINT>(i), flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()), text);
    else
      menu->ModifyMenu(static_cast<UINT>(i), flags | MF_STRING, id, text);
  }
  return 1;
}

BOOL LoadProgramMenu(CMenu* menu, UINT id, const std::string& program_folder) {
  if (!menu) return FALSE;
  if (menu->LoadMenu(id)) return TRUE;
  std::string error;
  // The folder and the name are simply joined, so the folder must end in a separator.
  if (vs::LoadMenuResourceFile(program_folder + "menus.xml", &error) < 0) {
    vs::LogError("toolkit", "menus: %s", error.c_str());
    return FALSE;
  }
  return menu->LoadMenu(id);
}
