/*
 * Tests Linux platform pieces: UTF-8 and UTF-16 conversion, the XML reader from opening a file
 * through walking its nodes, the process facade and the time-bounded call. ReaderRun prepares a
 * reader in a fixed order: open the stream, create the reader, optionally prohibit DTDs, then set
 * the input. Walk then reads until Read stops returning kOk and keeps that final result for Last.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "fakes/temp_dir.h"
#include "base/utf.h"
#include "platform/linux/bounded_call.h"
#include "platform/linux/process_linux.h"
#include "platform/linux/xml_reader_linux.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using text::FromUtf8;
using text::ToUtf8;

TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
  };
  const Case cases[] = {
      {"ascii", "config.xml", L"config.xml"},
      {"two to four bytes", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", L"\u00FC\u20AC\U0001F600"},
      {"empty", "", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::FromUtf8(c.utf8), c.wide) << c.name;
    EXPECT_EQ(text::ToUtf8(c.wide), c.utf8) << c.name;
  }
  // Each invalid byte gives its own U+FFFD: the cut E2 82 gives two, overlong C0 AF two, the
  // encoded surrogate three, the sequence past U+10FFFF four.
  const Case malformed[] = {
      {"lone continuation", "a\x80z", L"a\uFFFDz"},
      {"truncated sequence at the end", "a\xE2\x82", L"a\uFFFD\uFFFD"},
      {"overlong encoding", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : malformed) EXPECT_EQ(text::FromUtf8(c.utf8), c.wide) << c.name;
}

// Writes a document and walks it with the real reader, one line per node.
class ReaderRun {
 public:
  // ProhibitDtd must come before SetInput to take effect for the whole document; dir_ is declared
  // before stream_ and reader_, so the directory is removed only after both are destroyed.
  explicit ReaderRun(const std::string& document, bool prohibitDtd = true) {
    std::ofstream(dir_.Path() / "doc.xml", std::ios::binary) << document;
    linux_backend::LibXmlFactory factory;
    EXPECT_EQ(factory.OpenReadStream(text::FromUtf8((dir_.Path() / "doc.xml").string()), stream_), kOk);
    EXPECT_EQ(factory.CreateReader(reader_), kOk);
    if (prohibitDtd) {
      EXPECT_EQ(reader_->ProhibitDtd(), kOk);
    }
    EXPECT_EQ(reader_->SetInput(*stream_), kOk);
  }

  // One token per node, attributes walked until a move stops returning kOk, whitespace shown by
  // length only; the loop stops at the first non-kOk result, kept in last_, which is kFalse at a
  // clean end.
  std::wstring Walk() {
    std::wstring out;
    XmlNodeType type;
    while ((last_ = reader_->Read(type)) == kOk) {
      std::wstring name;
      std::wstring value;
      std::wstring prefix;
      switch (type) {
        case XmlNodeType::Element:
          reader_->GetPrefix(prefix);
          reader_->GetLocalName(name);
          out += L"<" + (prefix.empty() ? L"" : prefix + L":") + name;
          for (HResult hr = reader_->MoveToFirstAttribute(); hr == kOk; hr = reader_->MoveToNextAttribute()) {
            reader_->GetLocalName(name);
            reader_->GetValue(value);
            out += L" " + name + L"=" + value + (reader_->IsDefault() ? L"(default)" : L"");
          }
          out += L">";
          break;
        case XmlNodeType::EndElement:
          reader_->GetLocalName(name);
          out += L"</" + name + L">";
          break;
        case XmlNodeType::Text: reader_->GetValue(value); out += L"T(" + value + L")"; break;
        case XmlNodeType::CData: reader_->GetValue(value); out += L"C(" + value + L")"; break;
        case XmlNodeType::Comment: reader_->GetValue(value); out += L"!(" + value + L")"; break;
        case XmlNodeType::Whitespace: reader_->GetValue(value); out += L"W(" + std::to_wstring(value.size()) + L")"; break;
        case XmlNodeType::ProcessingInstruction:
          reader_->GetLocalName(name);
          reader_->GetValue(value);
          out += L"?(" + name + L" " + value + L")";
          break;
        case XmlNodeType::DocumentType: out += L"DOCTYPE"; break;
        default: out += L"other"; break;
      }
    }
    return out;
  }
  HResult Last() const { return last_; }

 private:
  fakes::TempDir dir_{"veloinspect-xml"};
  std::unique_ptr<XmlStream> stream_;
  std::unique_ptr<XmlReader> reader_;
  HResult last_ = kOk;
};

TEST(Utf16, CharactersBeyondTheFirstPlaneBecomeSurrogatePairsAndComeBack) {
  const std::wstring text = L"a\u00e9\u4e2d\U0001F600z";
  const std::u16string units = text::ToUtf16(text);
  EXPECT_EQ(units, (std::u16string{u'a', u'\u00e9', u'\u4e2d', char16_t(0xD83D), char16_t(0xDE00), u'z'}));
  EXPECT_EQ(text::FromUtf16(units), text);
}

// Entities resolve in attributes and text, "\n  " counts 3 units, <e/> yields only a start token,
// xmlns:x shows as attribute x, and the prefix appears on the start tag but not the end tag.
TEST(LibXmlReader, ReportsEveryNodeKindTheWalkNeeds) {
  ReaderRun run(
      "<?xml version=\"1.0\"?>\n<r a=\"1\" b=\"&lt;2&gt;\">\n  <e/>text &amp; more<![CDATA[<raw>]]><!-- c -->"
      "<?pi data?><x:n xmlns:x=\"urn:x\"></x:n></r>");
  EXPECT_EQ(run.Walk(),
            L"<r a=1 b=<2>>W(3)<e>T(text & more)C(<raw>)!( c )?(pi data)<x:n x=urn:x></n></r>");
  EXPECT_EQ(run.Last(), kFalse);
}

// Prohibited, the DOCTYPE fails the first Read before any node; allowed, the walk opens with the
// DOCTYPE node and then <r>.
TEST(LibXmlReader, RefusesDocumentTypeDeclarationsWhenAsked) {
  const std::string document = "<!DOCTYPE r [<!ENTITY big \"aaaaaaaaaa\">]><r>&big;</r>";
  ReaderRun prohibited(document);
  EXPECT_EQ(prohibited.Walk(), L"");
  EXPECT_EQ(prohibited.Last(), kXmlDtdProhibited);

  ReaderRun allowed(document, false);
  EXPECT_EQ(allowed.Walk().rfind(L"DOCTYPE<r>", 0), 0u);
}

TEST(LibXmlReader, DeliversEveryNodeBeforeAFault) {
  // Every node before the mismatched </r> is delivered before the error.
  ReaderRun run("<r><a k=\"v\"></a><b></r>");
  EXPECT_EQ(run.Walk(), L"<r><a k=v></a><b>");
  EXPECT_EQ(run.Last(), kXmlMalformed);
  // The fault is final: reading on gives the same answer.
  EXPECT_EQ(run.Walk(), L"");
  EXPECT_EQ(run.Last(), kXmlMalformed);
}

// A named pipe would make the open wait for a writer for good, and a device
// would be read without end: what is not a regular file is not there.
TEST(LibXmlReader, OpensOnlyExistingRegularFiles) {
  const fakes::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.Path() / "pipe.xml").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.Path() / "device.xml");
  const fs::path cases[] = {"/nonexistent/dir/config.xml", dir.Path(), dir.Path() / "pipe.xml",
                            dir.Path() / "device.xml"};
  linux_backend::LibXmlFactory factory;
  for (const fs::path& path : cases) {
    std::unique_ptr<XmlStream> stream;
    // Each refused path reports kFileNotFound and leaves the stream null.
    EXPECT_EQ(factory.OpenReadStream(text::FromUtf8(path.string()), stream), kFileNotFound) << path;
    EXPECT_EQ(stream, nullptr) << path;
  }
}

TEST(LinuxProcess, ExecutablePathIsThisTestProgram) {
  linux_backend::LinuxProcess process;
  const std::wstring path = process.ExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], L'/');
  // Compared with the resolved /proc/self/exe, so the path must be absolute and canonical.
  EXPECT_EQ(fs::path(text::ToUtf8(path)), fs::canonical("/proc/self/exe"));
  EXPECT_EQ(process.PathSeparator(), L'/');
  EXPECT_EQ(process.InitializeApartment(), kOk);
}

}  // namespace

// A call that never returns costs its bound and no more; one that returns
// gives its result, failure included.
TEST(CallWithin, GivesTheResultOrNothingOnceTheBoundHasPassed) {
  using platform::linux_backend::CallWithin;
  // The outer optional is empty only when the bound passes; an empty result from the callee
  // arrives as a value.
  EXPECT_EQ(CallWithin<std::optional<int>>(std::chrono::seconds(5), [] { return std::optional<int>(7); }),
            std::optional<std::optional<int>>(7));
  EXPECT_EQ(CallWithin<std::optional<int>>(std::chrono::seconds(5), [] { return std::optional<int>(); }),
            std::optional<std::optional<int>>(std::optional<int>()));

  // A 200 ms bound on a 30 s sleep must return empty well inside 10 s, so the caller does not wait
  // for the call to finish.
  const auto start = std::chrono::steady_clock::now();
  const std::optional<int> stuck = CallWithin<int>(std::chrono::milliseconds(200), [] {
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return 1;
  });
  EXPECT_FALSE(stuck);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}
