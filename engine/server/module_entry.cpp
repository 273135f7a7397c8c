// The four exported entry points of Vidrune.so.
#include "server/class_table.h"

VS_COM_SERVER_ENTRY_POINTS(vidrune::Server())
