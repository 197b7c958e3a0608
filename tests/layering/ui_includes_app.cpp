// The dialog logic sits below the main dialog that opens it.
#include "app/veloinspect_dlg.h"
