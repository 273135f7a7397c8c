/*
 * Defines one table for each title dialog; they share the clip type and kTitleAnchor but differ in
 * control ids and effect category.
 */
#include "ui/dialogs/property_title.h"

#include "effects/effect_category.h"

const CaptionDialogIds CPropertyTitleOpening::kIds{
    531, "//IDD_PROPERTY_TITLE_OPENING", {1084, 1076, 1085},
    1077, 1078, 1079, 1083, 1082, 1086, 1087, 1081, 1088, 1080,
    1359, 9, 1368, 3, 548, 549, 566, {140, 560}, {140, 590}, {125, 161, 310, 169},
    TITLE_OPENING, CLIP_TYPE_TITLE, CaptionDialogIds::kTitleAnchor, false, false, 255, true};

// 1086, 1087 and 1088 also occur in the opening table at other positions, so an id has meaning
// only within its own dialog.
const CaptionDialogIds CPropertyTitleEnding::kIds{
    532, "//IDD_PROPERTY_TITLE_ENDING", {1094, 1086, 1095},
    1087, 1088, 1089, 1093, 1092, 1097, 1098, 1091, 1096, 1090,
    1371, 9, 1380, 3, 550, 551, 567, {140, 560}, {140, 590}, {125, 161, 310, 169},
    TITLE_ENDING, CLIP_TYPE_TITLE, CaptionDialogIds::kTitleAnchor, false, false, 255, true};
