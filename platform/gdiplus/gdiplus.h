// The drawing layer in one include: fonts, text, brushes, images, graphics.
#pragma once
#include "gdiplus/brush.h"
#include "gdiplus/font.h"
#include "gdiplus/graphics.h"
#include "gdiplus/image.h"
#include "gdiplus/image_attributes.h"
#include "gdiplus/startup.h"
#include "gdiplus/string_format.h"
#include "gdiplus/types.h"
