// Built by the include_direction tests only. With LAYER_PROBE_UPWARD it
// includes a header from above its layer, which must not be found.
#include "analysis/ui/grid_view.h"
#include "widgets/dialog_service.h"
#ifdef LAYER_PROBE_UPWARD
#include "shell/app_shell.h"
#endif
#ifdef LAYER_PROBE_CORE_UPWARD
#include "widgets/design_layout.h"
#endif
