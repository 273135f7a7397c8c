// Identities of the caption plug-in: classes, interface, type library and the
// component category every transform registers under.
#pragma once
#include "com/guid.h"

constexpr CLSID CLSID_MMEffect = MakeGuid("{881EFBD0-41A3-49E0-950F-F28A08D17195}");
constexpr CLSID CLSID_MMTransition = MakeGuid("{5273924B-A5C6-4D3B-B741-43A2DA6BFA22}");
constexpr IID IID_IMMEffect = MakeGuid("{BDC3AC41-2063-493A-98A8-5B5474406982}");
constexpr GUID LIBID_VarnothLib = MakeGuid("{AC43C62C-1768-47AB-BFA9-A01E4912BB8F}");
constexpr GUID CATID_DXImageTransform = MakeGuid("{C501EDBE-9E70-11D1-9053-00C04FD9189D}");
