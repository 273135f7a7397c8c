// Every interface of the engine with its dispatch table.
#pragma once
#include "interfaces/media_analysis_dispatch.h"
#include "interfaces/mm_player_dispatch.h"
#include "interfaces/mm_util_dispatch.h"
#include "interfaces/timeline_editor_dispatch.h"
#include "interfaces/transcoding_dispatch.h"
