// Built by the include_direction tests only: the core sees no window header.
#include "statfile/loader.h"
#include "widgets/design_layout.h"
