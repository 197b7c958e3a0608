// The main dialog's logic drives controls through their interfaces; the
// windows that implement them sit above it.
#include "report_command/headless_view.h"
