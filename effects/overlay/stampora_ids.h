// Identities of the image overlay plug-in: its class, interface and type
// library.
#pragma once
#include "com/guid.h"

constexpr CLSID CLSID_SpaceEffect = MakeGuid("{ABC50B96-0E4B-4DC7-8954-4C1F6C5CFB58}");
constexpr IID IID_ISpaceEffect = MakeGuid("{1A3D0479-C750-4C1F-868D-F7E8ACA000D7}");
constexpr GUID LIBID_StamporaLib = MakeGuid("{05258E0D-E528-468E-B2CC-234640636CBE}");
