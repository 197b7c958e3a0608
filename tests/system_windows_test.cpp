/*
 * Checks the Windows back ends of the platform layer against the live system: WMI value conversion
 * and querying, memory load, administrator status, monitor enumeration, OpenGL string queries, the
 * OpenCL loader and command-line quoting. Many tests run a table of cases through one call and
 * stream each case's name into failure messages. The WmiTest fixture initialises COM for each test
 * and holds one Win32Wmi whose connection is reused across queries until Disconnect. ReadInstances
 * is driven by ScriptedEnumerator, which wraps a real Win32_Process enumeration and injects chosen
 * results at chosen steps. OpenGL tests need a real window, which their fixture creates in SetUp.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <wbemidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <limits>
#include <string>
#include <vector>

#include "platform/windows/child_process_windows.h"
#include "platform/windows/display_windows.h"
#include "platform/windows/memory_windows.h"
#include "platform/windows/opencl_windows.h"
#include "platform/windows/opengl_windows.h"
#include "platform/windows/security_windows.h"
#include "platform/time_bounds.h"
#include "platform/windows/wmi_windows.h"

namespace {

using platform::GlFailure;
using platform::WmiFailure;
using platform::WmiValue;
namespace backend = platform::windows_backend;

// Status that the OpenCL wrapper is expected to return whenever no runtime is bound, and that a
// loaded runtime may also return when it has no platforms.
constexpr std::int32_t kPlatformNotFound = -1001;

// Renders a value readably for failure messages; strings are reported by length only, because a
// wide string cannot be streamed into the narrow gtest message.
std::string Describe(const WmiValue& value) {
  switch (value.type) {
    case WmiValue::Type::Null: return "Null";
    case WmiValue::Type::String: return "String(" + std::to_string(value.text.size()) + " chars)";
    case WmiValue::Type::Integer: return "Integer(" + std::to_string(value.integer) + ")";
    case WmiValue::Type::Boolean: return value.boolean ? "Boolean(true)" : "Boolean(false)";
    case WmiValue::Type::Real: return "Real(" + std::to_string(value.real) + ")";
  }
  // Reached only for a type value outside the listed enumerators, since every listed case returns.
  return "?";
}

// Each case fills a variant as WMI would deliver it and states the value the conversion must
// produce.
TEST(WmiValueFromVariant, KeepsEveryTypeItsOwnValue) {
  struct Case {
    const char* name;
    void (*fill)(VARIANT&);
    WmiValue want;
    // CIM_EMPTY means no declared type, so the conversion goes by the variant's own type alone.
    // Cases that pass a CIM type check that the declaration overrides the variant's signedness.
    long cimType = CIM_EMPTY;  // the property's declared type
  };
  // Worked examples: VT_I4 -1048576 declared CIM_UINT32 is read as unsigned, 4294967296 - 1048576
  // = 4293918720. VT_CY holds a fixed-point value scaled by 10000, so 150000 becomes the text 15.
  // A VT_UI8 above the int64 maximum cannot be an Integer and is kept as its decimal digits. A
  // null BSTR counts as an empty string, and an array yields Null.
  const Case cases[] = {
      {"negative 32-bit", [](VARIANT& v) { v.vt = VT_I4; v.lVal = -5; }, WmiValue::Integer(-5)},
      {"32-bit 4095", [](VARIANT& v) { v.vt = VT_I4; v.lVal = 4095; }, WmiValue::Integer(4095)},
      {"unsigned 32-bit above the signed range", [](VARIANT& v) { v.vt = VT_UI4; v.ulVal = 0xFFFFFFFFu; },
       WmiValue::Integer(4294967295)},
      {"negative 8-bit", [](VARIANT& v) { v.vt = VT_I1; v.cVal = -1; }, WmiValue::Integer(-1)},
      {"unsigned 8-bit", [](VARIANT& v) { v.vt = VT_UI1; v.bVal = 200; }, WmiValue::Integer(200)},
      {"negative 16-bit", [](VARIANT& v) { v.vt = VT_I2; v.iVal = -300; }, WmiValue::Integer(-300)},
      {"unsigned 16-bit", [](VARIANT& v) { v.vt = VT_UI2; v.uiVal = 65535; }, WmiValue::Integer(65535)},
      {"int", [](VARIANT& v) { v.vt = VT_INT; v.intVal = -7; }, WmiValue::Integer(-7)},
      {"uint", [](VARIANT& v) { v.vt = VT_UINT; v.uintVal = 4000000000u; }, WmiValue::Integer(4000000000)},
      {"smallest 64-bit", [](VARIANT& v) { v.vt = VT_I8; v.llVal = std::numeric_limits<LONGLONG>::min(); },
       WmiValue::Integer(std::numeric_limits<std::int64_t>::min())},
      {"unsigned 64-bit", [](VARIANT& v) { v.vt = VT_UI8; v.ullVal = 5; }, WmiValue::Integer(5)},
      {"unsigned 64-bit beyond the signed range keeps its digits",
       [](VARIANT& v) { v.vt = VT_UI8; v.ullVal = std::numeric_limits<ULONGLONG>::max(); },
       WmiValue::String(L"18446744073709551615")},
      {"true", [](VARIANT& v) { v.vt = VT_BOOL; v.boolVal = VARIANT_TRUE; }, WmiValue::Boolean(true)},
      {"false", [](VARIANT& v) { v.vt = VT_BOOL; v.boolVal = VARIANT_FALSE; }, WmiValue::Boolean(false)},
      {"double", [](VARIANT& v) { v.vt = VT_R8; v.dblVal = 2.5; }, WmiValue::Real(2.5)},
      {"float", [](VARIANT& v) { v.vt = VT_R4; v.fltVal = 0.5f; }, WmiValue::Real(0.5)},
      {"null", [](VARIANT& v) { v.vt = VT_NULL; }, WmiValue::Null()},
      {"empty", [](VARIANT& v) { v.vt = VT_EMPTY; }, WmiValue::Null()},
      {"string with an inner zero, every character",
       [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = SysAllocStringLen(L"a\0b", 3); },
       WmiValue::String(std::wstring(L"a\0b", 3))},
      {"empty string", [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = SysAllocString(L""); }, WmiValue::String(L"")},
      {"null string pointer", [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = nullptr; }, WmiValue::String(L"")},
      {"array", [](VARIANT& v) { v.vt = VT_ARRAY | VT_BSTR; v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2); },
       WmiValue::Null()},
      {"an unsigned 32-bit property in the signed variant WMI gives it",
       [](VARIANT& v) { v.vt = VT_I4; v.lVal = -1048576; }, WmiValue::Integer(4293918720), CIM_UINT32},
      {"a signed 32-bit property", [](VARIANT& v) { v.vt = VT_I4; v.lVal = -5; }, WmiValue::Integer(-5), CIM_SINT32},
      {"an unsigned 8-bit property", [](VARIANT& v) { v.vt = VT_UI1; v.bVal = 255; }, WmiValue::Integer(255), CIM_UINT8},
      {"a 64-bit property arrives as text",
       [](VARIANT& v) { v.vt = VT_BSTR; v.bstrVal = SysAllocString(L"25276121088"); },
       WmiValue::String(L"25276121088"), CIM_UINT64},
      {"currency converts to text", [](VARIANT& v) { v.vt = VT_CY; v.cyVal.int64 = 150000; }, WmiValue::String(L"15")},
  };
  for (const Case& c : cases) {
    VARIANT variant;
    // VariantInit leaves the variant VT_EMPTY, so the cases that set only vt start from a known
    // state.
    VariantInit(&variant);
    c.fill(variant);
    const WmiValue got = backend::WmiValueFromVariant(variant, c.cimType);
    EXPECT_EQ(got, c.want) << c.name << ": got " << Describe(got);
    // Frees the BSTR or SAFEARRAY the fill step allocated; the conversion result must not depend
    // on that memory afterwards.
    VariantClear(&variant);
  }
}

// WMI needs COM on the calling thread, as the program's user-interface
// thread has it.
class WmiTest : public ::testing::Test {
 protected:
  // SUCCEEDED also accepts S_FALSE (COM already initialised on this thread), which still needs a
  // matching CoUninitialize; a failed call must not be balanced.
  void SetUp() override { initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  void TearDown() override {
    // Disconnecting first lets the WMI connection go while COM is still initialised on this
    // thread.
    wmi_.Disconnect();
    if (initialised_) CoUninitialize();
  }

  bool initialised_ = false;
  backend::Win32Wmi wmi_;
};

// The connection of the first question serves the next ones; once let go,
// the next question connects again.
TEST_F(WmiTest, OneConnectionServesEveryQuestionAndComesBackAfterDisconnecting) {
  const std::wstring statement = L"SELECT * FROM Win32_OperatingSystem";
  // Both queries run before any assertion, so the second one uses whatever connection the first
  // one left.
  const platform::WmiAnswer first = wmi_.Query(statement, L"Caption");
  const platform::WmiAnswer second = wmi_.Query(statement, L"BuildNumber");
  wmi_.Disconnect();
  const platform::WmiAnswer again = wmi_.Query(statement, L"Caption");
  ASSERT_EQ(first.failure, WmiFailure::None);
  ASSERT_EQ(second.failure, WmiFailure::None);
  ASSERT_EQ(again.failure, WmiFailure::None);
  ASSERT_EQ(first.values.size(), 1u);
  ASSERT_EQ(second.values.size(), 1u);
  ASSERT_EQ(again.values.size(), 1u);
  // After reconnecting, the same property of the same single instance must read back identically.
  EXPECT_EQ(again.values[0].text, first.values[0].text);
  // The second question reads its own property of the same instances, and
  // another statement gets instances of its own.
  const std::wstring& build = second.values[0].text;
  EXPECT_FALSE(build.empty());
  EXPECT_EQ(build.find_first_not_of(L"0123456789"), std::wstring::npos) << "BuildNumber is digits";
  const platform::WmiAnswer cores = wmi_.Query(L"SELECT * FROM Win32_Processor", L"NumberOfCores");
  ASSERT_EQ(cores.values.size(), 1u);
  // Win32_Processor is a different class, and a single-socket machine is assumed by the count of
  // one.
  EXPECT_EQ(cores.values[0].type, WmiValue::Type::Integer);
}

TEST_F(WmiTest, AnswersWithTheTypesOfTheProperties) {
  struct Case {
    const char* name;
    std::wstring statement;
    std::wstring property;
    WmiFailure failure;
    std::size_t count;
    WmiValue::Type type;
  };
  // The last two cases separate the two kinds of miss: an unknown property is not a failure, only
  // zero values, while a statement that does not parse fails the whole query with
  // WmiFailure::Query.
  const Case cases[] = {
      {"a string", L"SELECT * FROM Win32_Processor", L"Name", WmiFailure::None, 1, WmiValue::Type::String},
      {"a 32-bit number", L"SELECT * FROM Win32_Processor", L"NumberOfCores", WmiFailure::None, 1,
       WmiValue::Type::Integer},
      {"an unsigned 32-bit number", L"SELECT * FROM Win32_VideoController", L"AdapterRAM", WmiFailure::None, 1,
       WmiValue::Type::Integer},
      {"a 64-bit number arrives as text", L"SELECT * FROM Win32_OperatingSystem", L"TotalVisibleMemorySize",
       WmiFailure::None, 1, WmiValue::Type::String},
      {"a property the class lacks", L"SELECT * FROM Win32_OperatingSystem", L"NoSuchProperty", WmiFailure::None, 0,
       WmiValue::Type::Null},
      {"a statement that does not parse", L"SELEKT FROM WHERE", L"Name", WmiFailure::Query, 0, WmiValue::Type::Null},
  };
  // Without COM, every query would fail and the table would report misleading mismatches.
  ASSERT_TRUE(initialised_);
  for (const Case& c : cases) {
    const platform::WmiAnswer answer = wmi_.Query(c.statement, c.property);
    EXPECT_EQ(answer.failure, c.failure) << c.name;
    ASSERT_EQ(answer.values.size(), c.count) << c.name;
    for (const WmiValue& value : answer.values) {
      EXPECT_EQ(value.type, c.type) << c.name << ": " << Describe(value);
      // Every number asked here is declared unsigned.
      EXPECT_GE(value.integer, 0) << c.name;
    }
  }
}

TEST_F(WmiTest, TextsAreWholeAndNumbersAreDigits) {
  ASSERT_TRUE(initialised_);
  const platform::WmiAnswer name = wmi_.Query(L"SELECT * FROM Win32_Processor", L"Name");
  ASSERT_EQ(name.values.size(), 1u);
  EXPECT_FALSE(name.values[0].text.empty());
  // An embedded zero would mean the terminator or padding of the BSTR was copied into the text.
  EXPECT_EQ(name.values[0].text.find(L'\0'), std::wstring::npos);

  const platform::WmiAnswer size = wmi_.Query(L"SELECT * FROM Win32_OperatingSystem", L"TotalVisibleMemorySize");
  ASSERT_EQ(size.values.size(), 1u);
  const std::wstring& digits = size.values[0].text;
  EXPECT_FALSE(digits.empty());
  // The narrowing copy exists only to print the digits in the failure message; digit characters
  // survive it unchanged.
  for (wchar_t c : digits) EXPECT_TRUE(c >= L'0' && c <= L'9') << "in " << std::string(digits.begin(), digits.end());

  const platform::WmiAnswer cores = wmi_.Query(L"SELECT * FROM Win32_Processor", L"NumberOfCores");
  ASSERT_EQ(cores.values.size(), 1u);
  // A processor reporting zero cores would mean the integer was never filled in.
  EXPECT_GT(cores.values[0].integer, 0);
}

// An enumeration whose steps answer as a script says: a real instance
// (taken from a real enumeration) or a given result. Windows reports a bad
// class or property, or a provider that hangs, only in these steps, which
// Wine never does.
// mingw's WBEM codes are enumerators beyond HRESULT's range.
constexpr HRESULT Wbem(unsigned code) { return static_cast<HRESULT>(code); }

// A COM interface has no virtual destructor: its objects go through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ScriptedEnumerator final : public IEnumWbemClassObject {
 public:
  // A script step meaning "deliver the next real instance from the source"; any other step value
  // is returned to the caller as is.
  static constexpr HRESULT kInstance = S_OK;
  ScriptedEnumerator(IEnumWbemClassObject* source, std::vector<HRESULT> steps) : source_(source), steps_(std::move(steps)) {}

  // Every timeout the code under test passes to Next, in call order, for checking against the step
  // bound.
  std::vector<long> timeouts;

  // Hands out this object for IUnknown and IEnumWbemClassObject only; every other interface gets
  // null and E_NOINTERFACE, as COM requires.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IEnumWbemClassObject) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The test owns it on its stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // Never reaching zero, the count never triggers a delete of the stack object.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // ReadInstances is expected to need only Next; the other enumeration methods report
  // not-supported.
  HRESULT STDMETHODCALLTYPE Reset() override { return Wbem(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Next(long timeout, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
    timeouts.push_back(timeout);
    *returned = 0;
    // Only single-object requests are scripted. Once the script is used up, the enumeration ends
    // with WBEM_S_FALSE and zero objects, just as a real one ends.
    if (count != 1 || step_ >= steps_.size()) return Wbem(WBEM_S_FALSE);
    const HRESULT result = steps_[step_++];
    if (result != kInstance) return result;
    // The real fetch waits without a limit, because only the caller's timeout is under test; the
    // scripted step stands in for the provider's behaviour.
    return source_->Next(static_cast<long>(WBEM_INFINITE), 1, objects, returned);
  }
  HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink*) override { return Wbem(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject**) override { return Wbem(WBEM_E_NOT_SUPPORTED); }
  HRESULT STDMETHODCALLTYPE Skip(long, ULONG) override { return Wbem(WBEM_E_NOT_SUPPORTED); }

 private:
  IEnumWbemClassObject* source_;
  std::vector<HRESULT> steps_;
  std::size_t step_ = 0;
};
#pragma GCC diagnostic pop

TEST_F(WmiTest, AStepThatFailsOrDoesNotAnswerFailsTheQuery) {
  ASSERT_TRUE(initialised_);
  backend::ComPtr<IWbemLocator> locator;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                         locator.PutVoid())));
  backend::ComPtr<IWbemServices> services;
  BSTR path = SysAllocString(L"ROOT\\CIMV2");
  ASSERT_TRUE(SUCCEEDED(locator->ConnectServer(path, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put())));
  SysFreeString(path);
  // Win32_Process has an instance for every running process: enough for
  // every case's real instances.
  auto processes = [&] {
    // Each case needs a fresh enumerator, because a forward-only enumeration cannot be rewound and
    // Reset is refused.
    backend::ComPtr<IEnumWbemClassObject> all;
    BSTR language = SysAllocString(L"WQL");
    BSTR query = SysAllocString(L"SELECT * FROM Win32_Process");
    // Return-immediately plus forward-only makes each Next fetch instances on demand, matching how
    // the code under test reads them.
    services->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, all.Put());
    SysFreeString(language);
    SysFreeString(query);
    return all;
  };
  constexpr HRESULT kInstance = ScriptedEnumerator::kInstance;
  struct Case {
    const char* name;
    std::vector<HRESULT> steps;
    WmiFailure failure;
    std::size_t read;
    bool timedOut;
    const wchar_t* reason;
  };
  // read counts the instances collected before the failing step. Only WBEM_S_TIMEDOUT is reported
  // as an incident, and each reason names the error and its code, except for the timeout's text
  // and the empty reason on a clean end.
  const Case cases[] = {
      {"the class is refused at the first step", {Wbem(WBEM_E_INVALID_CLASS)}, WmiFailure::Query, 0, false,
       L"invalid class (0x80041010)"},
      {"a property is refused after an instance", {kInstance, Wbem(WBEM_E_INVALID_QUERY)}, WmiFailure::Query, 1, false,
       L"invalid query (0x80041017)"},
      {"the provider does not answer in time", {kInstance, kInstance, Wbem(WBEM_S_TIMEDOUT)}, WmiFailure::Query, 2, true,
       L"no answer within the time allowed"},
      {"the provider fails", {kInstance, Wbem(WBEM_E_FAILED)}, WmiFailure::Query, 1, false, L"error 0x80041001"},
      {"the enumeration ends", {kInstance, kInstance, Wbem(WBEM_S_FALSE)}, WmiFailure::None, 2, false, L""},
  };
  for (const Case& c : cases) {
    backend::ComPtr<IEnumWbemClassObject> source = processes();
    // Fails only this case if the query could not start, before the script wraps a null source.
    ASSERT_TRUE(source) << c.name;
    ScriptedEnumerator steps(source.Get(), c.steps);
    platform::Incidents incidents;
    std::vector<backend::ComPtr<IWbemClassObject>> read;
    std::wstring reason;
    EXPECT_EQ(backend::ReadInstances(steps, L"SELECT * FROM Win32_Process", &incidents, read, reason), c.failure)
        << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
    EXPECT_EQ(read.size(), c.read) << c.name;
    // Exactly one incident is allowed for a timeout and none otherwise, so retries or duplicate
    // reports would show up here.
    ASSERT_EQ(incidents.Items().size(), c.timedOut ? 1u : 0u) << c.name;
    if (c.timedOut) {
      EXPECT_EQ(incidents.Items()[0].source, L"wmi");
      EXPECT_EQ(incidents.Items()[0].outcome, L"timed-out");
    }
    // No step waits for ever.
    for (const long timeout : steps.timeouts) {
      // Each Next call must carry the count of platform::bounds::kWmiStep, never WBEM_INFINITE.
      EXPECT_EQ(timeout, static_cast<long>(platform::bounds::kWmiStep.count())) << c.name;
    }
  }
}

// 0 is also the answer of a failed call; a running machine always has more
// than one percent of its memory in use.
TEST(Win32Memory, LoadIsAPercentage) {
  backend::Win32Memory memory;
  const std::uint32_t load = memory.MemoryLoad();
  EXPECT_GT(load, 0u);
  // MemoryLoad is a percentage, so anything above 100 is a misread.
  EXPECT_LE(load, 100u);
}

TEST(Win32Security, AgreesWithTheShellsAdministratorTest) {
  backend::Win32Security security;
  // IsUserAnAdmin returns a BOOL; comparing it with FALSE turns it into a bool for the comparison.
  EXPECT_EQ(security.IsUserAdministrator(), IsUserAnAdmin() != FALSE);
}

TEST(Win32Display, TheDesktopHasThePrimaryMonitorAndItsTarget) {
  backend::Win32Display display;
  const std::vector<platform::MonitorSize> sizes = display.MonitorSizes();
  ASSERT_FALSE(sizes.empty());
  // The primary monitor's size from the system metrics must appear among the enumerated sizes,
  // whatever order they come in.
  const platform::MonitorSize primary{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), primary), sizes.end());
  for (const platform::MonitorSize& size : sizes) {
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
  }
  // One monitor on one target: the configuration's walk finds its name.
  const std::vector<std::wstring> names = display.MonitorNames();
  // One name per monitor, in the same count as the sizes.
  EXPECT_EQ(names.size(), sizes.size());
  // An embedded zero would mean a fixed-size name buffer was copied whole.
  for (const std::wstring& name : names) EXPECT_EQ(name.find(L'\0'), std::wstring::npos);
}

// A plain window of its own, as the program's main window is.
class WglOpenGLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VeloInspectGlTest";
    // A second registration in a later test fails because the class already exists, but the
    // registered class is still usable, so the result is not checked.
    RegisterClassW(&windowClass);
    // The window is never shown; a device context needs only a created window.
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"GL test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }

  HWND window_ = nullptr;
  backend::WglOpenGL gl_;
};

TEST_F(WglOpenGLTest, AnswersEveryQuestionOnTheSameWindow) {
  struct Case {
    const char* name;
    std::uint32_t enumerant;
    bool error;
    std::size_t minLength;
  };
  // The case names give each enumerant's meaning. The rejected enumerant still answers with
  // failure None, but with a nonzero GL error and no text. The later "vendor again" case checks
  // that this error does not carry over into the next call on the same window.
  const Case cases[] = {
      {"vendor", 7936, false, 1},
      {"version", 7938, false, 1},
      {"extensions", 7939, false, 200},
      {"renderer", 7937, false, 1},
      {"an enumerant the driver rejects", 0, true, 0},
      {"vendor again", 7936, false, 1},
  };
  ASSERT_NE(window_, nullptr);
  for (const Case& c : cases) {
    const platform::GlAnswer answer = gl_.GetString(reinterpret_cast<std::uintptr_t>(window_), c.enumerant);
    EXPECT_EQ(answer.failure, GlFailure::None) << c.name;
    EXPECT_EQ(answer.error != 0, c.error) << c.name << ": error " << answer.error;
    if (c.error) {
      // answer.text is optional, so an absent value is the only acceptable result with an error.
      EXPECT_FALSE(answer.text) << c.name;
    } else {
      ASSERT_TRUE(answer.text) << c.name;
      EXPECT_GE(answer.text->size(), c.minLength) << c.name;
    }
    // GetString must release its context before returning, so no later call finds a stale current
    // context.
    EXPECT_EQ(wglGetCurrentContext(), nullptr) << c.name << ": the context must not stay current";
  }
}

TEST_F(WglOpenGLTest, ANonWindowHasNoDeviceContext) {
  ASSERT_NE(window_, nullptr);
  const HWND gone = window_;
  DestroyWindow(window_);
  // Clearing the handle stops TearDown from destroying the window a second time.
  window_ = nullptr;
  struct Case {
    const char* name;
    std::uintptr_t window;
  };
  // A null handle and a destroyed handle must both fail at obtaining the device context, before
  // any GL call is made.
  const Case cases[] = {{"no window", 0}, {"a destroyed window", reinterpret_cast<std::uintptr_t>(gone)}};
  for (const Case& c : cases) {
    const platform::GlAnswer answer = gl_.GetString(c.window, 7936);
    EXPECT_EQ(answer.failure, GlFailure::DeviceContext) << c.name;
    EXPECT_FALSE(answer.text) << c.name;
  }
}

TEST(Win32OpenCL, TheSystemRuntimeAnswersOnceLoaded) {
  backend::Win32OpenCL opencl;
  const bool loaded = opencl.Load();
  // A second Load must give the same answer as the first, whether or not it binds anything again.
  EXPECT_EQ(opencl.Load(), loaded);
  // Called with zero entries and a null array, GetPlatformIDs only reports how many platforms
  // exist.
  std::uint32_t count = 0;
  const std::int32_t status = opencl.GetPlatformIDs(0, nullptr, &count);
  if (!loaded) {
    EXPECT_EQ(status, kPlatformNotFound);
    return;
  }
  // A runtime without installed platforms may return kPlatformNotFound; a status of zero then
  // demands at least one platform.
  EXPECT_TRUE(status == 0 || status == kPlatformNotFound) << status;
  if (status == 0) {
    EXPECT_GT(count, 0u);
  }
}

TEST(Win32OpenCL, ALibraryThatCannotBeBoundAnswersWithAnError) {
  struct Case {
    const char* name;
    std::wstring library;
  };
  // The second library exists on every Windows system but exports none of the OpenCL functions, so
  // it checks partial binding as well as a missing file.
  const Case cases[] = {
      {"missing", L"veloinspect-no-such-runtime.dll"},
      {"loads but lacks the functions", L"kernel32.dll"},
  };
  for (const Case& c : cases) {
    backend::Win32OpenCL opencl(c.library);
    EXPECT_FALSE(opencl.Load()) << c.name;
    platform::ClId id = nullptr;
    // 7 is a sentinel: none of the calls may write the count when nothing is bound.
    std::uint32_t count = 7;
    std::size_t size = 0;
    EXPECT_EQ(opencl.GetPlatformIDs(1, &id, &count), kPlatformNotFound) << c.name;
    // The selectors and flags passed here do not matter, because each call must fail before
    // reaching any runtime.
    EXPECT_EQ(opencl.GetPlatformInfo(id, 0x0902, 0, nullptr, &size), kPlatformNotFound) << c.name;
    EXPECT_EQ(opencl.GetDeviceIDs(id, 0xFFFFFFFF, 1, &id, &count), kPlatformNotFound) << c.name;
    EXPECT_EQ(opencl.GetDeviceInfo(id, 0x102B, 0, nullptr, &size), kPlatformNotFound) << c.name;
    EXPECT_EQ(count, 7u) << c.name << ": nothing may be written";
    // LoadedVersion is optional and must stay empty after a failed Load.
    EXPECT_FALSE(opencl.LoadedVersion()) << c.name << ": no runtime, no version";
  }
}

// A copy of the program gets the very arguments it was started with, as the
// system splits its command line again.
TEST(QuoteCommandLine, TheSystemSplitsItBackIntoTheSameArguments) {
  // The cases cover a path with spaces, an empty argument, inner quotes, backslashes before a
  // closing quote, a UNC share ending in a backslash, a tab and non-ASCII characters.
  // CommandLineToArgvW reads the first word by quotes alone, so each first entry is a path without
  // quotes or escapes.
  const std::vector<std::vector<std::wstring>> cases = {
      {L"C:\\Program Files\\VeloInspect\\VeloInspect.exe", L"--driver-probe", L"opengl", L"7936"},
      {L"prog", L"", L"two words", L"a\"quote", L"ends in a backslash\\", L"\\\\server\\share\\"},
      {L"prog", L"tab\there", L"\\\"", L"\u0418\u0432\u0430\u043d"},
  };
  for (const std::vector<std::wstring>& arguments : cases) {
    const std::wstring line = backend::QuoteCommandLine(arguments);
    int count = 0;
    wchar_t** words = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(words, nullptr);
    const std::vector<std::wstring> back(words, words + count);
    // CommandLineToArgvW returns a single LocalAlloc block, freed here after its strings were
    // copied into the vector.
    LocalFree(words);
    // The narrowed line is for the failure message only; the non-ASCII characters in it print
    // garbled.
    EXPECT_EQ(back, arguments) << std::string(line.begin(), line.end());
  }
}

}  // namespace
