/*
 * Reads config.xml from the executable's directory into the model by pulling nodes one at a time
 * from an XML reader. ReadConfig opens the stream, creates the reader, turns off DTD processing
 * and attaches the input, then lets a ConfigWalk pull nodes until Read stops returning kOk. The
 * walk keeps the name of the latest start or end tag and one pending record for each kind. A
 * group's start tag creates its record, Item tags and module text add entries to it, and the
 * group's end tag moves it into the CSysInfo lists. Comments, CDATA, processing instructions and
 * reader errors are printed to the console.
 */
#include "model/config_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "base/text.h"

namespace {

using platform::HResult;
using platform::XmlNodeType;
using platform::XmlReader;

// These lists decide which pending slot a start tag fills in StartTag and which model list
// receives the record in EndTag.
constexpr std::array<std::wstring_view, 10> kHardwareNames = {
    L"PC", L"CPU", L"MEMORY", L"VOLUME", L"DISK", L"VIDEO", L"VIDEOACCEL", L"OPENCL", L"OPENGL", L"MONITOR"};
constexpr std::array<std::wstring_view, 5> kOperatingSystemNames = {
    L"OS", L"VCREDIST", L"DOTNET", L"SIXTYFOURBITCHECK", L"ADMINCHECK"};
constexpr std::array<std::wstring_view, 4> kProductNames = {L"VERSION", L"CONFIG", L"CHOOKS", L"FT"};
constexpr std::wstring_view kModuleName = L"MODULE";
constexpr std::wstring_view kItemName = L"Item";

template <std::size_t N>
bool IsOneOf(const std::array<std::wstring_view, N>& names, const std::wstring& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// An hr of 0x80004005 appears as "..., error is 80004005".
std::wstring ErrorText(std::wstring_view what, HResult hr) {
  return std::wstring(what) + L", error is " + text::Hex8(static_cast<std::uint32_t>(hr));
}

// One walk over one document. The pending records belong to the walk until
// their end tag hands them to the model; whatever is still pending when the
// walk ends is discarded with it.
class ConfigWalk {
 public:
  ConfigWalk(XmlReader& reader, platform::Console& console, CSysInfo& info)
      : reader_(reader), console_(console), info_(info) {}

  // Returns false only after a getter failed, which Get has already printed. Any other way Read
  // stops still returns true and keeps the records handed over so far. When a caller passes
  // `fault`, it receives the code and position unless Read ended with kFalse.
  bool Run(std::optional<ConfigFault>* fault) {
    XmlNodeType type = XmlNodeType::None;
    HResult hr = platform::kOk;
    while ((hr = reader_.Read(type)) == platform::kOk) {
      if (!HandleNode(type)) return false;
    }
    if (fault && hr != platform::kFalse) *fault = ConfigFault{hr, reader_.Position()};
    return true;
  }

 private:
  // Returning false stops the walk. Every case that needs a string fetches it through Get, so the
  // first failure is printed and ends the walk.
  bool HandleNode(XmlNodeType type) {
    std::wstring value;
    switch (type) {
      case XmlNodeType::Element:
        if (!Get(&XmlReader::GetLocalName, currentName_, L"Error getting local name")) return false;
        return StartTag();
      case XmlNodeType::Text:
        if (!Get(&XmlReader::GetValue, value, L"Error getting value")) return false;
        // Text after a module's end tag has no record to go to and is dropped.
        if (currentName_ == kModuleName && pendingModule_) {
          // currentName_ holds the latest tag, so only text whose nearest preceding tag is a
          // MODULE start tag is added here. Each text node becomes its own entry with an empty
          // value, so text split by a comment gives two entries.
          pendingModule_->entries.push_back(InfoEntry{std::move(value), std::wstring()});
        }
        return true;
      case XmlNodeType::CData:
        if (!Get(&XmlReader::GetValue, value, L"Error getting value")) return false;
        console_.Print(L"CDATA: " + value + L"\n");
        return true;
      case XmlNodeType::ProcessingInstruction: {
        std::wstring name;
        if (!Get(&XmlReader::GetLocalName, name, L"Error getting name")) return false;
        if (!Get(&XmlReader::GetValue, value, L"Error getting value")) return false;
        console_.Print(L"Processing Instruction name:" + name + L" value:" + value + L"\n");
        return true;
      }
      case XmlNodeType::Comment:
        if (!Get(&XmlReader::GetValue, value, L"Error getting value")) return false;
        console_.Print(L"Comment: " + value + L"\n");
        return true;
      case XmlNodeType::DocumentType:
        console_.Print(L"DOCTYPE is not printed\n");
        return true;
      case XmlNodeType::Whitespace:
        // The value is fetched only so that a failing getter still ends the walk.
        return Get(&XmlReader::GetValue, value, L"Error getting value");
      case XmlNodeType::EndElement: {
        std::wstring prefix;
        // The prefix is thrown away; only a failure to get it matters.
        if (!Get(&XmlReader::GetPrefix, prefix, L"Error getting prefix")) return false;
        if (!Get(&XmlReader::GetLocalName, currentName_, L"Error getting local name")) return false;
        EndTag();
        return true;
      }
      default:
        return true;
    }
  }

  // Calls one of the reader's string getters through a member pointer; a failing HResult is
  // printed with `what` and turns into false.
  bool Get(HResult (XmlReader::*getter)(std::wstring&), std::wstring& out, std::wstring_view what) {
    const HResult hr = (reader_.*getter)(out);
    if (!platform::Succeeded(hr)) {
      console_.Print(ErrorText(what, hr));
      return false;
    }
    return true;
  }

  // A start tag replaces any record of its kind that is still pending. With two nested elements of
  // one group, the inner record therefore reaches the model and the outer one is discarded. Only
  // hardware and OS elements read a query.
  bool StartTag() {
    if (IsOneOf(kHardwareNames, currentName_)) {
      pendingHardware_ = std::make_unique<Hardware>();
      pendingHardware_->name = currentName_;
      return ReadFirstAttribute(pendingHardware_->query);
    }
    if (IsOneOf(kOperatingSystemNames, currentName_)) {
      pendingOs_ = std::make_unique<OperatingSystem>();
      pendingOs_->name = currentName_;
      return ReadFirstAttribute(pendingOs_->query);
    }
    if (IsOneOf(kProductNames, currentName_)) {
      pendingProduct_ = std::make_unique<VelotraceSettings>();
      pendingProduct_->name = currentName_;
      return true;
    }
    if (currentName_ == kModuleName) {
      pendingModule_ = std::make_unique<VTfSWSettings>();
      pendingModule_->name = std::wstring(kModuleName);
      return true;
    }
    // An Item goes to the pending hardware record if there is one, otherwise to the pending OS
    // record; with neither it is skipped.
    if (currentName_ == kItemName) {
      if (pendingHardware_) {
        ReadItem(pendingHardware_->entries);
      } else if (pendingOs_) {
        ReadItem(pendingOs_->entries);
      }
    }
    return true;
  }

  // The statement is the first attribute, by position, whatever its name.
  bool ReadFirstAttribute(std::wstring& query) {
    // Anything but kOk, such as an element with no attributes, leaves the query empty and the walk
    // goes on.
    if (reader_.MoveToFirstAttribute() != platform::kOk) return true;
    std::wstring name;
    // The name is read only so that a failing getter ends the walk; it is never compared.
    if (!Get(&XmlReader::GetLocalName, name, L"Error getting local name")) return false;
    return Get(&XmlReader::GetValue, query, L"Error getting value");
  }

  // An item's own failures add nothing and are not reported: the walk goes on.
  void ReadItem(InfoEntryList& entries) {
    InfoEntry entry;
    // An Item with no attributes adds no entry.
    if (reader_.MoveToFirstAttribute() != platform::kOk) return;
    do {
      // continue still evaluates the loop condition, so the next attribute is read.
      if (reader_.IsDefault()) continue;
      std::wstring name;
      std::wstring value;
      // A failing getter drops the whole entry, including the attributes read before it.
      if (!platform::Succeeded(reader_.GetLocalName(name))) return;
      if (!platform::Succeeded(reader_.GetValue(value))) return;
      if (name == L"Display") {
        entry.display = std::move(value);
      } else if (name == L"Value") {
        entry.value = std::move(value);
      }
    } while (reader_.MoveToNextAttribute() == platform::kOk);
    // An Item with neither Display nor Value still adds an entry with two empty texts. A repeated
    // attribute keeps its last value.
    entries.push_back(std::move(entry));
  }

  // Only end tags hand records to the model. An end tag with nothing pending
  // (the inner element of two nested ones of a group took the record) is
  // ignored rather than appending an empty record.
  void EndTag() {
    // After the move the slot is empty, so later Items or module text find nothing pending of that
    // kind.
    if (IsOneOf(kHardwareNames, currentName_)) {
      if (pendingHardware_) info_.hardwareItems.push_back(std::move(pendingHardware_));
    } else if (IsOneOf(kOperatingSystemNames, currentName_)) {
      if (pendingOs_) info_.osItems.push_back(std::move(pendingOs_));
    } else if (IsOneOf(kProductNames, currentName_)) {
      if (pendingProduct_) info_.productItems.push_back(std::move(pendingProduct_));
    } else if (currentName_ == kModuleName) {
      if (pendingModule_) info_.addInItems.push_back(std::move(pendingModule_));
    }
  }

  XmlReader& reader_;
  platform::Console& console_;
  CSysInfo& info_;
  // The name of the latest start or end tag. The text case and both tag handlers depend on it.
  std::wstring currentName_;
  // Each slot is owned by the walk until the matching end tag moves it into info_.
  std::unique_ptr<Hardware> pendingHardware_;
  std::unique_ptr<OperatingSystem> pendingOs_;
  std::unique_ptr<VelotraceSettings> pendingProduct_;
  std::unique_ptr<VTfSWSettings> pendingModule_;
};

}  // namespace

// Takes everything before the last separator of the executable path: /opt/app/tool gives
// /opt/app/config.xml. With no separator the directory is empty, and the result is the separator
// followed by config.xml.
std::wstring ConfigFilePath(platform::Process& process) {
  const std::wstring exe = process.ExecutablePath();
  const wchar_t separator = process.PathSeparator();
  const std::size_t last = exe.rfind(separator);
  const std::wstring directory = last == std::wstring::npos ? std::wstring() : exe.substr(0, last);
  return directory + separator + L"config.xml";
}

bool ReadConfig(platform::XmlFactory& xml, platform::Process& process, platform::Console& console, CSysInfo& info,
                std::optional<ConfigFault>* fault) {
  const std::wstring path = ConfigFilePath(process);

  std::unique_ptr<platform::XmlStream> stream;
  // A stream that cannot be opened returns false without a message.
  if (!platform::Succeeded(xml.OpenReadStream(path, stream)) || !stream) return false;

  std::unique_ptr<XmlReader> reader;
  // Each setup failure below is printed with its code and returns false before the walk, so the
  // model is left untouched.
  HResult hr = xml.CreateReader(reader);
  if (!platform::Succeeded(hr) || !reader) {
    // A success code that produced no reader is reported as kFail, so the message carries a
    // failure code.
    console.Print(ErrorText(L"Error creating xml reader", platform::Succeeded(hr) ? platform::kFail : hr));
    return false;
  }
  hr = reader->ProhibitDtd();
  if (!platform::Succeeded(hr)) {
    console.Print(ErrorText(L"Error setting XmlReaderProperty_DtdProcessing", hr));
    return false;
  }
  hr = reader->SetInput(*stream);
  if (!platform::Succeeded(hr)) {
    console.Print(ErrorText(L"Error setting input for reader", hr));
    return false;
  }
  // The reader goes before the stream it reads from.
  const bool ok = ConfigWalk(*reader, console, info).Run(fault);
  reader.reset();
  return ok;
}
