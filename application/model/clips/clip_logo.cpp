/*
 * Gives the logo its own type, but no track or list.
 */
#include "clips/clip_logo.h"

CClipLogo::CClipLogo() { InitCodes("Zentaril LogoClip", CLIP_TYPE_LOGO, CLIP_TRACK_NONE, CLIP_LIST_NONE); }

CClipLogo::~CClipLogo() = default;
