#include "platform/linux/xml_reader_linux.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "base/utf.h"
#include "platform/linux/file_descriptor.h"
#include "platform/linux/shared_library.h"

namespace platform::linux_backend {

namespace {

// The calls made into libxml2, which is opened when the first reader is
// made rather than linked (see shared_library.h): the copies of the program
// that ask the drivers never read XML.
struct XmlCalls {
  decltype(&::xmlInitParser) initParser = nullptr;
  decltype(&::xmlReaderForIO) readerForIo = nullptr;
  decltype(&::xmlFreeTextReader) freeTextReader = nullptr;
  decltype(&::xmlTextReaderSetStructuredErrorHandler) setStructuredErrorHandler = nullptr;
  decltype(&::xmlTextReaderRead) read = nullptr;
  decltype(&::xmlTextReaderNodeType) nodeType = nullptr;
  decltype(&::xmlTextReaderConstLocalName) constLocalName = nullptr;
  decltype(&::xmlTextReaderConstPrefix) constPrefix = nullptr;
  decltype(&::xmlTextReaderConstValue) constValue = nullptr;
  decltype(&::xmlTextReaderMoveToFirstAttribute) moveToFirstAttribute = nullptr;
  decltype(&::xmlTextReaderMoveToNextAttribute) moveToNextAttribute = nullptr;
  decltype(&::xmlTextReaderIsDefault) isDefault = nullptr;
  decltype(&::xmlTextReaderGetParserLineNumber) getParserLineNumber = nullptr;
  decltype(&::xmlTextReaderGetParserColumnNumber) getParserColumnNumber = nullptr;
};

std::optional<XmlCalls> OpenLibXml() {
  static const SharedLibrary xml("libxml2.so.2");
  XmlCalls c;
  const bool bound = xml.Bind("xmlInitParser", c.initParser) && xml.Bind("xmlReaderForIO", c.readerForIo) &&
                     xml.Bind("xmlFreeTextReader", c.freeTextReader) &&
                     xml.Bind("xmlTextReaderSetStructuredErrorHandler", c.setStructuredErrorHandler) &&
                     xml.Bind("xmlTextReaderRead", c.read) && xml.Bind("xmlTextReaderNodeType", c.nodeType) &&
                     xml.Bind("xmlTextReaderConstLocalName", c.constLocalName) &&
                     xml.Bind("xmlTextReaderConstPrefix", c.constPrefix) &&
                     xml.Bind("xmlTextReaderConstValue", c.constValue) &&
                     xml.Bind("xmlTextReaderMoveToFirstAttribute", c.moveToFirstAttribute) &&
                     xml.Bind("xmlTextReaderMoveToNextAttribute", c.moveToNextAttribute) &&
                     xml.Bind("xmlTextReaderIsDefault", c.isDefault) &&
                     xml.Bind("xmlTextReaderGetParserLineNumber", c.getParserLineNumber) &&
                     xml.Bind("xmlTextReaderGetParserColumnNumber", c.getParserColumnNumber);
  if (!bound) return std::nullopt;
  c.initParser();
  return c;
}

// The calls, or null where libxml2 is not installed; once one reader has
// been made they are there.
const XmlCalls* Xml() {
  static const std::optional<XmlCalls> calls = OpenLibXml();
  return calls ? &*calls : nullptr;
}

// A configuration file is a few kilobytes; anything near this size is not
// one, and reading it would only cost memory.
constexpr off_t kMaxDocumentBytes = 64 * 1024 * 1024;

class FileStream final : public XmlStream {
 public:
  explicit FileStream(std::string bytes) : bytes_(std::move(bytes)) {}

  // Hands out the document one byte per call. libxml2's reader parses what
  // it is given eagerly, and at a fault it drops every node of the piece it
  // was parsing; fed byte by byte it has delivered every node before the
  // fault, as a pull reader should.
  static int ReadCallback(void* context, char* buffer, int length) {
    auto* self = static_cast<FileStream*>(context);
    if (length <= 0 || self->position_ >= self->bytes_.size()) return 0;
    buffer[0] = self->bytes_[self->position_++];
    return 1;
  }

  void Rewind() { position_ = 0; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

int CloseNothing(void*) { return 0; }

// Faults end the walk through Read's result and are never printed; the first
// one's place is kept for the caller.
void KeepFirstError(void* place, const xmlError* error) {
  auto* position = static_cast<XmlPosition*>(place);
  if (!error || position->line != 0 || error->level < XML_ERR_ERROR) return;
  position->line = error->line > 0 ? static_cast<unsigned>(error->line) : 0;
  position->column = error->int2 > 0 ? static_cast<unsigned>(error->int2) : 0;
}

struct TextReaderDeleter {
  void operator()(xmlTextReaderPtr reader) const { Xml()->freeTextReader(reader); }
};

std::wstring FromXml(const xmlChar* text) {
  return text ? text::FromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

class LibXmlReader final : public XmlReader {
 public:
  HResult ProhibitDtd() override {
    prohibitDtd_ = true;
    return kOk;
  }

  HResult SetInput(XmlStream& stream) override {
    auto* file = dynamic_cast<FileStream*>(&stream);
    if (!file) return kInvalidArgument;
    file->Rewind();
    // No network, and no external subset or entity is ever loaded.
    reader_.reset(Xml()->readerForIo(&FileStream::ReadCallback, &CloseNothing, file, "config.xml", nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR));
    if (!reader_) return kOutOfMemory;
    fault_ = XmlPosition{};
    Xml()->setStructuredErrorHandler(reader_.get(), reinterpret_cast<xmlStructuredErrorFunc>(&KeepFirstError),
                                     &fault_);
    failure_ = kOk;
    return kOk;
  }

  HResult Read(XmlNodeType& type) override {
    type = XmlNodeType::None;
    if (!reader_) return kFail;
    if (failure_ != kOk) return failure_;
    const int status = Xml()->read(reader_.get());
    if (status == 0) return kFalse;
    if (status < 0) return failure_ = kXmlMalformed;
    type = MapNodeType(Xml()->nodeType(reader_.get()));
    if (type == XmlNodeType::DocumentType && prohibitDtd_) {
      type = XmlNodeType::None;
      return failure_ = kXmlDtdProhibited;
    }
    return kOk;
  }

  HResult GetLocalName(std::wstring& name) override {
    if (!reader_) return kFail;
    const xmlChar* text = Xml()->constLocalName(reader_.get());
    if (!text) return kFail;
    name = FromXml(text);
    return kOk;
  }

  HResult GetPrefix(std::wstring& prefix) override {
    if (!reader_) return kFail;
    prefix = FromXml(Xml()->constPrefix(reader_.get()));
    return kOk;
  }

  HResult GetValue(std::wstring& value) override {
    if (!reader_) return kFail;
    value = FromXml(Xml()->constValue(reader_.get()));
    return kOk;
  }

  HResult MoveToFirstAttribute() override { return Move(Xml()->moveToFirstAttribute); }
  HResult MoveToNextAttribute() override { return Move(Xml()->moveToNextAttribute); }

  bool IsDefault() override { return reader_ && Xml()->isDefault(reader_.get()) == 1; }

  XmlPosition Position() override {
    if (failure_ != kOk && fault_.line != 0) return fault_;
    if (!reader_) return XmlPosition{};
    const int line = Xml()->getParserLineNumber(reader_.get());
    const int column = Xml()->getParserColumnNumber(reader_.get());
    return XmlPosition{line > 0 ? static_cast<unsigned>(line) : 0u, column > 0 ? static_cast<unsigned>(column) : 0u};
  }

 private:
  HResult Move(int (*move)(xmlTextReaderPtr)) {
    if (!reader_) return kFail;
    const int status = move(reader_.get());
    if (status == 1) return kOk;
    return status == 0 ? kFalse : kFail;
  }

  static XmlNodeType MapNodeType(int type) {
    switch (type) {
      case XML_READER_TYPE_ELEMENT: return XmlNodeType::Element;
      case XML_READER_TYPE_ATTRIBUTE: return XmlNodeType::Attribute;
      case XML_READER_TYPE_TEXT: return XmlNodeType::Text;
      case XML_READER_TYPE_CDATA: return XmlNodeType::CData;
      case XML_READER_TYPE_PROCESSING_INSTRUCTION: return XmlNodeType::ProcessingInstruction;
      case XML_READER_TYPE_COMMENT: return XmlNodeType::Comment;
      case XML_READER_TYPE_DOCUMENT_TYPE: return XmlNodeType::DocumentType;
      case XML_READER_TYPE_WHITESPACE:
      case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: return XmlNodeType::Whitespace;
      case XML_READER_TYPE_END_ELEMENT: return XmlNodeType::EndElement;
      case XML_READER_TYPE_XML_DECLARATION: return XmlNodeType::XmlDeclaration;
      default: return XmlNodeType::None;
    }
  }

  std::unique_ptr<xmlTextReader, TextReaderDeleter> reader_;
  bool prohibitDtd_ = false;
  HResult failure_ = kOk;
  XmlPosition fault_;
};

HResult FailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EINVAL: return kFileNotFound;  // what is not a regular file is not there
    case EACCES:
    case EPERM: return kAccessDenied;
    default: return kFail;
  }
}

}  // namespace

HResult LibXmlFactory::OpenReadStream(const std::wstring& path, std::unique_ptr<XmlStream>& stream) {
  stream.reset();
  const FileDescriptor guard = OpenRegularFile(text::ToUtf8(path));
  const int fd = guard.get();
  if (fd < 0) return FailureFromErrno(errno);

  struct stat info {};
  if (::fstat(fd, &info) != 0) return FailureFromErrno(errno);
  if (info.st_size > kMaxDocumentBytes) return kOutOfMemory;

  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return FailureFromErrno(errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > static_cast<std::size_t>(kMaxDocumentBytes)) return kOutOfMemory;
  }
  stream = std::make_unique<FileStream>(std::move(bytes));
  return kOk;
}

HResult LibXmlFactory::CreateReader(std::unique_ptr<XmlReader>& reader) {
  // Without libxml2 no reader can be made, as Windows says when its XML
  // reader cannot be created.
  if (Xml() == nullptr) return kFail;
  reader = std::make_unique<LibXmlReader>();
  return kOk;
}

}  // namespace platform::linux_backend
