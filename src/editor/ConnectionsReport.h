#pragma once
// The connections report as the windows read it: where everything on the open disc leads, and
// what is broken on the way. The report is the layout's; the windows reach it through here.
#include "layout/Connections.h"
