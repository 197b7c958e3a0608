// Reads config.xml, the file beside the executable that declares what the
// program inspects, into the declared lists of the information model.
#pragma once

#include <optional>
#include <string>

#include "model/sys_info.h"
#include "platform/process.h"
#include "platform/xml_reader.h"

// The directory part of the executable's path followed by "config.xml".
std::wstring ConfigFilePath(platform::Process& process);

// A fault of the document that ended the walk before its end: the reader's
// failure and where it is.
struct ConfigFault {
  platform::HResult result = platform::kOk;
  platform::XmlPosition position;
};

// True when the document was read to its end or to its first fault; false
// when the file cannot be opened, the reader cannot be set up, or a node's
// name or value cannot be read. Records completed before a failure stay.
// `fault`, when given, receives the fault that ended the walk early, if any:
// everything declared after it is missing.
bool ReadConfig(platform::XmlFactory& xml, platform::Process& process, platform::Console& console, CSysInfo& info,
                std::optional<ConfigFault>* fault = nullptr);
