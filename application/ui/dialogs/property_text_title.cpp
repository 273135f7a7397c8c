/*
 * Defines the title caption's table, which selects kLocation and ends with a three-number list
 * that the basic caption's table omits.
 */
#include "ui/dialogs/property_text_title.h"

#include "effects/effect_category.h"

const CaptionDialogIds CPropertyTextTitle::kIds{
    529, "//IDD_PROPERTY_TEXT_TITLE", {1066, 1058, 1067},
    1062, 1063, 1064, 1065, 1059, 1068, 1069, 1060, 1070, 1061,
    1409, 9, 1407, 2, 546, 543, 562, {140, 355}, {140, 385}, {125, 161, 310, 169},
    TEXT_TITLE, CLIP_TYPE_TEXT, CaptionDialogIds::kLocation, true, false, 255, true, {1073, 1074, 1075}};
