// finder_res: texts, page templates and the results menu of the piece finder.
#pragma once
#include "platform/resources.h"

// Registers finder_res (idempotent) and returns it. Registration alone does not make it
// current: the finder does that while its window runs.
platform::ResModule LoadFinderRes();
