/*
 * Tests ReadConfig, which walks config.xml beside the executable and fills the four declared lists
 * of a CSysInfo (hardware, OS, product and add-in module records with their Item entries) without
 * collecting any results. Most tests write a real file into a temporary directory and read it with
 * the host platform's XML reader through ConfigDirectory. The failure tests instead feed a
 * scripted reader node by node through ScriptedXmlFactory, to reach errors the real reader rarely
 * gives. Describe turns the lists into one text, so each case states its whole outcome in one
 * string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fakes/fake_platform.h"
#include "fakes/temp_dir.h"
#include "model/config_reader.h"

namespace {

namespace fs = std::filesystem;
using fakes::ScriptedNode;
using platform::XmlNodeType;

// Entries read display=value joined by "; ", so an empty side still shows, e.g. "=key" for an item
// with only a Value.
std::wstring DescribeEntries(const InfoEntryList& entries) {
  std::wstring out = L"[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) out += L"; ";
    out += entries[i].display + L"=" + entries[i].value;
  }
  return out + L"]";
}

// The declared lists in one line each: kind, name, query and entries.
std::wstring Describe(const CSysInfo& info) {
  std::wstring out;
  // H, O, P and M mark the list; product and module lines carry no braces, since only hardware and
  // OS records are printed with a query.
  for (const auto& r : info.hardwareItems) out += L"H " + r->name + L" {" + r->query + L"} " + DescribeEntries(r->entries) + L"\n";
  for (const auto& r : info.osItems) out += L"O " + r->name + L" {" + r->query + L"} " + DescribeEntries(r->entries) + L"\n";
  for (const auto& r : info.productItems) out += L"P " + r->name + L" " + DescribeEntries(r->entries) + L"\n";
  for (const auto& r : info.addInItems) out += L"M " + r->name + L" " + DescribeEntries(r->entries) + L"\n";
  return out;
}

// A directory that stands for the executable's; config.xml is written in it
// and read with the machine's own XML reader.
class ConfigDirectory {
 public:
  // The executable path points into the temporary directory, so ConfigFilePath resolves to
  // config.xml there; the separator is the host's so the join matches its paths.
  ConfigDirectory() : host_(platform::CreateHostPlatform()) {
    process.executablePath = (dir_.Path() / "VeloInspect").wstring();
    process.separator = static_cast<wchar_t>(fs::path::preferred_separator);
  }

  void Write(const std::string& bytes) const {
    // Binary mode writes the bytes as given, so the UTF-16 case with its byte-order mark reaches
    // the reader unchanged.
    std::ofstream(ConfigPath(), std::ios::binary) << bytes;
  }
  fs::path ConfigPath() const { return dir_.Path() / "config.xml"; }

  // With fault left null, the read is done without asking for the place of a fault.
  bool Read(CSysInfo& info, std::optional<ConfigFault>* fault = nullptr) {
    return ReadConfig(host_->Get().xml, process, console, info, fault);
  }

  fakes::FakeProcess process;
  fakes::RecordingConsole console;

 private:
  fakes::TempDir dir_;
  std::unique_ptr<platform::HostPlatform> host_;
};

struct DocumentCase {
  const char* name;
  std::string document;
  std::wstring want;
  // Most documents print nothing to the console.
  std::wstring printed = L"";
};

TEST(ReadConfig, DocumentsGiveTheDeclaredRecords) {
  // Each case gets a fresh directory and checks three things: the declared records, the console
  // output, and that results stay empty.
  const DocumentCase cases[] = {
      {"statement is the first attribute whatever its name, items in file order",
       R"(<r><CPU Whatever="SELECT * FROM Win32_Processor" Second="no"><Item Display="Name" Value="Name"/>)"
       R"(<Item Value="Cores" Display="Number of cores"/></CPU></r>)",
       L"H CPU {SELECT * FROM Win32_Processor} [Name=Name; Number of cores=Cores]\n"},
      {"element without attribute has an empty query", "<r><MONITOR></MONITOR><ADMINCHECK></ADMINCHECK></r>",
       L"H MONITOR {} []\nO ADMINCHECK {} []\n"},
      {"module text is kept exactly, white space included",
       "<r><MODULE>\n    chooks\\a.dll\n  </MODULE><MODULE>b.dll</MODULE></r>",
       L"M MODULE [\n    chooks\\a.dll\n  =]\nM MODULE [b.dll=]\n"},
      {"an empty-element hardware tag stays pending and takes the OS element's items",
       R"(<r><VIDEO q="v"/><OS q="o"><Item Display="d" Value="v"/></OS><VIDEO q="w"></VIDEO></r>)",
       L"H VIDEO {w} []\nO OS {o} []\n"},
      {"names are case-sensitive", R"(<r><cpu q="x"><Item Display="d" Value="v"/></cpu><Os></Os></r>)", L""},
      {"a root element alone declares nothing", "<VeloInspect/>", L""},
      {"product elements keep only their name",
       R"(<r><VERSION a="1"><Item Display="d" Value="v"/>text</VERSION><FT></FT></r>)", L"P VERSION []\nP FT []\n"},
      {"the same element twice gives two records",
       R"(<r><CPU q="a"><Item Display="1" Value="x"/></CPU><CPU q="b"><Item Display="2" Value="y"/></CPU></r>)",
       L"H CPU {a} [1=x]\nH CPU {b} [2=y]\n"},
      {"items: no attribute adds nothing, foreign attributes add an empty entry, a missing one stays empty",
       R"(<r><OS q="s"><Item/><Item Other="1"/><Item Display="only"/><Item Value="key"/></OS></r>)",
       L"O OS {s} [=; only=; =key]\n"},
      {"an item with no pending record is ignored", R"(<r><Item Display="d" Value="v"/><OS></OS></r>)", L"O OS {} []\n"},
      {"nested elements of a group: the inner one is appended, the outer end tag appends nothing",
       R"(<r><DISK q="outer"><Item Display="a" Value="1"/><DISK q="inner"><Item Display="b" Value="2"/></DISK>)"
       R"(<Item Display="c" Value="3"/></DISK></r>)",
       L"H DISK {inner} [b=2]\n"},
      {"text after a module's end tag goes nowhere", "<r><MODULE>a.dll</MODULE>stray<MODULE>b.dll</MODULE></r>",
       L"M MODULE [a.dll=]\nM MODULE [b.dll=]\n"},
      {"unknown elements and attributes are ignored, listed ones count wherever they stand",
       R"(<r><Unknown x="1"><Deep><ADMINCHECK y="SELECT 1"></ADMINCHECK></Deep></Unknown></r>)",
       L"O ADMINCHECK {SELECT 1} []\n"},
      {"a namespace prefix is not considered", R"(<r xmlns:v="urn:v"><v:FT></v:FT></r>)", L"P FT []\n"},
      {"records completed before a fault stay",
       R"(<r><CPU q="a"><Item Display="d" Value="v"/></CPU><OS q="b"><Item Display="e" Value="w"/></r>)",
       L"H CPU {a} [d=v]\n"},
      {"a truncated document keeps what was complete", R"(<r><FT></FT><CONFIG></CONF)", L"P FT []\n"},
      {"a document type declaration ends the walk", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><FT></FT></r>", L""},
      {"an empty file declares nothing", "", L""},
      {"comments, CDATA and processing instructions are printed, not stored",
       "<r><!--note--><MODULE><![CDATA[x.dll]]></MODULE><?velo go?></r>", L"M MODULE []\n",
       L"Comment: note\nCDATA: x.dll\nProcessing Instruction name:velo value:go\n"},
      {"non-ASCII text arrives as wide text",
       "<r><OS q=\"s\"><Item Display=\"Betriebssystem \xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\" Value=\"Name\"/></OS></r>",
       L"O OS {s} [Betriebssystem \u00FC\u20AC\U0001F600=Name]\n"},
      {"UTF-16 with a byte-order mark",
       std::string("\xFF\xFE<\0r\0>\0<\0F\0T\0>\0<\0/\0F\0T\0>\0<\0/\0r\0>\0", 26), L"P FT []\n"},
  };
  for (const DocumentCase& c : cases) {
    ConfigDirectory dir;
    dir.Write(c.document);
    CSysInfo info;
    // Every document here, even a truncated, faulty or empty one, reads with true: a parse fault
    // only ends the walk.
    EXPECT_TRUE(dir.Read(info)) << c.name;
    EXPECT_EQ(Describe(info), c.want) << c.name;
    EXPECT_EQ(dir.console.printed, c.printed) << c.name;
    EXPECT_TRUE(info.results.empty()) << c.name;
  }
}

// The report command names the place of the fault that cut the walk short;
// a document read to its end has none.
TEST(ReadConfig, TheFaultThatEndsTheWalkIsKeptWithItsLine) {
  struct Case {
    const char* name;
    std::string document;
    bool fault;
    unsigned wantLine;  // 0: a place the reader need not know
  };
  const Case cases[] = {
      {"a whole document", "<r>\n<FT></FT>\n</r>\n", false, 0},
      {"cut short on line 3", "<r>\n<FT></FT>\n<CONFIG></CONF", true, 3},
      {"a mismatched end tag on line 2", "<r>\n<FT></CONFIG>\n</r>", true, 2},
      {"a document type declaration", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><FT></FT></r>", true, 1},
      // XmlLite knows no place in a file without a character.
      {"an empty file", "", true, 0},
  };
  for (const Case& c : cases) {
    ConfigDirectory dir;
    dir.Write(c.document);
    CSysInfo info;
    std::optional<ConfigFault> fault;
    EXPECT_TRUE(dir.Read(info, &fault)) << c.name;
    if (!c.fault) {
      EXPECT_FALSE(fault) << c.name;
      continue;
    }
    ASSERT_TRUE(fault) << c.name;
    // A failure result is negative, as failing HRESULT codes are.
    EXPECT_LT(fault->result, 0) << c.name;
    if (c.wantLine == 0) continue;
    EXPECT_EQ(fault->position.line, c.wantLine) << c.name;
    // A known line comes with a column above zero.
    EXPECT_GT(fault->position.column, 0u) << c.name;
  }
}

TEST(ReadConfig, VeryLongTextsAreReadWhole) {
  ConfigDirectory dir;
  // The module text and the query must come back at their full lengths of 200000 and 300000
  // characters.
  const std::string longName(200000, 'm');
  const std::string longQuery(300000, 'q');
  dir.Write("<r><MODULE>" + longName + "</MODULE><OS s=\"" + longQuery + "\"></OS></r>");
  CSysInfo info;
  ASSERT_TRUE(dir.Read(info));
  ASSERT_EQ(info.addInItems.size(), 1u);
  // A module's text is stored as the display of its single entry.
  EXPECT_EQ(info.addInItems[0]->entries.at(0).display.size(), longName.size());
  ASSERT_EQ(info.osItems.size(), 1u);
  EXPECT_EQ(info.osItems[0]->query.size(), longQuery.size());
}

TEST(ReadConfig, FileThatCannotBeOpenedFailsSilently) {
  ConfigDirectory missing;
  CSysInfo info;
  EXPECT_FALSE(missing.Read(info));
  EXPECT_EQ(missing.console.printed, L"");

  ConfigDirectory directory;
  // A directory where the file should be cannot be read as the file either, so it also gives
  // false.
  std::filesystem::create_directory(directory.ConfigPath());
  EXPECT_FALSE(directory.Read(info));

}

TEST(ReadConfig, TheDeliveredConfigurationDeclaresEveryItem) {
  ConfigDirectory dir;
  // VELOINSPECT_SOURCE_DIR expands to a string literal joined to the file name, so this reads the
  // config.xml of the source tree.
  std::ifstream delivered(VELOINSPECT_SOURCE_DIR "/config.xml", std::ios::binary);
  ASSERT_TRUE(delivered);
  dir.Write(std::string(std::istreambuf_iterator<char>(delivered), {}));
  CSysInfo info;
  ASSERT_TRUE(dir.Read(info));

  std::wstring hardware;
  // "+" marks a record with a query and "-" one without, so the text fixes both the order and
  // which records carry a statement.
  for (const auto& r : info.hardwareItems) hardware += r->name + (r->query.empty() ? L"- " : L"+ ");
  EXPECT_EQ(hardware, L"PC+ CPU+ CPU- MEMORY+ MEMORY- VIDEO+ VIDEOACCEL- OPENGL- OPENCL- MONITOR- DISK+ VOLUME+ ");
  std::wstring os;
  for (const auto& r : info.osItems) os += r->name + (r->query.empty() ? L"- " : L"+ ");
  EXPECT_EQ(os, L"OS+ SIXTYFOURBITCHECK+ VCREDIST- DOTNET- ADMINCHECK- ");
  std::wstring product;
  for (const auto& r : info.productItems) product += r->name + L" ";
  EXPECT_EQ(product, L"VERSION CONFIG CHOOKS FT ");
  EXPECT_EQ(info.addInItems.size(), 3u);

  bool listEntry = false;
  for (const auto& r : info.hardwareItems) {
    for (const InfoEntry& e : r->entries) {
      EXPECT_FALSE(e.display.empty()) << r->name;
      EXPECT_FALSE(e.value.empty()) << r->name;
      // listEntry stays false unless the OpenGL entry whose display mentions the list has value
      // 7939, which the check after the loop requires.
      if (r->name == L"OPENGL" && e.display.find(L"click here for list") != std::wstring::npos) listEntry = e.value == L"7939";
    }
    if (!r->query.empty()) {
      // rfind from position 0 can match only at the start, so this checks that the query begins
      // with the prefix.
      EXPECT_EQ(r->query.rfind(L"SELECT * FROM Win32_", 0), 0u) << r->query;
    }
  }
  EXPECT_TRUE(listEntry);
}

TEST(ConfigFilePath, IsBesideTheExecutable) {
  struct Case {
    const char* name;
    std::wstring exe;
    wchar_t separator;
    std::wstring want;
  };
  // The executable path up to its separator is joined to config.xml; with no separator that part
  // is empty, so the result is the separator followed by the name.
  const Case cases[] = {
      {"linux", L"/opt/velo/bin/VeloInspect", L'/', L"/opt/velo/bin/config.xml"},
      {"windows", L"C:\\Tools\\VeloInspect.exe", L'\\', L"C:\\Tools\\config.xml"},
      {"no separator leaves the directory empty", L"VeloInspect.exe", L'\\', L"\\config.xml"},
  };
  for (const Case& c : cases) {
    fakes::FakeProcess process;
    process.executablePath = c.exe;
    process.separator = c.separator;
    EXPECT_EQ(ConfigFilePath(process), c.want) << c.name;
  }
}

// Failures the real reader rarely gives, through a scripted one.
struct FailureCase {
  const char* name;
  std::vector<ScriptedNode> nodes;
  std::wstring printed;
  std::wstring want;
};

// Attributes are name/value pairs in the order the reader gives them.
ScriptedNode Element(std::wstring name, std::vector<std::pair<std::wstring, std::wstring>> attributes = {}) {
  ScriptedNode node;
  node.type = XmlNodeType::Element;
  node.name = std::move(name);
  node.attributes = std::move(attributes);
  return node;
}

ScriptedNode End(std::wstring name) {
  ScriptedNode node;
  node.type = XmlNodeType::EndElement;
  node.name = std::move(name);
  return node;
}

// The pointer to an HResult member chooses which read of the node fails (name, value, prefix or
// attribute); ReadConfig prints the code as 8000ffff.
ScriptedNode Failing(ScriptedNode node, platform::HResult ScriptedNode::*which) {
  node.*which = platform::MakeFailure(0x8000FFFFu);
  return node;
}

TEST(ReadConfig, NodeFailuresArePrintedAndEndTheReadWithFalse) {
  ScriptedNode text;
  text.type = XmlNodeType::Text;
  ScriptedNode pi;
  pi.type = XmlNodeType::ProcessingInstruction;
  ScriptedNode comment;
  comment.type = XmlNodeType::Comment;
  ScriptedNode space;
  space.type = XmlNodeType::Whitespace;

  const std::vector<ScriptedNode> complete = {Element(L"FT"), End(L"FT")};
  // Every failing node follows a complete FT element, so the expected P FT line shows that records
  // finished before the failure are kept.
  auto after = [&](ScriptedNode failing) {
    std::vector<ScriptedNode> nodes = complete;
    nodes.push_back(std::move(failing));
    return nodes;
  };
  const FailureCase cases[] = {
      {"element name", after(Failing(Element(L"CPU"), &ScriptedNode::nameResult)),
       L"Error getting local name, error is 8000ffff", L"P FT []\n"},
      {"text value", after(Failing(text, &ScriptedNode::valueResult)), L"Error getting value, error is 8000ffff", L"P FT []\n"},
      {"processing instruction name", after(Failing(pi, &ScriptedNode::nameResult)), L"Error getting name, error is 8000ffff",
       L"P FT []\n"},
      {"processing instruction value", after(Failing(pi, &ScriptedNode::valueResult)),
       L"Error getting value, error is 8000ffff", L"P FT []\n"},
      {"comment value", after(Failing(comment, &ScriptedNode::valueResult)), L"Error getting value, error is 8000ffff",
       L"P FT []\n"},
      {"white space value", after(Failing(space, &ScriptedNode::valueResult)), L"Error getting value, error is 8000ffff",
       L"P FT []\n"},
      {"end tag prefix", after(Failing(End(L"FT"), &ScriptedNode::prefixResult)),
       L"Error getting prefix, error is 8000ffff", L"P FT []\n"},
      {"end tag name", after(Failing(End(L"FT"), &ScriptedNode::nameResult)), L"Error getting local name, error is 8000ffff",
       L"P FT []\n"},
      {"statement attribute", after(Failing(Element(L"OS", {{L"q", L"s"}}), &ScriptedNode::attributeResult)),
       L"Error getting local name, error is 8000ffff", L"P FT []\n"},
      {"an item's own failure adds nothing and the walk goes on",
       {Element(L"OS"), Failing(Element(L"Item", {{L"Display", L"d"}}), &ScriptedNode::attributeResult), End(L"OS")}, L"",
       L"O OS {} []\n"},
  };
  for (const FailureCase& c : cases) {
    fakes::ScriptedXmlFactory factory;
    factory.makeReader = [&] { return std::make_unique<fakes::ScriptedXmlReader>(c.nodes); };
    fakes::FakeProcess process;
    fakes::RecordingConsole console;
    CSysInfo info;
    const bool ok = ReadConfig(factory, process, console, info);
    // In these cases true comes exactly when nothing was printed: a failing node prints its
    // message and ends the read with false, while an item's own failure is passed over.
    EXPECT_EQ(ok, c.printed.empty()) << c.name;
    EXPECT_EQ(console.printed, c.printed) << c.name;
    EXPECT_EQ(Describe(info), c.want) << c.name;
  }
}

TEST(ReadConfig, ReaderSetUpFailuresArePrinted) {
  struct Case {
    const char* name;
    platform::HResult create;
    platform::HResult prohibit;
    platform::HResult input;
    std::wstring printed;
  };
  // Each case fails one set-up step (creating the reader, prohibiting DTD processing, setting the
  // input), and the printed text carries its code in lowercase hex.
  const Case cases[] = {
      {"create", platform::kOutOfMemory, platform::kOk, platform::kOk, L"Error creating xml reader, error is 8007000e"},
      {"prohibit", platform::kOk, platform::kInvalidArgument, platform::kOk,
       L"Error setting XmlReaderProperty_DtdProcessing, error is 80070057"},
      {"input", platform::kOk, platform::kOk, platform::kFail, L"Error setting input for reader, error is 80004005"},
  };
  for (const Case& c : cases) {
    fakes::ScriptedXmlFactory factory;
    factory.createResult = c.create;
    factory.makeReader = [&] {
      auto reader = std::make_unique<fakes::ScriptedXmlReader>(std::vector<ScriptedNode>{Element(L"FT"), End(L"FT")});
      reader->prohibitResult = c.prohibit;
      reader->inputResult = c.input;
      return reader;
    };
    fakes::FakeProcess process;
    fakes::RecordingConsole console;
    CSysInfo info;
    EXPECT_FALSE(ReadConfig(factory, process, console, info)) << c.name;
    EXPECT_EQ(console.printed, c.printed) << c.name;
    // The walk never starts, so not even the scripted FT element is declared.
    EXPECT_TRUE(info.productItems.empty()) << c.name;
  }
}

TEST(ReadConfig, AFaultingReadEndsTheWalkWithTrue) {
  fakes::ScriptedXmlFactory factory;
  factory.makeReader = [] {
    auto reader = std::make_unique<fakes::ScriptedXmlReader>(std::vector<ScriptedNode>{Element(L"FT"), End(L"FT")});
    // After its nodes the reader reports a malformed document; ReadConfig treats that as a
    // document fault, keeping FT and returning true.
    reader->endResult = platform::kXmlMalformed;
    return reader;
  };
  fakes::FakeProcess process;
  fakes::RecordingConsole console;
  CSysInfo info;
  EXPECT_TRUE(ReadConfig(factory, process, console, info));
  EXPECT_EQ(Describe(info), L"P FT []\n");
  // The default FakeProcess gives this path, which shows the factory is asked to open config.xml
  // beside the executable.
  EXPECT_EQ(factory.openedPath, L"/opt/veloinspect/config.xml");
}

}  // namespace
