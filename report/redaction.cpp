/*
 * Replaces identifying values in report results with placeholders. The constructor learns, from
 * the declared queries, which display texts show identifying properties and of what kind. Value
 * replaces such a value whole and learns host and user names as it goes; Scan replaces learnt
 * names, user folders in paths, UUIDs, MAC addresses and, in some places, IP addresses inside any
 * other text. Placeholder gives one placeholder per kind and case-folded value, so the members
 * shared across calls keep placeholders consistent, and Results orders its calls so names are
 * learnt before other values are scanned.
 */
#include "report/redaction.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "base/text.h"

namespace report {

namespace {

// The WMI properties whose values identify a machine, a part or a person,
// by their lowered names, with what they show.
const std::map<std::wstring, std::wstring>& IdentifyingProperties() {
  // Keys are matched against the ASCII-lowered property name an item declares, so the case of the
  // WMI name does not matter.
  static const std::map<std::wstring, std::wstring> properties = {
      {L"serialnumber", L"serial"},   {L"identifyingnumber", L"serial"}, {L"serial", L"serial"},
      {L"uuid", L"uuid"},             {L"csname", L"host"},              {L"dnshostname", L"host"},
      {L"__server", L"host"},         {L"systemname", L"host"},          {L"username", L"user"},
      {L"registereduser", L"user"},   {L"owner", L"user"},               {L"macaddress", L"address"},
      {L"ipaddress", L"address"},     {L"defaultipgateway", L"address"}, {L"dnsserversearchorder", L"address"},
      {L"permanentaddress", L"address"}};
  return properties;
}

// Whether a query asks the class whose Name is the machine's name.
bool AsksComputerSystem(const std::wstring& query) {
  const std::wstring lowered = text::LowerAscii(query);
  // The leading space keeps a word merely ending in "from" from matching. The identifier after it
  // is compared whole, so "SELECT Name FROM Win32_ComputerSystem" matches and
  // "Win32_ComputerSystemProduct" does not.
  std::size_t at = lowered.find(L" from ");
  if (at == std::wstring::npos) return false;
  at = lowered.find_first_not_of(L" \t", at + 6);
  if (at == std::wstring::npos) return false;
  std::size_t end = at;
  while (end < lowered.size() && (std::iswalnum(static_cast<wint_t>(lowered[end])) != 0 || lowered[end] == L'_')) ++end;
  return lowered.substr(at, end - at) == L"win32_computersystem";
}

template <typename List>
void LearnIdentifying(const List& items, std::map<std::wstring, std::wstring>& identifying) {
  for (const auto& item : items) {
    if (!item) continue;
    const bool computerSystem = AsksComputerSystem(item->query);
    for (const InfoEntry& entry : item->entries) {
      // An entry's value here is the property it names, not a collected value. The display text
      // becomes the key because results are later matched by display. Name, __RELPATH and __PATH
      // count as host only for the computer-system class.
      const std::wstring property = text::LowerAscii(entry.value);
      const auto known = IdentifyingProperties().find(property);
      if (known != IdentifyingProperties().end()) {
        identifying[entry.display] = known->second;
      } else if (computerSystem && (property == L"name" || property == L"__relpath" || property == L"__path")) {
        identifying[entry.display] = L"host";
      }
    }
  }
}

bool IsHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsWordCharacter(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0 || c == L'_'; }

// A UUID at `at`: 8-4-4-4-12 hexadecimal digits.
bool UuidAt(const std::wstring& s, std::size_t at) {
  static const std::size_t kGroups[] = {8, 4, 4, 4, 12};
  std::size_t i = at;
  for (std::size_t g = 0; g < 5; ++g) {
    for (std::size_t k = 0; k < kGroups[g]; ++k, ++i) {
      if (i >= s.size() || !IsHex(s[i])) return false;
    }
    if (g < 4) {
      if (i >= s.size() || s[i] != L'-') return false;
      ++i;
    }
  }
  // Groups of 8, 4, 4, 4 and 12 digits with four dashes make 36 characters; a further hex digit
  // means a longer token and no match.
  return i == s.size() || !IsHex(s[i]);
}

// A MAC address at `at`: six pairs of hexadecimal digits parted by ':' or '-'.
bool MacAt(const std::wstring& s, std::size_t at) {
  if (at + 17 > s.size()) return false;
  // The first separator fixes the one all five must use, so mixed ':' and '-' are rejected; 17 is
  // six pairs plus five separators.
  const wchar_t separator = s[at + 2];
  if (separator != L':' && separator != L'-') return false;
  for (std::size_t k = 0; k < 6; ++k) {
    if (!IsHex(s[at + 3 * k]) || !IsHex(s[at + 3 * k + 1])) return false;
    if (k < 5 && s[at + 3 * k + 2] != separator) return false;
  }
  return at + 17 == s.size() || !IsHex(s[at + 17]);
}

// The length of an IPv4 address at `at`, or 0.
std::size_t Ipv4At(const std::wstring& s, std::size_t at) {
  std::size_t i = at;
  for (int part = 0; part < 4; ++part) {
    std::size_t digits = 0;
    int value = 0;
    while (i < s.size() && IsDigit(s[i]) && digits < 3) value = value * 10 + (s[i++] - L'0'), ++digits;
    if (digits == 0 || value > 255) return 0;
    if (part < 3) {
      if (i >= s.size() || s[i] != L'.') return 0;
      ++i;
    }
  }
  // A following digit, or a dot and a digit, marks a longer dotted number such as "1.2.3.4.5",
  // which is taken for a version and gives 0.
  if (i < s.size() && (IsDigit(s[i]) || (s[i] == L'.' && i + 1 < s.size() && IsDigit(s[i + 1])))) return 0;
  return i - at;
}

// The length of an IPv6 address at `at` (at least two groups of hexadecimal
// digits and "::" or seven colons), or 0.
std::size_t Ipv6At(const std::wstring& s, std::size_t at) {
  std::size_t i = at;
  int colons = 0;
  bool doubleColon = false;
  while (i < s.size() && (IsHex(s[i]) || s[i] == L':')) {
    if (s[i] == L':') {
      ++colons;
      if (i + 1 < s.size() && s[i + 1] == L':') doubleColon = true;
    }
    ++i;
  }
  // "fe80::1" has two colons, one of them doubled, and gives 7; "a:b:c" has two single colons and
  // gives 0.
  if (colons < 2 || (!doubleColon && colons != 7)) return 0;
  if (i < s.size() && (IsWordCharacter(s[i]) || s[i] == L'.')) return 0;
  return i - at;
}

// Names below a users' folder that are no person's.
bool IsSharedProfile(const std::wstring& name) {
  const std::wstring lowered = text::LowerAscii(name);
  // An empty name, as in a path ending at the users' folder, counts as shared and is left alone.
  return lowered == L"public" || lowered == L"default" || lowered == L"all users" || lowered == L"default user" ||
         lowered.empty();
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& what, const std::wstring& with) {
  if (what.empty()) return text;
  const std::wstring lowered = text::LowerAscii(what);
  std::size_t at = 0;
  while (at + what.size() <= text.size()) {
    // The match ignores ASCII case and must stand as a whole word: host "ws7" is replaced in
    // "\\ws7\share" but not inside "ws70". After a replacement the scan resumes past the inserted
    // text, so a placeholder is not scanned again.
    if (text::EqualsIgnoringAsciiCase(std::wstring_view(text).substr(at, what.size()), lowered)) {
      const bool startsWord = at == 0 || !IsWordCharacter(text[at - 1]);
      const bool endsWord = at + what.size() == text.size() || !IsWordCharacter(text[at + what.size()]);
      if (startsWord && endsWord) {
        text.replace(at, what.size(), with);
        at += with.size();
        continue;
      }
    }
    ++at;
  }
  return text;
}

}  // namespace

Redactor::Redactor(const CSysInfo& declared, const std::vector<std::wstring>& hostNames) {
  LearnIdentifying(declared.hardwareItems, identifying_);
  LearnIdentifying(declared.osItems, identifying_);
  for (const std::wstring& name : hostNames) AddHostName(name);
}

void Redactor::AddHostName(const std::wstring& name) {
  // Duplicates are checked with exact case; ReplaceAll ignores case anyway.
  if (name.empty() || std::find(hostNames_.begin(), hostNames_.end(), name) != hostNames_.end()) return;
  hostNames_.push_back(name);
  // The longest first, so that a full name goes before its first label.
  std::sort(hostNames_.begin(), hostNames_.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
}

std::wstring Redactor::Placeholder(const std::wstring& kind, const std::wstring& value) {
  // The value is lowered, so "PC1" and "pc1" share one placeholder. counts_ numbers each kind on
  // its own, so the first two different serials become "<serial-1>" and "<serial-2>".
  const auto key = std::make_pair(kind, text::LowerAscii(value));
  const auto found = given_.find(key);
  if (found != given_.end()) return found->second;
  // One host: its name needs no number.
  const std::wstring placeholder =
      kind == L"host" ? L"<host>" : L"<" + kind + L"-" + std::to_wstring(++counts_[kind]) + L">";
  given_.emplace(key, placeholder);
  return placeholder;
}

std::wstring Redactor::UsersInPaths(const std::wstring& text) {
  static const std::wstring kFolders[] = {L"\\users\\", L"\\documents and settings\\", L"/home/", L"/users/"};
  std::wstring out = text;
  for (const std::wstring& folder : kFolders) {
    std::size_t at = 0;
    // out is lowered afresh on each pass because a replacement changes its length. Resuming at
    // start, past the folder, finds the next occurrence.
    while ((at = text::LowerAscii(out).find(folder, at)) != std::wstring::npos) {
      const std::size_t start = at + folder.size();
      const std::size_t end = std::min(out.find_first_of(L"\\/", start), out.size());
      const std::wstring name = out.substr(start, end - start);
      // A name beginning with '<' is already a placeholder. "C:\Users\someone\AppData" becomes
      // "C:\Users\<user-1>\AppData". New names join userNames_, so Scan replaces them elsewhere
      // too.
      if (!IsSharedProfile(name) && name.front() != L'<') {
        if (std::find(userNames_.begin(), userNames_.end(), name) == userNames_.end()) userNames_.push_back(name);
        out.replace(start, name.size(), Placeholder(L"user", name));
      }
      at = start;
    }
  }
  return out;
}

std::wstring Redactor::Text(const std::wstring& text) { return Scan(text, false); }

std::wstring Redactor::Scan(const std::wstring& text, bool addressItem) {
  std::wstring out = UsersInPaths(text);
  // Host names run longest first, as AddHostName keeps them, and every one becomes the same
  // "<host>".
  for (const std::wstring& host : hostNames_) out = ReplaceAll(out, host, Placeholder(L"host", host));
  for (const std::wstring& user : userNames_) out = ReplaceAll(out, user, Placeholder(L"user", user));
  // UUIDs and MAC addresses wherever they stand. IP addresses only in an
  // address's own item and as the server of a network path: elsewhere
  // "1.0.0.1" is a version, and "a::b" no address.
  std::wstring result;
  for (std::size_t i = 0; i < out.size();) {
    // A token starts only after a character that cannot continue a word, number or address, so a
    // pattern inside a longer hex run or dotted string is skipped.
    const bool boundary = i == 0 || !(IsWordCharacter(out[i - 1]) || out[i - 1] == L'.' || out[i - 1] == L':');
    const bool server = i >= 2 && ((out[i - 1] == L'\\' && out[i - 2] == L'\\') || (out[i - 1] == L'/' && out[i - 2] == L'/'));
    const bool ip = boundary && (addressItem || server);
    std::size_t length = 0;
    std::wstring kind;
    if (boundary && UuidAt(out, i)) {
      length = 36, kind = L"uuid";
    } else if (boundary && MacAt(out, i)) {
      length = 17, kind = L"mac";
    } else if (ip && (length = Ipv4At(out, i)) != 0) {
      kind = L"ip";
    } else if (ip && (length = Ipv6At(out, i)) != 0) {
      kind = L"ip";
    }
    if (length == 0) {
      result += out[i++];
      continue;
    }
    result += Placeholder(kind, out.substr(i, length));
    i += length;
  }
  return result;
}

std::wstring Redactor::Value(const std::wstring& display, const std::wstring& value) {
  const std::wstring trimmed(text::Trim(std::wstring_view(value), text::kSpaceAndTab));
  const auto found = identifying_.find(display);
  // An empty value or "?" only goes through the general text scan.
  if (found != identifying_.end() && !trimmed.empty() && trimmed != L"?") {
    const std::wstring& kind = found->second;
    if (kind == L"host") {
      // The value is learnt as a host name, so later scans replace it too, and then falls through
      // to "<host>" below.
      AddHostName(trimmed);
    } else if (kind == L"user") {
      // DOMAIN\user: the person is the part after the domain.
      const std::size_t slash = trimmed.rfind(L'\\');
      const std::wstring user = slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
      if (std::find(userNames_.begin(), userNames_.end(), user) == userNames_.end()) userNames_.push_back(user);
      return Placeholder(L"user", user);
    } else if (kind == L"address") {
      // Scan gets the untrimmed value. When it finds no address pattern, the whole trimmed value
      // is replaced with an "<address-n>" placeholder.
      const std::wstring scanned = Scan(value, true);
      return scanned != value ? scanned : Placeholder(L"address", trimmed);
    }
    return Placeholder(kind, trimmed);
  }
  return Text(value);
}

void Redactor::Results(OwningList<SystemInfoResults>& results) {
  // Names first, so that a host or user name learnt from its own item is
  // also taken out of every other value, whatever came first.
  for (const auto& result : results) {
    if (!result) continue;
    for (InfoEntry& entry : result->entries) {
      if (identifying_.count(entry.display) != 0) entry.value = Value(entry.display, entry.value);
    }
  }
  for (const auto& result : results) {
    if (!result) continue;
    for (InfoEntry& entry : result->entries) {
      if (identifying_.count(entry.display) == 0) entry.value = Value(entry.display, entry.value);
    }
  }
}

}  // namespace report
