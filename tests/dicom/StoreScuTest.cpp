#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctk.h>
#include <dcmtk/dcmnet/cond.h>

#include "DcmFileFunctions.h"
#include "DicomTestSupport.h"
#include "mStoreScu.h"

using namespace dicomtest;

namespace {

// Every peer runs on this machine and is addressed through the loopback
// interface only.
const char* const kLoopback = "127.0.0.1";
const char* const kCallingAe = "PFILE2IMG";
const char* const kPeerAe = "STORESCP";
constexpr unsigned kStoreTimeLimit = 120;  // seconds for one store() call

// An MR image file as the system produces it: a data set with the pixel
// data added by dcmAddPixData from big-endian samples.
std::string mrFile() {
  FixtureShape shape;
  shape.rows = 4;
  shape.columns = 4;
  shape.withPixels = false;
  std::vector<uint16_t> samples(16);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(0x0102 * i + 3);
  const std::string file = dcmAddPixData(makeDicom(shape), bytesOf(samples, true), 0);
  if (file.empty()) throw std::runtime_error("cannot build the MR file");
  return file;
}

std::string sopInstanceOf(const std::string& file) {
  DcmFileFormat dcm;
  if (dcmLoadStr(file, &dcm) != 0) return "";
  OFString uid;
  dcm.getDataset()->findAndGetOFString(DCM_SOPInstanceUID, uid);
  return uid.c_str();
}

// The bytes after the file meta information of a Part 10 file.
std::string dataSetBytes(const std::string& file) {
  if (file.size() < 144 || file.compare(128, 4, "DICM") != 0) return "";
  const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + 140;
  const std::size_t metaLength = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
  return file.substr(144 + metaLength);
}

std::string dataSetDump(const std::string& path) {
  const CommandResult r = run("dcmdump +L " + shellQuote(path));
  const auto pos = r.output.find("# Dicom-Data-Set");
  return r.status == 0 && pos != std::string::npos ? r.output.substr(pos) : "dcmdump failed:\n" + r.output;
}

std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

struct StoreOutcome {
  int result = -1;
  std::string err;
};

StoreOutcome storeTo(int port, const std::string& file, const std::string& calledAe = kPeerAe) {
  Watchdog limit(kStoreTimeLimit);
  mStoreScu scu(kCallingAe, calledAe, kLoopback, port);
  StoreOutcome out;
  testing::internal::CaptureStderr();
  out.result = scu.store(file);
  out.err = testing::internal::GetCapturedStderr();
  return out;
}

std::vector<std::string> storescp(int port, const std::string& outDir, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"storescp", "-aet", kPeerAe, "-dhl", "-od", outDir};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(std::to_string(port));
  return args;
}

// Association negotiation profiles for storescp.
std::string writeProfiles(const TempDir& dir) {
  const std::string path = dir.file("profiles.cfg");
  writeFile(path,
            "[[TransferSyntaxes]]\n"
            "[Uncompressed]\n"
            "TransferSyntax1 = LocalEndianExplicit\n"
            "TransferSyntax2 = OppositeEndianExplicit\n"
            "TransferSyntax3 = LittleEndianImplicit\n"
            "[[PresentationContexts]]\n"
            "[CTOnly]\n"
            "PresentationContext1 = CTImageStorage\\Uncompressed\n"
            "[VerificationOnly]\n"
            "PresentationContext1 = VerificationSOPClass\\Uncompressed\n"
            "[[Profiles]]\n"
            "[AcceptCT]\n"
            "PresentationContexts = CTOnly\n"
            "[AcceptVerification]\n"
            "PresentationContexts = VerificationOnly\n");
  return path;
}

// A query/retrieve peer that knows one AE title only, and refuses
// associations called for any other.
std::vector<std::string> dcmqrscp(int port, const TempDir& dir) {
  const std::string storage = dir.file("qrdb");
  std::filesystem::create_directories(storage);
  const std::string config = dir.file("qr-" + std::to_string(port) + ".cfg");
  writeFile(config, "NetworkTCPPort = " + std::to_string(port) +
                        "\nMaxPDUSize = 16384\nMaxAssociations = 4\n"
                        "HostTable BEGIN\nHostTable END\nVendorTable BEGIN\nVendorTable END\n"
                        "AETable BEGIN\nQRSCP " + storage + " RW (10, 1024mb) ANY\nAETable END\n");
  return {"dcmqrscp", "-c", config, "--single-process", std::to_string(port)};
}

// A whole message line of store(), and the start of one that ends with a
// text of the toolkit.
std::string line(const std::string& text) { return std::string("mStoreScu::store: ") + text + "\n"; }
std::string lineStart(const std::string& text) { return std::string("mStoreScu::store: ") + text; }

// ---------------------------------------------------------------- tests

TEST(StoreScu, PeerReceivesTheFileUnchanged) {
  TempDir out;
  PeerProcess peer([&](int port) { return storescp(port, out.path()); });
  ASSERT_TRUE(peer.running()) << peer.log();

  // Two files in a row on one object: each call opens its own association.
  const std::string files[] = {mrFile(), mrFile()};
  mStoreScu scu(kCallingAe, kPeerAe, kLoopback, peer.port());
  for (const std::string& file : files) {
    const std::string uid = sopInstanceOf(file);
    ASSERT_FALSE(uid.empty());
    int result;
    {
      Watchdog limit(kStoreTimeLimit);
      testing::internal::CaptureStderr();
      result = scu.store(file);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(err.find("mStoreScu::"), std::string::npos) << err;
    }
    EXPECT_EQ(result, 0) << peer.log();

    const std::string received = out.file("MR." + uid);
    ASSERT_TRUE(waitForFile(received, 10)) << peer.log();
    const std::string sentPath = out.file("sent.dcm");
    writeFile(sentPath, file);
    EXPECT_EQ(dataSetDump(received), dataSetDump(sentPath));
    EXPECT_EQ(dataSetBytes(readFile(received)), dataSetBytes(file)) << "data set byte for byte";
    std::filesystem::remove(sentPath);
  }
  EXPECT_EQ(filesIn(out.path()).size(), 2u);
}

struct FailureCase {
  const char* label;
  // The peer's arguments for a port (empty: no peer at all).
  std::function<std::vector<std::string>(int, const TempDir&, const std::string&)> peer;
  std::string calledAe;
  std::string file;
  std::vector<std::string> messages;  // in this order on stderr
};

std::vector<FailureCase> failureCases() {
  const std::string good = mrFile();
  DcmFileFormat withoutUid;
  dcmLoadStr(good, &withoutUid);
  withoutUid.getDataset()->findAndDeleteElement(DCM_SOPInstanceUID);
  const std::string noInstance = dcmUnloadFile(&withoutUid);

  // storescp writes what it receives into "received" under the case's directory.
  const auto plain = [](int port, const TempDir& dir, const std::string&) {
    return storescp(port, dir.file("received"));
  };
  const auto withOptions = [](std::vector<std::string> extra) {
    return [extra](int port, const TempDir& dir, const std::string& profiles) {
      std::vector<std::string> args = extra;
      for (std::string& a : args) {
        if (a == "@profiles") a = profiles;
      }
      return storescp(port, dir.file("received"), args);
    };
  };
  const std::string aborted = OFCondition(DUL_PEERABORTEDASSOCIATION).text();

  return {
      {"peer not listening", nullptr, kPeerAe, good, {lineStart("Association Request failed: "), "Connection refused"}},
      {"called AE title unknown to the peer",
       [](int port, const TempDir& dir, const std::string&) { return dcmqrscp(port, dir); },
       "WRONGAE",
       good,
       {line("Association rejected:"), "Called AE Title Not Recognized"}},
      {"SOP class not accepted",
       withOptions({"-xf", "@profiles", "AcceptCT"}),
       kPeerAe,
       good,
       {line("No presentation context for: (MR) 1.2.840.10008.5.1.4.1.1.4")}},
      {"no proposed SOP class accepted",
       withOptions({"-xf", "@profiles", "AcceptVerification"}),
       kPeerAe,
       good,
       {line("No Acceptable Presentation Contexts!")}},
      {"peer refuses the object (cannot write it)",
       withOptions({"-fe", "/no/such/directory"}),
       kPeerAe,
       good,
       {line("Store failed: Normal")}},
      {"peer aborts after the request",
       withOptions({"--abort-after"}),
       kPeerAe,
       good,
       {line("Store failed: " + aborted), line("Peer has already aborted association")}},
      {"peer aborts during the request",
       withOptions({"--abort-during"}),
       kPeerAe,
       good,
       {line("Store failed: " + aborted), line("Peer has already aborted association")}},
      {"bytes that are no DICOM file", plain, kPeerAe, "garbage", {line("Can't load Dicom file!")}},
      {"file without SOP instance UID", plain, kPeerAe, noInstance, {line("No SOP Class & Instance UIDs in file!")}},
  };
}

void expectInOrder(const std::string& err, const std::vector<std::string>& messages) {
  std::size_t pos = 0;
  for (const std::string& m : messages) {
    const auto found = err.find(m, pos);
    EXPECT_NE(found, std::string::npos) << "missing \"" << m << "\" in:\n" << err;
    if (found != std::string::npos) pos = found + m.size();
  }
}

TEST(StoreScu, FailuresAreReportedAndReturnOne) {
  for (const FailureCase& c : failureCases()) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string profiles = writeProfiles(dir);
    const std::string received = dir.file("received");
    std::filesystem::create_directories(received);
    std::unique_ptr<PeerProcess> peer;
    int port = freePort();
    if (c.peer) {
      peer = std::make_unique<PeerProcess>([&](int p) { return c.peer(p, dir, profiles); });
      ASSERT_TRUE(peer->running()) << peer->log();
      port = peer->port();
    }
    const StoreOutcome out = storeTo(port, c.file, c.calledAe);
    EXPECT_EQ(out.result, 1);
    expectInOrder(out.err, c.messages);
    if (peer) {
      EXPECT_TRUE(filesIn(received).empty());
    }
  }
}

TEST(StoreScu, FailingCallsLeaveNoOpenSockets) {
  TempDir dir;
  const std::string profiles = writeProfiles(dir);
  PeerProcess refusing([&](int port) { return dcmqrscp(port, dir); });
  PeerProcess noContext([&](int port) { return storescp(port, dir.path(), {"-xf", profiles, "AcceptCT"}); });
  PeerProcess aborting([&](int port) { return storescp(port, dir.path(), {"--abort-after"}); });
  ASSERT_TRUE(refusing.running() && noContext.running() && aborting.running());
  const std::string file = mrFile();
  const int closedPort = freePort();

  // Warm up once, so that lazily opened files of the toolkit are counted.
  storeTo(closedPort, file);
  const int before = openFdCount();
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(storeTo(closedPort, file).result, 1);
    EXPECT_EQ(storeTo(refusing.port(), file, "WRONGAE").result, 1);
    EXPECT_EQ(storeTo(noContext.port(), file).result, 1);
    EXPECT_EQ(storeTo(aborting.port(), file).result, 1);
  }
  EXPECT_EQ(openFdCount(), before);
}

TEST(StoreScu, UnconfiguredObjectRefusesToStore) {
  Watchdog limit(kStoreTimeLimit);
  mStoreScu scu(kCallingAe, kPeerAe, kLoopback, freePort());
  scu.reset();
  testing::internal::CaptureStderr();
  const int result = scu.store(mrFile());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 1);
  EXPECT_NE(err.find(line("Constructor has not been called successfully!")), std::string::npos) << err;

  // assign() configures it again (no peer needed to see that: the call now
  // gets as far as the association request).
  EXPECT_EQ(scu.assign(kCallingAe, kPeerAe, kLoopback, freePort()), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(scu.store(mrFile()), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find(lineStart("Association Request failed: ")), std::string::npos);
}

// Runs in a child process of its own, where the dictionary is first used
// after DCMDICTPATH names a missing file.
[[noreturn]] void storeWithoutDictionary() {
  setenv("DCMDICTPATH", DICOM_TEST_DATA_DIR "/does-not-exist.dic", 1);
  mStoreScu scu(kCallingAe, kPeerAe, kLoopback, 104);
  const int first = scu.store("anything");
  const int second = scu.store("anything");
  std::exit(first == 1 && second == 1 ? 3 : 4);
}

TEST(StoreScuDeathTest, ObjectBuiltWithoutDictionaryIsUnavailable) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string expected =
      regexQuote("mStoreScu::assign: Dictionary is not loaded! Set DCMDICTPATH appropriately\n") + ".*" +
      regexQuote("mStoreScu::mStoreScu: Can't setup class.  All functions will be unavailable.\n") + ".*" +
      regexQuote(line("Constructor has not been called successfully!")) + ".*" +
      regexQuote(line("Constructor has not been called successfully!"));
  EXPECT_EXIT(storeWithoutDictionary(), testing::ExitedWithCode(3), expected);
}

}  // namespace
