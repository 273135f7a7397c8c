// The effects and transitions built into the editing layer, by the class
// identities that cross modules: the editor names its transitions by them,
// the engine places them on its timeline and the layer registers them.
#pragma once
#include "com/guid.h"

// Transitions (two inputs: A from below, B the track).
constexpr CLSID CLSID_DxtFade = MakeGuid("{16B280C5-EE70-11D1-9066-00C04FD9189D}");
constexpr CLSID CLSID_DxtJpeg = MakeGuid("{DE75D012-7A65-11D2-8CEA-00A0C9441E20}");
constexpr CLSID CLSID_DxtCompositor = MakeGuid("{BB44391D-6ABD-422F-9E2E-385C9DFF51FC}");
constexpr CLSID CLSID_DxtKey = MakeGuid("{C5B19592-145E-11D3-9F04-006008039E37}");

// Effects (one input).
constexpr CLSID CLSID_OldFilmEffect = MakeGuid("{ADEADEB8-E54B-11D1-9A72-0000F875EADE}");
constexpr CLSID CLSID_BrightnessEffect = MakeGuid("{5A20FD6F-F8FE-4A22-9EE7-307D72D09E6E}");
constexpr CLSID CLSID_ControlEffect = MakeGuid("{E673DCF2-C316-4C6F-AA96-4E4DC6DC291E}");
constexpr CLSID CLSID_DxtWave = MakeGuid("{ADC6CB88-424C-11D2-952A-00C04FA34F05}");
constexpr CLSID CLSID_DxtAlphaSetter = MakeGuid("{506D89AE-909A-44F7-9444-ABD575896E35}");
constexpr CLSID CLSID_DxtBasicImage = MakeGuid("{16B280C8-EE70-11D1-9066-00C04FD9189D}");
constexpr CLSID CLSID_DxtPixelate = MakeGuid("{4CCEA634-FBE0-11D1-906A-00C04FD9189D}");
constexpr CLSID CLSID_DxtBlur = MakeGuid("{7312498D-E87A-11D1-81E0-0000F87557DB}");
constexpr CLSID CLSID_FadeEffect = MakeGuid("{EC85D8F1-1C4E-46E4-A748-7AA04E7C0496}");
