/*
 * Defines the table that sets this dialog apart; the class adds no methods and its constructor
 * hands kIds to CCaptionPropertyDialog.
 */
#include "ui/dialogs/property_text_base.h"

#include "effects/effect_category.h"

const CaptionDialogIds CPropertyTextBase::kIds{
    528, "//IDD_PROPERTY_TEXT_BASE", {1047, 1049, 1048},
    1050, 1051, 1052, 1053, 1055, 1058, 1059, 1056, 1061, 1057,
    1347, 9, 1356, 3, 545, 542, 561, {140, 560}, {140, 590}, {125, 161, 310, 169},
    TEXT_BASE, CLIP_TYPE_TEXT, CaptionDialogIds::kAnchor, true, true, 255, true};
