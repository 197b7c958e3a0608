/*
 * Runs WQL queries against WMI through COM and turns the property values into WmiValue. Query
 * connects lazily through Connection (locator, ROOT\CIMV2 services, proxy security). It then runs
 * the statement as a forward-only enumeration, and ReadInstances reads it to the end with a
 * bounded wait per step. The instances are kept as a snapshot, so a question with the same
 * statement within 2000 ms reads them again without enumerating. Each instance's named property
 * goes through WmiValueFromVariant. Disconnect drops the connection and its snapshot together.
 */
#include "platform/windows/wmi_windows.h"

#include <windows.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <chrono>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/time_bounds.h"
#include "platform/windows/com_ptr.h"

namespace platform::windows_backend {

namespace {

// A BSTR that is freed when it goes.
class Bstr {
 public:
  // The explicit length keeps embedded NULs and does not depend on a terminator.
  explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(value_); }
  BSTR Get() const { return value_; }

 private:
  BSTR value_;
};

// A VARIANT that starts empty and is cleared when it goes.
class Variant {
 public:
  // VariantInit marks the value VT_EMPTY, so VariantClear in the destructor is harmless when
  // nothing was stored.
  Variant() { VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&value_); }
  VARIANT* Get() { return &value_; }
  const VARIANT& Value() const { return value_; }

 private:
  VARIANT value_;
};

// A null BSTR reads as empty; SysStringLen gives the stored length, so embedded NULs survive.
std::wstring BstrText(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

// For example, 9223372036854775807 stays an integer, while 9223372036854775808 becomes the text
// "9223372036854775808".
WmiValue Unsigned64(ULONGLONG value) {
  if (value <= static_cast<ULONGLONG>(INT64_MAX)) return WmiValue::Integer(static_cast<std::int64_t>(value));
  return WmiValue::String(std::to_wstring(value));
}

WmiValue Converted(const VARIANT& variant) {
  // Arrays and by-reference values are not converted; they become Null.
  if (variant.vt & (VT_ARRAY | VT_BYREF)) return WmiValue::Null();
  Variant text;
  // The conversion reads its source only; the declaration lacks the const.
  if (FAILED(VariantChangeType(text.Get(), const_cast<VARIANT*>(&variant), 0, VT_BSTR))) return WmiValue::Null();
  // Any type the system can turn into text, such as a date or currency, arrives as that text.
  return WmiValue::String(BstrText(text.Value().bstrVal));
}

}  // namespace

WmiValue WmiValueFromVariant(const VARIANT& variant, long cimType) {
  // Only these three declared widths are reread; any other declared type, or 0, falls through to
  // the variant's own type.
  const bool declaredUnsigned = cimType == CIM_UINT8 || cimType == CIM_UINT16 || cimType == CIM_UINT32;
  if (declaredUnsigned) {
    switch (variant.vt) {
      // The same bits are read through the unsigned member. For example, a CIM_UINT32 value
      // 4294967295 arrives as VT_I4 with lVal -1, and ulVal reads 4294967295. A VT_I1 byte of -1
      // reads 255, and a VT_I2 of -1 reads 65535.
      case VT_I1: return WmiValue::Integer(variant.bVal);
      case VT_I2: return WmiValue::Integer(variant.uiVal);
      case VT_I4:
      case VT_INT: return WmiValue::Integer(variant.ulVal);
      default: break;
    }
  }
  switch (variant.vt) {
    case VT_BSTR: return WmiValue::String(BstrText(variant.bstrVal));
    case VT_EMPTY:
    case VT_NULL: return WmiValue::Null();
    // A true VARIANT_BOOL is -1, so the test is against VARIANT_FALSE rather than 1.
    case VT_BOOL: return WmiValue::Boolean(variant.boolVal != VARIANT_FALSE);
    case VT_R4: return WmiValue::Real(variant.fltVal);
    case VT_R8: return WmiValue::Real(variant.dblVal);
    case VT_I1: return WmiValue::Integer(variant.cVal);
    case VT_UI1: return WmiValue::Integer(variant.bVal);
    case VT_I2: return WmiValue::Integer(variant.iVal);
    case VT_UI2: return WmiValue::Integer(variant.uiVal);
    case VT_I4: return WmiValue::Integer(variant.lVal);
    case VT_UI4: return WmiValue::Integer(variant.ulVal);
    case VT_INT: return WmiValue::Integer(variant.intVal);
    case VT_UINT: return WmiValue::Integer(variant.uintVal);
    case VT_I8: return WmiValue::Integer(variant.llVal);
    case VT_UI8: return Unsigned64(variant.ullVal);
    default: return Converted(variant);
  }
}

// A failed step's HRESULT in words: WMI's meaning of the common ones, and
// the code itself.
std::wstring ResultText(HRESULT result) {
  const wchar_t* meaning = nullptr;
  // The cast makes the switch compare bit patterns. A code that is not listed comes out as "error
  // 0x" followed by eight hex digits.
  switch (static_cast<unsigned long>(result)) {
    case static_cast<unsigned long>(WBEM_E_INVALID_QUERY): meaning = L"invalid query"; break;
    case static_cast<unsigned long>(WBEM_E_INVALID_QUERY_TYPE): meaning = L"invalid query language"; break;
    case static_cast<unsigned long>(WBEM_E_INVALID_CLASS): meaning = L"invalid class"; break;
    case static_cast<unsigned long>(WBEM_E_INVALID_PROPERTY): meaning = L"invalid property"; break;
    case static_cast<unsigned long>(WBEM_E_NOT_FOUND): meaning = L"not found"; break;
    case static_cast<unsigned long>(WBEM_E_ACCESS_DENIED): meaning = L"access denied"; break;
    case static_cast<unsigned long>(WBEM_E_INVALID_NAMESPACE): meaning = L"invalid namespace"; break;
    default: break;
  }
  wchar_t code[16] = {};
  // Sixteen characters hold "0x", eight digits and the terminator.
  swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(result));
  return meaning != nullptr ? std::wstring(meaning) + L" (" + code + L")" : std::wstring(L"error ") + code;
}

WmiFailure ReadInstances(IEnumWbemClassObject& instances, const std::wstring& statement, Incidents* incidents,
                         std::vector<ComPtr<IWbemClassObject>>& read, std::wstring& reason) {
  for (;;) {
    ComPtr<IWbemClassObject> instance;
    ULONG delivered = 0;
    const HRESULT step = instances.Next(static_cast<LONG>(bounds::kWmiStep.count()), 1, instance.Put(), &delivered);
    // WBEM_S_TIMEDOUT is a success code, so it must be tested before FAILED. Otherwise, with
    // nothing delivered, the timeout would pass for the end of the enumeration.
    if (step == WBEM_S_TIMEDOUT) {
      if (incidents != nullptr) {
        incidents->Add(L"wmi", L"timed-out", L"WMI did not answer \"" + statement + L"\" within " +
                       std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(bounds::kWmiStep).count()) +
                       L" s; its values are \"false\"");
      }
      reason = L"no answer within the time allowed";
      return WmiFailure::Query;
    }
    if (FAILED(step)) {
      reason = ResultText(step);
      return WmiFailure::Query;
    }
    // Nothing delivered is the normal end; the instances read so far stay in `read` and the query
    // succeeds.
    if (delivered == 0 || !instance) return WmiFailure::None;
    read.push_back(std::move(instance));
  }
}

// The instances of the last statement, for the questions about its other
// properties that follow at once: config.xml asks for each property of an
// item with the item's statement again, and a provider such as Wine's video
// controller takes a quarter of a second for every enumeration. A snapshot
// older than this is no answer any more.
constexpr ULONGLONG kSnapshotMilliseconds = 2000;

// One enumeration's result: its statement, the tick count when it was taken, and the instances
// read.
struct Snapshot {
  std::wstring statement;
  ULONGLONG taken = 0;
  std::vector<ComPtr<IWbemClassObject>> instances;
};

// Owns the COM objects of one connection, and the snapshot; destroying it releases them all, which
// is why Disconnect must come before COM is uninitialised.
struct Win32Wmi::Connection {
  ComPtr<IWbemLocator> locator;
  ComPtr<IWbemServices> services;
  std::optional<Snapshot> last;

  // Runs three steps in order, each failure naming its own WmiFailure so the caller can tell which
  // step refused. Query discards the Connection on any failure.
  WmiAnswer Connect() {
    HRESULT result = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                      locator.PutVoid());
    if (FAILED(result)) return {WmiFailure::Locator, ResultText(result), {}};
    const Bstr path(L"ROOT\\CIMV2");
    result = locator->ConnectServer(path.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put());
    if (FAILED(result)) return {WmiFailure::Connect, ResultText(result), {}};
    // Authentication at call level and impersonation are set on the services proxy, which carries
    // every later ExecQuery.
    result = CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(result)) return {WmiFailure::Security, ResultText(result), {}};
    return {};
  }
};

Win32Wmi::Win32Wmi(Incidents* incidents) : incidents_(incidents) {}

Win32Wmi::~Win32Wmi() = default;

void Win32Wmi::Disconnect() { connection_.reset(); }

WmiAnswer Win32Wmi::Query(const std::wstring& statement, const std::wstring& property) {
  // A connection is kept only when Connect succeeded, so a refused one is tried afresh at the next
  // question.
  if (!connection_) {
    auto connection = std::make_unique<Connection>();
    WmiAnswer refused = connection->Connect();
    if (refused.failure != WmiFailure::None) return refused;
    connection_ = std::move(connection);
  }
  std::optional<Snapshot>& last = connection_->last;
  // The difference is unsigned milliseconds. For example, taken at 10000 and asked at 12500 gives
  // 2500 > 2000, so the statement is enumerated again; asked at 11999, the snapshot is reused.
  const ULONGLONG now = GetTickCount64();
  if (!last || last->statement != statement || now - last->taken > kSnapshotMilliseconds) {
    // The old snapshot goes first, so a query that fails leaves no stale instances for the next
    // question.
    last.reset();
    ComPtr<IEnumWbemClassObject> instances;
    const Bstr language(L"WQL");
    const Bstr query(statement);
    const HRESULT result = connection_->services->ExecQuery(
        language.Get(), query.Get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, instances.Put());
    if (FAILED(result)) return {WmiFailure::Query, ResultText(result), {}};
    Snapshot snapshot{statement, now, {}};
    std::wstring reason;
    const WmiFailure failure = ReadInstances(*instances.Get(), statement, incidents_, snapshot.instances, reason);
    if (failure != WmiFailure::None) return {failure, reason, {}};
    // The snapshot is stored only after the whole enumeration succeeded.
    last = std::move(snapshot);
  }
  WmiAnswer answer;
  for (const ComPtr<IWbemClassObject>& instance : last->instances) {
    Variant value;
    CIMTYPE type = CIM_EMPTY;
    // Only S_OK counts: an instance whose Get fails adds no value, so there can be fewer values
    // than instances.
    if (instance->Get(property.c_str(), 0, value.Get(), &type, nullptr) == S_OK) {
      answer.values.push_back(WmiValueFromVariant(value.Value(), type));
    }
  }
  return answer;
}

}  // namespace platform::windows_backend
