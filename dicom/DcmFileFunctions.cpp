#include "DcmFileFunctions.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcdicent.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmb.h>
#include <dcmtk/dcmdata/dcstack.h>

#include "ByteAccess.h"
#include "DcmSupport.h"
#include "EndProcess.h"
#include "HdrSource.h"
#include "HdrTypes.h"

namespace {

constexpr Uint32 MAX_READ_LENGTH = 4096;
constexpr int WRITE_ATTEMPTS = 5;
constexpr const char* PIXEL_DATA_NAME = "PixelData";
constexpr const char* DICOM_STRING_SOURCE = "the DICOM string";

[[noreturn]] void fatal(const char* prefix, const std::string& text) { endProcess(prefix + text); }

// Transfer syntax of a parsed file: that of its meta information, or for a
// bare data set the one detected for the data set.
E_TransferSyntax fileXfer(DcmFileFormat& file) {
  E_TransferSyntax xfer = EXS_Unknown;
  if (DcmMetaInfo* meta = file.getMetaInfo()) xfer = meta->getOriginalXfer();
  if (xfer == EXS_Unknown) {
    if (DcmDataset* data = file.getDataset()) xfer = data->getOriginalXfer();
  }
  return xfer;
}

// The byte-order code of the values in a transfer syntax: 0 for the big
// endian syntaxes, 1 for the little endian ones, UNSET for any other.
int xferOrder(E_TransferSyntax xfer) {
  if (xfer == EXS_BigEndianImplicit || xfer == EXS_BigEndianExplicit) return BIG_ENDIAN_ORDER;
  if (xfer == EXS_LittleEndianImplicit || xfer == EXS_LittleEndianExplicit) return LITTLE_ENDIAN_ORDER;
  return UNSET;
}

// Looks a tag up by its dictionary name under the dictionary's read lock.
bool findTagByName(const char* name, DcmTagKey& key) {
  const dcmsupport::DictReadLock lock;
  const DcmDictEntry* entry = lock.dict().findEntry(name);
  if (entry != nullptr) key = DcmTagKey(entry->getGroup(), entry->getElement());
  return entry != nullptr;
}

void unloadWarning(const OFCondition& status) {
  std::cerr << "dcmUnloadFile: Warning! Can't unload header: " << status.text() << std::endl;
}

// Writes `file` in its own transfer syntax, retrying a few times. On
// success `out` holds exactly the bytes written.
bool serialise(DcmFileFormat& file, std::string& out, OFCondition& status) {
  const E_TransferSyntax xfer = fileXfer(file);
  for (int attempt = 0; attempt < WRITE_ATTEMPTS; ++attempt) {
    file.transferInit();
    const Uint32 length = file.calcElementLength(xfer, EET_ExplicitLength);
    std::string buf(length, '\0');
    DcmOutputBufferStream stream(buf.data(), length);
    status = file.write(stream, xfer, EET_ExplicitLength, nullptr);
    file.transferEnd();
    if (status.good()) {
      buf.resize(static_cast<std::string::size_type>(stream.tell()));
      out = std::move(buf);
      return true;
    }
  }
  return false;
}

// A sink for the toolkit's writer: bytes gathered in a small buffer and
// written to a descriptor in large writes (a value longer than the buffer
// goes straight from where it lies), or, without a descriptor, counted and
// dropped. A failed write is remembered; later bytes are dropped.
class DescriptorConsumer : public DcmConsumer {
 public:
  explicit DescriptorConsumer(int fd) : fd_(fd) {
    if (fd_ >= 0) buf_.reserve(kBuffer);
  }
  OFBool good() const override { return !failed_; }
  OFCondition status() const override { return failed_ ? EC_InvalidStream : EC_Normal; }
  OFBool isFlushed() const override { return buf_.empty(); }
  offile_off_t avail() const override { return kAvail; }
  offile_off_t write(const void* data, offile_off_t n) override {
    if (n <= 0 || fd_ < 0 || failed_) return n;
    const char* bytes = static_cast<const char*>(data);
    const auto len = static_cast<std::size_t>(n);
    if (buf_.size() + len <= kBuffer) {
      buf_.insert(buf_.end(), bytes, bytes + len);
    } else {
      flush();
      if (len < kBuffer)
        buf_.insert(buf_.end(), bytes, bytes + len);
      else
        writeAll(bytes, len);
    }
    return n;
  }
  void flush() override {
    if (!buf_.empty()) writeAll(buf_.data(), buf_.size());
    buf_.clear();
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kBuffer = 16 * 1024;
  static constexpr offile_off_t kAvail = offile_off_t{1} << 30;

  void writeAll(const char* bytes, std::size_t len) {
    while (len > 0 && !failed_) {
      const ssize_t w = ::write(fd_, bytes, len);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        failed_ = true;
        return;
      }
      bytes += w;
      len -= static_cast<std::size_t>(w);
    }
  }

  int fd_;
  bool failed_ = false;
  std::vector<char> buf_;
};

class DescriptorStream : public DcmOutputStream {
 public:
  // (The base keeps the consumer's address only; it is built next.)
  explicit DescriptorStream(int fd) : DcmOutputStream(&consumer_), consumer_(fd) {}
  DescriptorConsumer& consumer() { return consumer_; }

 private:
  DescriptorConsumer consumer_;
};

// Writes `file` in its own transfer syntax to `fd` (to nowhere when fd is
// negative), as serialise does in one attempt.
OFCondition writeTo(DcmFileFormat& file, DescriptorStream& stream) {
  file.transferInit();
  OFCondition status = file.write(stream, fileXfer(file), EET_ExplicitLength, nullptr);
  file.transferEnd();
  stream.flush();
  return status;
}

// Inserts `size` pixel bytes that `fill` writes as the element `tag` of
// `data`, replacing any such element: 8-bit values all of them, or 16-bit
// samples (the last byte of an odd size left out), byte-exchanged after the
// fill when `exchange`. The bytes go straight into the element's own buffer.
// `filled` tells whether the fill gave them.
OFCondition insertPixels(DcmItem& data, const DcmTagKey& tag, std::size_t size, const PixelFill& fill, bool eightBit,
                         bool exchange, bool& filled) {
  filled = true;
  const std::size_t count = eightBit ? size : size / sizeof(Uint16);
  // No samples: the element still gets its (empty) value, which the writer
  // needs, through the toolkit's own put functions; the fill is not asked.
  if (count == 0)
    return eightBit ? data.putAndInsertUint8Array(DcmTag(tag), nullptr, 0, OFTrue)
                    : data.putAndInsertUint16Array(DcmTag(tag), nullptr, 0, OFTrue);
  DcmElement* element = nullptr;
  OFCondition status = DcmItem::newDicomElement(element, tag);
  char* bytes = nullptr;
  if (status.good() && count > 0) {
    if (eightBit) {
      // Bytes are OB (a pixel element would otherwise stay OW, whose words
      // a big-endian file exchanges).
      Uint8* values = nullptr;
      status = element->setVR(EVR_OB);
      if (status.good()) status = element->createUint8Array(static_cast<Uint32>(count), values);
      bytes = reinterpret_cast<char*>(values);
    } else {
      Uint16* values = nullptr;
      status = element->createUint16Array(static_cast<Uint32>(count), values);
      bytes = reinterpret_cast<char*>(values);
    }
    if (status.good() && bytes == nullptr) status = EC_MemoryExhausted;
  }
  if (status.good() && count > 0) {
    const std::size_t n = eightBit ? count : count * sizeof(Uint16);
    filled = fill(bytes, n);
    if (filled && exchange && !eightBit) byteio::reverseEach(bytes, count, sizeof(Uint16));
  }
  if (status.good() && filled) status = data.insert(element, OFTrue);
  if (status.bad() || !filled) delete element;
  return status;
}

// A buffer stream that can hand out factories for the bytes from its current
// position on. With it, values longer than the read limit are not loaded
// while the file is parsed, only noted: a length field that promises more
// bytes than the input holds then costs nothing instead of an allocation of
// that size.
class SharedBufferStream : public DcmInputBufferStream {
 public:
  explicit SharedBufferStream(std::shared_ptr<const std::string> data, offile_off_t start = 0) : data_(std::move(data)) {
    setBuffer(data_->data(), static_cast<offile_off_t>(data_->size()));
    setEos();
    if (start > 0) skip(start);
  }
  DcmInputStreamFactory* newFactory() const override;

 private:
  std::shared_ptr<const std::string> data_;
};

class SharedBufferFactory : public DcmInputStreamFactory {
 public:
  SharedBufferFactory(std::shared_ptr<const std::string> data, offile_off_t pos) : data_(std::move(data)), pos_(pos) {}
  DcmInputStream* create() const override { return new SharedBufferStream(data_, pos_); }
  DcmInputStreamFactory* clone() const override { return new SharedBufferFactory(data_, pos_); }
  DcmInputStreamFactoryType ident() const override { return DFT_DcmInputFileStreamFactory; }

 private:
  std::shared_ptr<const std::string> data_;
  offile_off_t pos_;
};

DcmInputStreamFactory* SharedBufferStream::newFactory() const { return new SharedBufferFactory(data_, tell()); }

// True when no element of `file` claims more value bytes than `limit`.
bool lengthsWithin(DcmFileFormat& file, std::size_t limit) {
  DcmStack stack;
  while (file.nextObject(stack, OFTrue).good()) {
    const Uint32 len = stack.top()->getLengthField();
    if (len != DCM_UndefinedLength && len > limit) return false;
  }
  return true;
}

// Parses `data` (a file's bytes, or a bare data set) into `file`,
// detecting the transfer syntax.
OFCondition parse(std::shared_ptr<const std::string> data, DcmFileFormat& file) {
  SharedBufferStream stream(data);
  file.transferInit();
  OFCondition status = file.read(stream, EXS_Unknown, EGL_noChange, MAX_READ_LENGTH);
  file.transferEnd();
  // Values noted but not loaded are read now, once every length is known
  // to lie inside the input; nothing then refers back to the stream.
  if (status.good() && !lengthsWithin(file, data->size())) status = EC_StreamNotifyClient;
  if (status.good()) status = file.loadAllDataIntoMemory();
  return status;
}

// A DICOM file given by name or as bytes (see dcmGetPixData), with the name
// its messages use and the pixel-data tag. Ends the process when the file
// cannot be read or parsed, or the dictionary knows no pixel data.
struct LoadedSource {
  DcmFileFormat file;
  std::string name;
  DcmTagKey pixelTag;

  LoadedSource(const char* prefix, const std::string& source) {
    HdrSource input(source);
    if (input.isFile()) {
      std::string bytes;
      if (!input.takeAll(bytes) ||
          parse(std::make_shared<const std::string>(std::move(bytes)), file).bad())
        fatal(prefix, "Problem reading from " + source);
      name = source;
    } else {
      if (dcmLoadStr(source, &file) != 0) fatal(prefix, "Problem loading DICOM string");
      name = DICOM_STRING_SOURCE;
    }
    if (!findTagByName(PIXEL_DATA_NAME, pixelTag)) fatal(prefix, "Can't find PixelData entry in dictionary!");
  }

  DcmDataset* data() { return file.getDataset(); }
};

}  // namespace

int dcmLoadStr(const std::string& bytes, DcmFileFormat* file) {
  const OFCondition status =
      file != nullptr ? parse(std::make_shared<const std::string>(bytes), *file) : OFCondition(EC_IllegalParameter);
  if (status.bad()) {
    std::cerr << "dcmLoadStr: Warning! Can't load header: " << status.text() << std::endl;
    return 1;
  }
  return 0;
}

std::string dcmUnloadFile(DcmFileFormat* file) {
  std::string out;
  OFCondition status = EC_IllegalParameter;
  if (file != nullptr && serialise(*file, out, status)) return out;
  unloadWarning(status);
  return "";
}

std::string dcmAddPixData(const std::string& header, const std::string& pixels, const int& code) {
  return dcmAddPixData(header, pixels.size(), [&pixels](char* out, std::size_t n) {
    byteio::loadRaw(pixels, 0, out, n);
    return true;
  }, code);
}

bool dcmAddPixData(const std::string& header, std::size_t size, const PixelFill& fill, const int& code,
                   DcmFileFormat& file) {
  static constexpr const char* prefix = "dcmAddPixData: ";
  if (!dcmDataDict.isDictionaryLoaded()) {
    std::cerr << prefix << "Dictionary is not loaded!  Set DCMDICTPATH " << "appropriately" << std::endl;
    return false;
  }
  if (dcmLoadStr(header, &file) != 0) return false;
  DcmDataset* data = file.getDataset();

  DcmTagKey pixelTag;
  if (!findTagByName(PIXEL_DATA_NAME, pixelTag)) {
    std::cerr << prefix << "Can't find tag " << PIXEL_DATA_NAME << std::endl;
    return false;
  }

  if (data->tagExists(pixelTag, OFFalse)) {
    DcmElement* old = data->remove(pixelTag);
    const bool removed = old != nullptr && !data->tagExists(pixelTag, OFFalse);
    delete old;
    if (!removed) std::cerr << prefix << "Warning! Can't remove pre-existing image data!" << std::endl;
  }

  // Colour (or other 8-bit) data are a byte stream, never exchanged. The
  // toolkit holds 16-bit sample values in host order and writes them in the
  // file's byte order itself, so those bytes are brought into host order
  // here: exchanged exactly when they are in the order opposite to the
  // host's. For a little-endian file this means exchanging big-endian pixel
  // bytes; a big-endian data set receives its samples unchanged from
  // big-endian pixel bytes. A file in a syntax of no known byte order
  // receives the bytes as they are.
  Uint16 bitsAllocated = 0;
  const bool eightBit =
      data->findAndGetUint16(DCM_BitsAllocated, bitsAllocated, 0, OFFalse).good() && bitsAllocated == 8;
  const bool exchange = xferOrder(fileXfer(file)) != UNSET && byteio::swapNeeded(code);
  bool filled = true;
  const OFCondition status = insertPixels(*data, pixelTag, size, fill, eightBit, exchange, filled);
  if (!filled) return false;
  if (status.bad()) {
    std::cerr << prefix << "Can't insert image data!" << std::endl;
    return false;
  }
  return true;
}

std::string dcmAddPixData(const std::string& header, std::size_t size, const PixelFill& fill, const int& code) {
  DcmFileFormat file;
  if (!dcmAddPixData(header, size, fill, code, file)) return "";
  return dcmUnloadFile(&file);
}

bool dcmSerialisable(DcmFileFormat* file) {
  // As many attempts as dcmUnloadFile makes, with the same messages.
  OFCondition status = EC_IllegalParameter;
  for (int attempt = 0; file != nullptr && attempt < WRITE_ATTEMPTS; ++attempt) {
    DescriptorStream nowhere(-1);
    status = writeTo(*file, nowhere);
    if (status.good()) return true;
  }
  unloadWarning(status);
  return false;
}

bool dcmUnloadFileTo(DcmFileFormat* file, int fd) {
  if (file == nullptr || fd < 0) return false;
  DescriptorStream out(fd);
  return writeTo(*file, out).good() && !out.consumer().failed();
}

std::string dcmGetPixData(const std::string& source, int& code) {
  static constexpr const char* prefix = "dcmGetPixData: ";
  LoadedSource loaded(prefix, source);
  DcmDataset* data = loaded.data();

  DcmElement* element = nullptr;
  for (unsigned long i = 0, n = data->card(); i < n; ++i) {
    DcmElement* candidate = data->getElement(i);
    if (candidate != nullptr && candidate->getTag() == loaded.pixelTag) {
      element = candidate;
      break;
    }
  }
  if (element == nullptr) fatal(prefix, "Can't get PixelData Tag from " + loaded.name);
  const unsigned long expected = element->getLength() / 2;

  const Uint16* samples = nullptr;
  unsigned long count = 0;
  const OFCondition status = data->findAndGetUint16Array(loaded.pixelTag, samples, &count, OFFalse);
  if (status.bad() || samples == nullptr || count == 0) fatal(prefix, "Can't get PixelData from " + loaded.name);
  if (count != expected) {
    fatal(prefix, "Could only read " + std::to_string(count) + " out of " + std::to_string(expected) +
                      " pixels from " + loaded.name);
  }

  // The floats are big endian for a big endian file, little endian for any other.
  code = xferOrder(fileXfer(loaded.file)) == BIG_ENDIAN_ORDER ? BIG_ENDIAN_ORDER : LITTLE_ENDIAN_ORDER;
  const bool exchange = byteio::swapNeeded(code);
  std::string out(count * sizeof(float), '\0');
  for (unsigned long i = 0; i < count; ++i) {
    const float value = static_cast<float>(static_cast<int16_t>(samples[i]));
    byteio::store(out, static_cast<long long>(i * sizeof(float)), value, exchange);
  }
  return out;
}

std::vector<float> dcmGetPixData(const std::string& source) {
  int code = UNSET;
  const std::string bytes = dcmGetPixData(source, code);
  const bool exchange = byteio::swapNeeded(code);
  std::vector<float> values(bytes.size() / sizeof(float));
  for (std::size_t i = 0; i < values.size(); ++i)
    byteio::load(bytes, static_cast<long long>(i * sizeof(float)), values[i], exchange);
  return values;
}

std::string dcmRplPixData(const std::string& source, const std::string& floats) {
  static constexpr const char* prefix = "dcmRplPixData: ";
  LoadedSource loaded(prefix, source);

  const bool exchange = byteio::swapNeeded(xferOrder(fileXfer(loaded.file)));
  std::vector<Uint16> samples(floats.size() / sizeof(float));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    float value = 0.0f;
    byteio::load(floats, static_cast<long long>(i * sizeof(float)), value, exchange);
    samples[i] = dcmsupport::low16Bits(value);
  }
  const OFCondition status = loaded.data()->putAndInsertUint16Array(DcmTag(loaded.pixelTag), samples.data(),
                                                                    static_cast<unsigned long>(samples.size()), OFTrue);
  if (status.bad()) fatal(prefix, "Can't insert image data!");

  std::string out;
  OFCondition writeStatus;
  if (!serialise(loaded.file, out, writeStatus))
    fatal(prefix, std::string("Warning! Can't unload header: ") + writeStatus.text());
  return out;
}

float swapFloat(const float* value) { return byteio::reversed(*value); }
