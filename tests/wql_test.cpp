/*
 * Checks the WQL engine against fixed, in-memory instance sources. Each fixture builds a WqlEngine
 * over the kClasses schema with sources for two of its three classes, runs SELECT statements
 * through Query with one property name, and compares the values or the failure that come back.
 * Selected wraps the common disk query and reduces the answer to drive letters, or to nullopt on
 * failure, so most tests are tables of a condition and the letters it should select. Later tests
 * cover system properties, refused statements, the nesting cap, how often a source is read across
 * consecutive queries, and the LIKE compiler and matcher on their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/wmi/wmi_class.h"
#include "platform/linux/wmi/wql.h"
#include "platform/linux/wmi/wql_engine.h"
#include "fakes/wmi_value_printer.h"

namespace {

using platform::WmiAnswer;
using platform::WmiFailure;
using platform::WmiValue;
using namespace platform::linux_backend::wmi;

// Serves a fixed list of instances. Instances returns the member by value, so each call hands out
// a fresh copy and a class read twice sees the same data.
class FakeSource final : public InstanceSource {
 public:
  explicit FakeSource(std::vector<Instance> instances) : instances_(std::move(instances)) {}
  std::vector<Instance> Instances() const override { return instances_; }

 private:
  std::vector<Instance> instances_;
};

// Schema of the disk class. The fields after name and type are positional. DeviceID sets the
// fourth to true, and the later __RELPATH test shows DeviceID naming the instance. Flags sets the
// third to true, and a later test reads it back as NULL, like an array.
constexpr PropertySpec kDiskProperties[] = {
    {L"DeviceID", CimType::String, false, true}, {L"Size", CimType::UInt64},
    {L"DriveType", CimType::UInt32},             {L"Compressed", CimType::Boolean},
    {L"InstallDate", CimType::DateTime},         {L"VolumeName", CimType::String},
    {L"ProviderName", CimType::String},          {L"Description", CimType::String},
    {L"Flags", CimType::UInt16, true}};
// The processor class declares two properties, which is the number __PROPERTY_COUNT is later
// expected to report.
constexpr PropertySpec kProcessorProperties[] = {{L"Name", CimType::String}, {L"NumberOfCores", CimType::UInt32}};
constexpr PropertySpec kAdapterProperties[] = {{L"Name", CimType::String}};
// Test_Adapter has no source: no such device on this machine.
constexpr ClassSpec kClasses[] = {{L"Test_Processor", L"", true, kProcessorProperties},
                                  {L"Test_LogicalDisk", L"CIM_LogicalDisk", false, kDiskProperties},
                                  {L"Test_Adapter", L"", false, kAdapterProperties}};

// Four volumes: C: and D: fixed (DriveType 3), E: removable, F: a CD. D:
// holds the largest unsigned 64-bit size, E: the size "9", which sorts above
// "100" as text but below it as a number. NULLs come both as a property an
// instance leaves out and as an explicit NULL value.
std::unique_ptr<InstanceSource> Disks() {
  // Instances are keyed by property name, so a NULL can come two ways: the key is left out, or
  // WmiValue::Null is stored under it. InstallDate shows both: an explicit NULL on D: and absent
  // on E: and F:. D:'s size is given as text because it lies beyond the range of a signed 64-bit
  // literal. C: and E: give theirs as numbers, yet the value test shows all three come back as
  // strings.
  std::vector<Instance> instances = {
      {{L"DeviceID", MakeValue(CimType::String, L"C:")},
       {L"Size", MakeValue(CimType::UInt64, 500107862016)},
       {L"DriveType", MakeValue(CimType::UInt32, 3)},
       {L"Compressed", MakeValue(CimType::Boolean, 0)},
       {L"InstallDate", MakeValue(CimType::DateTime, L"20230115093000.000000+060")},
       {L"VolumeName", MakeValue(CimType::String, L"System")},
       {L"Description", MakeValue(CimType::String, L"Local Fixed Disk")}},
      {{L"DeviceID", MakeValue(CimType::String, L"D:")},
       {L"Size", MakeValue(CimType::UInt64, L"18446744073709551615")},
       {L"DriveType", MakeValue(CimType::UInt32, 3)},
       {L"Compressed", MakeValue(CimType::Boolean, 1)},
       {L"InstallDate", WmiValue::Null()}},
      {{L"DeviceID", MakeValue(CimType::String, L"E:")},
       {L"Size", MakeValue(CimType::UInt64, 9)},
       {L"DriveType", MakeValue(CimType::UInt32, 2)},
       {L"Compressed", MakeValue(CimType::Boolean, 0)},
       {L"VolumeName", MakeValue(CimType::String, L"backup_1")},
       {L"ProviderName", MakeValue(CimType::String, LR"(\\server\share)")},
       {L"Description", MakeValue(CimType::String, LR"(Bob's "spare")")}},
      {{L"DeviceID", MakeValue(CimType::String, L"F:")},
       {L"DriveType", MakeValue(CimType::UInt32, 5)},
       {L"Flags", MakeValue(CimType::UInt16, 1)},
       {L"VolumeName", MakeValue(CimType::String, L"")}}};
  // The instance list moves into the source, which the fixture then hands to the engine inside
  // InstanceSources.
  return std::make_unique<FakeSource>(std::move(instances));
}

// A single processor instance. Its class is declared with the third spec field true, and the
// __RELPATH test shows its path as the class name with =@.
std::unique_ptr<InstanceSource> Processors() {
  return std::make_unique<FakeSource>(std::vector<Instance>{{{L"Name", MakeValue(CimType::String, L"Test CPU")},
                                                             {L"NumberOfCores", MakeValue(CimType::UInt32, 8)}}});
}

// gtest builds a new fixture for every test, so each test starts with a fresh engine and fresh
// sources, and no reading carries over between tests.
class WqlEngineTest : public ::testing::Test {
 protected:
  WqlEngineTest() : engine_(kClasses, Sources()) {}

  // Test_Adapter gets no entry. A query on it therefore exercises a schema class without a source,
  // which answers with no instances instead of a failure.
  static InstanceSources Sources() {
    InstanceSources sources;
    sources.emplace(L"Test_Processor", Processors());
    sources.emplace(L"Test_LogicalDisk", Disks());
    return sources;
  }

  // The drive letters of the volumes the condition selects, in order.
  std::optional<std::vector<std::wstring>> Selected(const std::wstring& condition) {
    // Asks for DeviceID, so the answer holds one drive letter per instance that passes the
    // condition, in the order the source lists them.
    const WmiAnswer answer = engine_.Query(L"SELECT * FROM Test_LogicalDisk WHERE " + condition, L"DeviceID");
    // Any failure becomes nullopt. This keeps a refused condition apart from one that simply
    // selects nothing, which gives an empty vector.
    if (answer.failure != WmiFailure::None) return std::nullopt;
    std::vector<std::wstring> ids;
    // Reads text directly. DeviceID is a string on every disk, so text is always the drive letter.
    for (const WmiValue& value : answer.values) ids.push_back(value.text);
    return ids;
  }

  // Constructed once per fixture. Successive Query calls go through this one object, so any
  // reading the engine keeps between calls is shared by them, as the snapshot test shows.
  WqlEngine engine_;
};

using Ids = std::vector<std::wstring>;

// Expected letters follow from the Disks data: DriveType is 3 on C: and D:, 2 on E: and 5 on F:. A
// number against the uint64 Size compares numerically, so E:'s 9 fails Size > 100. Against the
// string '100' the comparison is textual, and '9' sorts after '1', so E: is kept.
TEST_F(WqlEngineTest, ComparisonsSelectTheMatchingInstancesInClassOrder) {
  struct Case {
    const char* name;
    std::wstring condition;
    Ids want;
  };
  // A string that is not a number selects nothing instead of failing; the NULL test shows that
  // such a comparison is unknown, not false. Text comparisons fold case. F:'s empty VolumeName is
  // a real value that equals '' and is not NULL.
  const Case cases[] = {
      {"equal", L"DriveType = 3", {L"C:", L"D:"}},
      {"not equal <>", L"DriveType <> 3", {L"E:", L"F:"}},
      {"not equal !=", L"DriveType != 3", {L"E:", L"F:"}},
      {"less", L"DriveType < 3", {L"E:"}},
      {"greater", L"DriveType > 3", {L"F:"}},
      {"less or equal", L"DriveType <= 3", {L"C:", L"D:", L"E:"}},
      {"greater or equal", L"DriveType >= 3", {L"C:", L"D:", L"F:"}},
      {"literal on the left is mirrored", L"3 > DriveType", {L"E:"}},
      {"literal on the left, less or equal", L"3 <= DriveType", {L"C:", L"D:", L"F:"}},
      {"hexadecimal literal", L"DriveType = 0X5", {L"F:"}},
      {"negative literal", L"DriveType > -1", {L"C:", L"D:", L"E:", L"F:"}},
      {"explicit plus sign", L"DriveType=+2", {L"E:"}},
      {"no blanks around the operator", L"DriveType<>3", {L"E:", L"F:"}},
      {"string literal read as a number", L"DriveType = '3'", {L"C:", L"D:"}},
      {"string literal that is no number", L"DriveType = 'three'", {}},
      {"64-bit text compares as a number", L"Size > 100", {L"C:", L"D:"}},
      {"64-bit text against text compares as text", L"Size > '100'", {L"C:", L"D:", L"E:"}},
      {"largest unsigned 64-bit value", L"Size = 18446744073709551615", {L"D:"}},
      {"largest value in hexadecimal", L"Size >= 0xFFFFFFFFFFFFFFFF", {L"D:"}},
      {"64-bit text against a negative number", L"Size > -5", {L"C:", L"D:", L"E:"}},
      {"text without regard to case", L"VolumeName = 'SYSTEM'", {L"C:"}},
      {"text ordering without regard to case", L"VolumeName >= 'BACKUP_1'", {L"C:", L"E:"}},
      {"empty text is a value", L"VolumeName = ''", {L"F:"}},
      {"datetime compares as text", L"InstallDate > '2023'", {L"C:"}},
      {"boolean against TRUE", L"Compressed = TRUE", {L"D:"}},
      {"boolean against false", L"Compressed = false", {L"C:", L"E:"}},
      {"boolean against a number", L"Compressed = 1", {L"D:"}},
      {"boolean against a word", L"Compressed = 'True'", {L"D:"}},
      {"double-quoted string", L"VolumeName = \"backup_1\"", {L"E:"}},
      {"escaped backslashes", LR"(ProviderName = '\\\\server\\share')", {L"E:"}},
      {"escaped quotes in single quotes", LR"(Description = 'Bob\'s "spare"')", {L"E:"}},
      {"escaped quotes in double quotes", LR"(Description = "Bob's \"spare\"")", {L"E:"}},
      {"blanks of every kind between tokens", L"\tDriveType\r\n=\n2 ", {L"E:"}},
  };
  // The case name goes into the failure message to identify the row. EXPECT does not stop the
  // loop, so the remaining rows still run.
  for (const Case& c : cases) {
    EXPECT_EQ(Selected(c.condition), std::optional<Ids>(c.want)) << c.name;
  }
}

// A comparison with a NULL is unknown, and NOT of unknown stays unknown, so
// neither a comparison nor its negation selects an instance with a NULL.
TEST_F(WqlEngineTest, NullsFollowThreeValuedLogic) {
  struct Case {
    const char* name;
    std::wstring condition;
    Ids want;
  };
  // Worked row: in NOT (VolumeName = 'x' AND DriveType = 5), C: and D: give unknown AND false,
  // which is false, so NOT makes it true and D: is selected despite its NULL VolumeName. With
  // DriveType = 3 instead, D: gives unknown AND true, which stays unknown, so D: drops out.
  const Case cases[] = {
      {"absent property IS NULL", L"VolumeName IS NULL", {L"D:"}},
      {"explicit and absent NULLs", L"InstallDate IS NULL", {L"D:", L"E:", L"F:"}},
      {"IS NOT NULL", L"InstallDate is not null", {L"C:"}},
      {"NOT IS NULL", L"NOT VolumeName IS NULL", {L"C:", L"E:", L"F:"}},
      {"comparison with a NULL literal", L"VolumeName = NULL", {}},
      {"NULL literal on the left", L"NULL <> VolumeName", {}},
      {"not equal skips NULL", L"VolumeName <> 'x'", {L"C:", L"E:", L"F:"}},
      {"negated comparison skips NULL", L"NOT (VolumeName = 'System')", {L"E:", L"F:"}},
      {"unknown OR true", L"VolumeName = 'x' OR DriveType = 3", {L"C:", L"D:"}},
      {"unknown AND false is false, so NOT selects", L"NOT (VolumeName = 'x' AND DriveType = 5)",
       {L"C:", L"D:", L"E:", L"F:"}},
      {"unknown AND true stays unknown", L"NOT (VolumeName = 'x' AND DriveType = 3)", {L"C:", L"E:", L"F:"}},
      {"NOT NOT keeps unknown", L"NOT NOT VolumeName <> 'x'", {L"C:", L"E:", L"F:"}},
      {"incomparable types are unknown too", L"NOT (DriveType = 'three')", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Selected(c.condition), std::optional<Ids>(c.want)) << c.name;
  }
}

// The first two rows differ only in grouping. Without parentheses, AND binds first: E: (DriveType
// 2) passes on the left of OR by itself, and D: passes as fixed and compressed. With parentheses,
// E: must also be compressed, and it drops out.
TEST_F(WqlEngineTest, NotBindsTighterThanAndAndAndTighterThanOr) {
  struct Case {
    const char* name;
    std::wstring condition;
    Ids want;
  };
  // The last row mixes the case of keywords, property names and TRUE. C: is the only fixed disk
  // that is not compressed.
  const Case cases[] = {
      {"AND before OR", L"DriveType = 2 OR DriveType = 3 AND Compressed = TRUE", {L"D:", L"E:"}},
      {"parentheses first", L"(DriveType = 2 OR DriveType = 3) AND Compressed = TRUE", {L"D:"}},
      {"NOT before AND", L"NOT DriveType = 3 AND DriveType = 2", {L"E:"}},
      {"NOT of a parenthesised AND", L"NOT (DriveType = 3 AND Compressed = TRUE)", {L"C:", L"E:", L"F:"}},
      {"NOT NOT", L"NOT NOT DriveType = 5", {L"F:"}},
      {"long OR chain", L"DriveType = 1 OR DriveType = 2 OR DriveType = 4 OR DriveType = 5", {L"E:", L"F:"}},
      {"keywords in any case", L"drivetype = 3 aNd NoT compressed = True", {L"C:"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Selected(c.condition), std::optional<Ids>(c.want)) << c.name;
  }
}

// Rules checked here: % matches any run, including an empty one; _ matches exactly one character;
// brackets give a set, a range or a negated set, with case folded; the pattern must cover the
// whole text. D:'s NULL VolumeName never matches, under LIKE or NOT LIKE.
TEST_F(WqlEngineTest, LikeMatchesPatternsWithoutRegardToCase) {
  struct Case {
    const char* name;
    std::wstring condition;
    Ids want;
  };
  // Integer properties match through their decimal text, so '[23]' keeps C:, D: and E:. A boolean
  // is not text and matches nothing, not even '%'. For '%o%a%d%', only C:'s 'Local Fixed Disk' has
  // o, a and d in that order; E:'s description has no d.
  const Case cases[] = {
      {"percent at the end", L"VolumeName LIKE 'sys%'", {L"C:"}},
      {"percent matches the empty text", L"VolumeName LIKE '%'", {L"C:", L"E:", L"F:"}},
      {"underscore is one character", L"VolumeName LIKE '_YSTEM'", {L"C:"}},
      {"underscore is exactly one", L"VolumeName LIKE '_'", {}},
      {"bracketed underscore is literal", L"VolumeName LIKE '%[_]%'", {L"E:"}},
      {"set", L"VolumeName LIKE 'sy[abst]tem'", {L"C:"}},
      {"range in lower case matches upper case", L"VolumeName LIKE '[r-t]%'", {L"C:"}},
      {"range in upper case matches lower case", L"VolumeName LIKE '[A-C]%'", {L"E:"}},
      {"negated set", L"VolumeName LIKE '[^s]%'", {L"E:"}},
      {"whole text must match", L"VolumeName LIKE 'sys'", {}},
      {"several percents", L"Description LIKE '%o%a%d%'", {L"C:"}},
      {"integer property as decimal text", L"DriveType LIKE '[23]'", {L"C:", L"D:", L"E:"}},
      {"64-bit text", L"Size LIKE '1844%'", {L"D:"}},
      {"NOT LIKE leaves out NULL", L"NOT VolumeName LIKE 's%'", {L"E:", L"F:"}},
      {"boolean is not text", L"Compressed LIKE '%'", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Selected(c.condition), std::optional<Ids>(c.want)) << c.name;
  }
}

// Shows the type each CIM type comes back as: UInt64 and DateTime as strings, UInt32 as integers,
// Boolean as booleans. Both an absent value and an explicit NULL give WmiValue::Null. The
// requested name matches without regard to case. A property outside the SELECT list or outside the
// class yields an empty list, not a failure.
TEST_F(WqlEngineTest, ValuesKeepTheirTypeAndTheRequestedPropertyMustBeSelected) {
  struct Case {
    const char* name;
    std::wstring statement;
    std::wstring property;
    std::vector<WmiValue> want;
  };
  const std::wstring all = L"SELECT * FROM Test_LogicalDisk";
  const Case cases[] = {
      {"uint64 as text, NULL where absent",
       all,
       L"Size",
       {WmiValue::String(L"500107862016"), WmiValue::String(L"18446744073709551615"), WmiValue::String(L"9"),
        WmiValue::Null()}},
      {"uint32 as integer, property in any case",
       all,
       L"drivetype",
       {WmiValue::Integer(3), WmiValue::Integer(3), WmiValue::Integer(2), WmiValue::Integer(5)}},
      {"boolean",
       all,
       L"COMPRESSED",
       {WmiValue::Boolean(false), WmiValue::Boolean(true), WmiValue::Boolean(false), WmiValue::Null()}},
      {"datetime as text, explicit NULL",
       all,
       L"InstallDate",
       {WmiValue::String(L"20230115093000.000000+060"), WmiValue::Null(), WmiValue::Null(), WmiValue::Null()}},
      {"empty text kept",
       all,
       L"VolumeName",
       {WmiValue::String(L"System"), WmiValue::Null(), WmiValue::String(L"backup_1"), WmiValue::String(L"")}},
      {"selected list, case of class and keywords",
       L"select size, DriveType from TEST_LOGICALDISK where drivetype = 3",
       L"DriveType",
       {WmiValue::Integer(3), WmiValue::Integer(3)}},
      {"WHERE may test a property that is not selected",
       L"SELECT Size FROM Test_LogicalDisk WHERE VolumeName = 'System'",
       L"Size",
       {WmiValue::String(L"500107862016")}},
      {"property not selected gives nothing", L"SELECT Size, DriveType FROM Test_LogicalDisk", L"DeviceID", {}},
      {"property the class lacks gives nothing", all, L"NumberOfCores", {}},
      {"no instance satisfies the condition", all + L" WHERE DriveType = 4", L"DeviceID", {}},
      {"the other class", L"SELECT NumberOfCores FROM test_processor", L"NumberOfCores", {WmiValue::Integer(8)}},
  };
  // Each row must succeed, and its values must equal the expected list in full and in instance
  // order.
  for (const Case& c : cases) {
    const WmiAnswer answer = engine_.Query(c.statement, c.property);
    EXPECT_EQ(answer.failure, WmiFailure::None) << c.name;
    EXPECT_EQ(answer.values, c.want) << c.name;
  }
}

// System properties are answered from the schema. __CLASS returns the schema's spelling, even
// though the WHERE clause compares it as 'test_logicaldisk'. __RELPATH and __PATH name the
// instance by DeviceID, and a singleton gets Class=@. __DYNASTY gives CIM_ManagedSystemElement for
// a class whose listed superclass is CIM_LogicalDisk, so the dynasty is not simply the superclass
// named in kClasses.
TEST_F(WqlEngineTest, EveryClassOfTheSchemaIsAnsweredAndEveryInstanceHasTheSystemProperties) {
  struct Case {
    const char* name;
    std::wstring statement;
    std::wstring property;
    std::vector<WmiValue> want;
  };
  const std::wstring disks = L"SELECT * FROM Test_LogicalDisk";
  // __PROPERTY_COUNT gives the number of properties the class declares: two for the processor.
  // Flags, an array property, and __DERIVATION both come back as NULL.
  const Case cases[] = {
      {"a class with no source has no instances", L"SELECT * FROM Test_Adapter WHERE Name LIKE '%x%'", L"Name", {}},
      {"the class, as the schema spells it", disks + L" WHERE DriveType = 2", L"__class",
       {WmiValue::String(L"Test_LogicalDisk")}},
      {"the path names the instance by its key, quotes and backslashes escaped", disks + L" WHERE DriveType = 2",
       L"__RELPATH", {WmiValue::String(L"Test_LogicalDisk.DeviceID=\"E:\"")}},
      {"... on this computer, in root\\cimv2", disks + L" WHERE DriveType = 2", L"__PATH",
       {WmiValue::String(L"\\\\.\\root\\cimv2:Test_LogicalDisk.DeviceID=\"E:\"")}},
      {"a singleton's path names the class alone", L"SELECT __RELPATH FROM Test_Processor", L"__RELPATH",
       {WmiValue::String(L"Test_Processor=@")}},
      {"the superclass and the root of the chain", disks + L" WHERE DeviceID = 'C:'", L"__DYNASTY",
       {WmiValue::String(L"CIM_ManagedSystemElement")}},
      {"... a class that derives from none", L"SELECT * FROM Test_Processor", L"__SUPERCLASS", {WmiValue::Null()}},
      {"an instance, and how many properties its class has", L"SELECT * FROM Test_Processor", L"__PROPERTY_COUNT",
       {WmiValue::Integer(2)}},
      {"system properties can be tested", disks + L" WHERE __CLASS = 'test_logicaldisk' AND DriveType = 5",
       L"DeviceID", {WmiValue::String(L"F:")}},
      {"an array is NULL, as the Windows build reads it", disks + L" WHERE DriveType = 5", L"Flags",
       {WmiValue::Null()}},
      {"... __DERIVATION too", disks + L" WHERE DriveType = 5", L"__DERIVATION", {WmiValue::Null()}},
  };
  for (const Case& c : cases) {
    const WmiAnswer answer = engine_.Query(c.statement, c.property);
    EXPECT_EQ(answer.failure, WmiFailure::None) << c.name;
    EXPECT_EQ(answer.values, c.want) << c.name;
  }
}

// Every statement here must fail with WmiFailure::Query: unknown classes or properties in any
// position, malformed literals, stray tokens and unbalanced parentheses. A class without a source
// still answers, but a class missing from kClasses is refused, as the last row shows in contrast
// to the earlier Test_Adapter test.
TEST_F(WqlEngineTest, RefusesWhatTheServiceRefuses) {
  struct Case {
    const char* name;
    std::wstring statement;
  };
  const std::wstring from = L"SELECT * FROM Test_LogicalDisk WHERE ";
  // Inside a quoted string only a backslash escapes. A lone backslash before s is refused, and a
  // doubled quote is not an escape. Numbers must be whole and fit in unsigned 64 bits
  // (18446744073709551616 is one past the largest). A number cannot run straight into a keyword,
  // and a sign or 0x needs digits after it.
  const Case cases[] = {
      {"empty", L""},
      {"blanks only", L"  \t "},
      {"SELECT alone", L"SELECT"},
      {"missing FROM", L"SELECT * Test_LogicalDisk"},
      {"missing class", L"SELECT * FROM"},
      {"unknown class", L"SELECT * FROM Win32_Nothing"},
      {"class named by a keyword", L"SELECT * FROM Null"},
      {"unknown selected property", L"SELECT Size, Bogus FROM Test_LogicalDisk"},
      {"property of the other class", L"SELECT NumberOfCores FROM Test_LogicalDisk"},
      {"star and a list", L"SELECT *, Size FROM Test_LogicalDisk"},
      {"dangling comma", L"SELECT Size, FROM Test_LogicalDisk"},
      {"trailing garbage", L"SELECT * FROM Test_LogicalDisk x"},
      {"two classes", L"SELECT * FROM Test_LogicalDisk, Test_Processor"},
      {"WHERE without condition", from},
      {"unknown property in WHERE", from + L"Bogus = 1"},
      {"unterminated string", from + L"VolumeName = 'System"},
      {"unterminated after an escape", from + L"VolumeName = 'System\\"},
      {"single backslash", from + LR"(ProviderName = '\\server\share')"},
      {"doubled quote is no escape", from + L"VolumeName = 'it''s'"},
      {"missing operator", from + L"DriveType 3"},
      {"double equals", from + L"DriveType == 3"},
      {"IS with a value", from + L"DriveType IS 3"},
      {"IS NOT with a string", from + L"VolumeName IS NOT 'x'"},
      {"two properties", from + L"DriveType = Size"},
      {"two literals", from + L"1 = 1"},
      {"literal after a literal", from + L"DriveType = 3 3"},
      {"number run into a keyword", from + L"DriveType = 3AND Compressed = TRUE"},
      {"real literal", from + L"DriveType = 3.5"},
      {"number beyond 64 bits", from + L"Size = 18446744073709551616"},
      {"bare hexadecimal prefix", from + L"Size = 0x"},
      {"sign without digits", from + L"DriveType = -"},
      {"unclosed parenthesis", from + L"(DriveType = 3"},
      {"unopened parenthesis", from + L"DriveType = 3)"},
      {"empty parentheses", from + L"()"},
      {"NOT alone", from + L"NOT"},
      {"AND without right side", from + L"DriveType = 3 AND"},
      {"LIKE with a number", from + L"VolumeName LIKE 5"},
      {"LIKE with an unclosed set", from + L"VolumeName LIKE 'a[bc'"},
      {"literal LIKE property", from + L"'a%' LIKE VolumeName"},
      {"character outside the grammar", from + L"DriveType = 3 # comment"},
      {"unknown property in LIKE", from + L"Bogus LIKE 'a'"},
      {"unknown property in IS NULL", from + L"Bogus IS NULL"},
      {"unknown system property", L"SELECT __Bogus FROM Test_LogicalDisk"},
      {"unknown class even with no source", L"SELECT * FROM Test_Nothing"},
  };
  // Both checks run on every row: a refusal must also carry no partial values.
  for (const Case& c : cases) {
    const WmiAnswer answer = engine_.Query(c.statement, L"DeviceID");
    EXPECT_EQ(answer.failure, WmiFailure::Query) << c.name;
    EXPECT_TRUE(answer.values.empty()) << c.name;
  }
}

// Concatenates piece the given number of times. Zero or a negative count gives an empty string.
std::wstring Repeat(const std::wstring& piece, int times) {
  std::wstring out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Parentheses and NOTs count toward a single nesting cap, while a chain of ANDs is flat and does
// not count at all. The 200000-parenthesis row must come back as a refusal, like any other
// condition past the cap.
TEST_F(WqlEngineTest, NestingIsCappedAndLongChainsAreNot) {
  struct Case {
    const char* name;
    std::wstring condition;
    bool accepted;
  };
  const Case cases[] = {
      {"parentheses at the cap", Repeat(L"(", kWqlMaxNesting) + L"DriveType = 3" + Repeat(L")", kWqlMaxNesting),
       true},
      {"parentheses past the cap",
       Repeat(L"(", kWqlMaxNesting + 1) + L"DriveType = 3" + Repeat(L")", kWqlMaxNesting + 1), false},
      {"NOTs at the cap", Repeat(L"NOT ", kWqlMaxNesting) + L"DriveType = 3", true},
      {"NOTs past the cap", Repeat(L"NOT ", kWqlMaxNesting + 1) + L"DriveType = 3", false},
      {"NOTs and parentheses together past the cap",
       Repeat(L"NOT (", kWqlMaxNesting / 2) + L"(DriveType <> 3)" + Repeat(L")", kWqlMaxNesting / 2), false},
      {"far past the cap", Repeat(L"(", 200000) + L"DriveType = 3" + Repeat(L")", 200000), false},
      {"long AND chain", L"DriveType = 3" + Repeat(L" AND DriveType = 3", 100000), true},
  };
  // Accepted rows must select C: and D:. Since the NOTs-at-cap row expects that result,
  // kWqlMaxNesting NOTs cancel out. kWqlMaxNesting / 2 pairs of NOT ( plus the inner parenthesis
  // then come to one level past the cap, which is why the mixed row is refused.
  for (const Case& c : cases) {
    const std::optional<Ids> got = Selected(c.condition);
    if (c.accepted) {
      EXPECT_EQ(got, std::optional<Ids>(Ids{L"C:", L"D:"})) << c.name;
    } else {
      EXPECT_EQ(got, std::nullopt) << c.name;
    }
  }
}

// The questions about one statement's properties that follow one another,
// as config.xml asks an item's, read the class once, and its costly
// properties once for the instances the condition keeps; another
// statement, or a question needing what the first reading left out (the
// system properties), reads it again.
TEST(WqlEngineSnapshot, AStatementsPropertiesAskedInTurnReadTheClassOnce) {
  // Counts how the engine reads the source: whole reads through Instances, cheap reads through
  // CheapInstances, and per-instance costly fills through AddCostlyProperties.
  struct Reads {
    int whole = 0;
    int cheap = 0;
    int costly = 0;
  };
  // Splits each instance into cheap properties (DeviceID and DriveType) and a costly Size of 100.
  // A whole read and a cheap read followed by costly fills give the same values.
  class CountingSource final : public InstanceSource {
   public:
    // Holds a reference. reads is declared before engine, so it outlives the engine that owns this
    // source.
    explicit CountingSource(Reads& reads) : reads_(reads) {}
    std::vector<Instance> Instances() const override {
      ++reads_.whole;
      std::vector<Instance> instances = Cheap();
      // A whole read gives Size to every instance, E: included, whereas the cheap path fetches it
      // only for instances the condition keeps.
      for (Instance& instance : instances) instance[L"Size"] = MakeValue(CimType::UInt64, 100);
      return instances;
    }
    // Naming Size as costly lets the engine read the cheap view, filter on DriveType, and only
    // then add Size to the instances it kept.
    std::vector<std::wstring> CostlyProperties() const override { return {L"Size"}; }
    std::vector<Instance> CheapInstances() const override {
      ++reads_.cheap;
      return Cheap();
    }
    void AddCostlyProperties(Instance& instance) const override {
      ++reads_.costly;
      instance[L"Size"] = MakeValue(CimType::UInt64, 100);
    }

   private:
    static std::vector<Instance> Cheap() {
      return {{{L"DeviceID", MakeValue(CimType::String, L"C:")}, {L"DriveType", MakeValue(CimType::UInt32, 3)}},
              {{L"DeviceID", MakeValue(CimType::String, L"E:")}, {L"DriveType", MakeValue(CimType::UInt32, 2)}},
              {{L"DeviceID", MakeValue(CimType::String, L"F:")}, {L"DriveType", MakeValue(CimType::UInt32, 3)}}};
    }
    Reads& reads_;
  };
  Reads reads;
  InstanceSources sources;
  sources.emplace(L"Test_LogicalDisk", std::make_unique<CountingSource>(reads));
  // The sources move into the engine; only Test_LogicalDisk gets one.
  WqlEngine engine(kClasses, std::move(sources));
  const std::wstring fixed = L"SELECT * FROM Test_LogicalDisk WHERE DriveType = 3";
  // Renders NULL as the word NULL, so a missing VolumeName can be compared as text.
  const auto texts = [](const WmiAnswer& answer) {
    std::vector<std::wstring> out;
    for (const WmiValue& value : answer.values) out.push_back(value.type == WmiValue::Type::Null ? L"NULL" : value.text);
    return out;
  };

  // Five questions on the same statement in turn. The first reads the cheap view, the first Size
  // question fills Size for the two fixed disks C: and F:, and the rest reuse that reading.
  // VolumeName, which this source never supplies, is NULL for both disks.
  EXPECT_EQ(texts(engine.Query(fixed, L"DeviceID")), (std::vector<std::wstring>{L"C:", L"F:"}));
  EXPECT_EQ(engine.Query(fixed, L"DriveType").values.size(), 2u);
  EXPECT_EQ(engine.Query(fixed, L"Size").values, (std::vector<WmiValue>(2, MakeValue(CimType::UInt64, 100))));
  EXPECT_EQ(engine.Query(fixed, L"Size").values.size(), 2u);
  EXPECT_EQ(texts(engine.Query(fixed, L"VolumeName")), (std::vector<std::wstring>{L"NULL", L"NULL"}));
  // One cheap read and two costly fills, one per kept instance. E: is filtered out before its Size
  // is fetched, and Instances is never called.
  EXPECT_EQ(reads.cheap, 1);
  EXPECT_EQ(reads.costly, 2) << "the kept instances' sizes, once";
  EXPECT_EQ(reads.whole, 0);

  // A system property cannot come from the cheap reading, so this question makes the engine read
  // the class whole.
  EXPECT_EQ(texts(engine.Query(fixed, L"__RELPATH")),
            (std::vector<std::wstring>{L"Test_LogicalDisk.DeviceID=\"C:\"", L"Test_LogicalDisk.DeviceID=\"F:\""}));
  EXPECT_EQ(reads.whole, 1) << "the system properties need the class read whole";
  // The next DeviceID question is served from that whole reading, so whole plus cheap stays at 2
  // (1 + 1).
  EXPECT_EQ(engine.Query(fixed, L"DeviceID").values.size(), 2u);
  EXPECT_EQ(reads.whole + reads.cheap, 2) << "and that reading serves the rest";

  // A different statement in between breaks the run. The unfiltered query reads anew, and
  // returning to the fixed statement reads again, which takes the cheap count from 1 to 3.
  EXPECT_EQ(engine.Query(L"SELECT * FROM Test_LogicalDisk", L"DeviceID").values.size(), 3u);
  EXPECT_EQ(engine.Query(fixed, L"DeviceID").values.size(), 2u);
  EXPECT_EQ(reads.cheap, 3) << "another statement between them: each read anew";
}

TEST(MatchesLike, TakesTimeInProportionToTheTwoLengthsOnly) {
  // A pattern that makes a backtracking matcher try every way of placing
  // its runs: with eight '%' over 20000 characters that would never end.
  const std::wstring text(20000, L'a');
  const std::optional<LikePattern> failing = CompileLike(L"%a%a%a%a%a%a%a%a%b");
  const std::optional<LikePattern> matching = CompileLike(L"%a%a%a%a%a%a%a%a%");
  // ASSERT ends the test if either pattern fails to compile, before the optionals are
  // dereferenced. The text is 20000 copies of 'a': the first pattern needs a final b and must
  // fail, while the second must succeed.
  ASSERT_TRUE(failing && matching);
  EXPECT_FALSE(MatchesLike(*failing, text));
  EXPECT_TRUE(MatchesLike(*matching, text));
}

// A ] right after [ or [^ is a member, not the close, and a - at either end of a set is a member,
// not a range. [X-c] matches x only once case is folded, since x itself lies outside X to c. A
// reversed range is empty. Non-ASCII letters are compared unfolded, so É does not match é.
TEST(CompileLike, SetsTakeBracketAndDashAsMembersWhereTheyCannotCloseOrSpan) {
  struct Case {
    const char* name;
    std::wstring pattern;
    std::wstring text;
    bool want;
  };
  const Case cases[] = {
      {"bracket first in a set", L"[]]", L"]", true},
      {"bracket first in a negated set", L"[^]]", L"]", false},
      {"dash last", L"[a-]", L"-", true},
      {"dash first", L"[-a]", L"-", true},
      {"range excludes outside", L"[b-d]", L"e", false},
      {"range across the case boundary", L"[X-c]", L"x", true},
      {"reversed range holds nothing", L"[d-b]", L"c", false},
      {"percent inside a set is literal", L"[%]", L"x", false},
      {"non-ASCII kept as is", L"\u00e9%", L"\u00e9t\u00e9", true},
      {"non-ASCII case is not folded", L"\u00c9%", L"\u00e9t\u00e9", false},
  };
  for (const Case& c : cases) {
    const std::optional<LikePattern> pattern = CompileLike(c.pattern);
    // Every pattern here must compile; ASSERT ends the test at the first one that does not.
    ASSERT_TRUE(pattern) << c.name;
    EXPECT_EQ(MatchesLike(*pattern, c.text), c.want) << c.name;
  }
}

}  // namespace
