// Which item names a collection can give under a configuration, so that a
// requirement on an item nothing collects is taken for the mistake in the
// requirements file that it is, not for a machine that lacks something.
#pragma once

#include <string>

#include "model/sys_info.h"

namespace app {

// Whether an item whose name `pattern` matches ('*' any run, '?' any one
// character, A-Z without regard to case) can be collected: a display text
// config.xml declares (with the "(n)" a value numbered among several gets),
// a name a built-in probe or a product collection gives, or the name of a
// runtime, which holds the words its probe looks for.
bool CanCollect(const CSysInfo& declared, const std::wstring& pattern);

}  // namespace app
