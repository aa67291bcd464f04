#include "mStoreScu.h"

#include <unistd.h>

#include <cstring>
#include <iostream>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdict.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcxfer.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/diutil.h>

#include "DcmFileFunctions.h"

namespace {

constexpr int NETWORK_TIMEOUT_SECONDS = 1000;
constexpr long MAX_RECEIVE_PDU = 16384;
constexpr int MAX_CONTEXT_ID = 255;
constexpr std::size_t FIELD_CHARS = 128;

const char* const PREFIX_STORE = "mStoreScu::store: ";

void report(const char* text) { std::cerr << PREFIX_STORE << text << std::endl; }

void report(const char* text, const OFCondition& cond) { std::cerr << PREFIX_STORE << text << cond.text() << std::endl; }

// What one store() call holds of the toolkit, and its release on the paths
// that give up early: an established association is released (aborted
// when that fails), every association destroyed, the network dropped.
struct Exchange {
  T_ASC_Network* network = nullptr;
  T_ASC_Parameters* params = nullptr;  // owned here until an association holds it
  T_ASC_Association* assoc = nullptr;
  bool established = false;

  void abandon() {
    if (assoc != nullptr) {
      if (established && ASC_releaseAssociation(assoc).bad()) ASC_abortAssociation(assoc);
      ASC_destroyAssociation(&assoc);  // also frees the parameters
      params = nullptr;
    } else if (params != nullptr) {
      ASC_destroyAssociationParameters(&params);
    }
    if (network != nullptr) ASC_dropNetwork(&network);
  }

  // Reports an early failure, gives up the exchange, and gives store()'s 1.
  int fail(const char* text) {
    report(text);
    abandon();
    return 1;
  }
  int fail(const char* text, const OFCondition& cond) {
    report(text, cond);
    abandon();
    return 1;
  }
};

}  // namespace

mStoreScu::mStoreScu(const std::string& callingAeTitle, const std::string& calledAeTitle, const std::string& peerHost,
                     const int& peerPort) {
  if (assign(callingAeTitle, calledAeTitle, peerHost, peerPort) != 0) {
    std::cerr << "mStoreScu::mStoreScu: " << "Can't setup class.  All functions will be " << "unavailable." << std::endl;
    reset();
  }
}

mStoreScu::~mStoreScu() { reset(); }

void mStoreScu::reset() {
  setUp_ = 0;
  storeFailed_ = 0;
  callingAeTitle_.clear();
  calledAeTitle_.clear();
}

int mStoreScu::assign(const std::string& callingAeTitle, const std::string& calledAeTitle, const std::string& peerHost,
                      const int& peerPort) {
  reset();
  callingAeTitle_ = callingAeTitle;
  calledAeTitle_ = calledAeTitle;

  std::memset(localHost_, 0, sizeof localHost_);
  gethostname(localHost_, FIELD_CHARS);
  localHost_[FIELD_CHARS] = '\0';

  const std::string address = peerHost + ":" + std::to_string(peerPort);
  std::memset(peerAddress_, 0, sizeof peerAddress_);
  address.copy(peerAddress_, FIELD_CHARS);

  if (dcmDataDict.isDictionaryLoaded()) {
    setUp_ = 1;
    return 0;
  }
  std::cerr << "mStoreScu::assign: " << "Dictionary is not loaded! Set DCMDICTPATH " << "appropriately" << std::endl;
  return 1;
}

int mStoreScu::store(const std::string& file) {
  storeFailed_ = 1;
  if (setUp_ == 0) {
    report("Constructor has not been called successfully!");
    return 1;
  }

  Exchange ex;
  OFCondition cond = ASC_initializeNetwork(NET_REQUESTOR, 0, NETWORK_TIMEOUT_SECONDS, &ex.network, 0);
  if (cond.bad()) return ex.fail("Can't init network: ", cond);
  cond = ASC_createAssociationParameters(&ex.params, MAX_RECEIVE_PDU);
  if (cond.bad()) return ex.fail("Can't init association params: ", cond);
  ASC_setAPTitles(ex.params, callingAeTitle_.c_str(), calledAeTitle_.c_str(), nullptr);
  cond = ASC_setTransportLayerType(ex.params, OFFalse);
  if (cond.bad()) return ex.fail("Can't set transport layer type: ", cond);
  ASC_setPresentationAddresses(ex.params, localHost_, peerAddress_);

  // Explicit VR in the host's byte order first; the other uncompressed
  // syntaxes as the fallback.
  const char* preferred[1];
  const char* fallback[2];
  if (gLocalByteOrder == EBO_LittleEndian) {
    preferred[0] = UID_LittleEndianExplicitTransferSyntax;
    fallback[0] = UID_BigEndianExplicitTransferSyntax;
  } else {
    preferred[0] = UID_BigEndianExplicitTransferSyntax;
    fallback[0] = UID_LittleEndianExplicitTransferSyntax;
  }
  fallback[1] = UID_LittleEndianImplicitTransferSyntax;

  int id = 1;
  cond = EC_Normal;
  for (int i = 0; i < numberOfDcmShortSCUStorageSOPClassUIDs && cond.good(); ++i) {
    const char* sopClass = dcmShortSCUStorageSOPClassUIDs[i];
    if (id > MAX_CONTEXT_ID) return ex.fail("Too many presentation contexts!");
    cond = ASC_addPresentationContext(ex.params, static_cast<T_ASC_PresentationContextID>(id), sopClass, preferred, 1);
    if (cond.bad()) return ex.fail("Can't set preferred TS: ", cond);
    if (id + 2 > MAX_CONTEXT_ID) return ex.fail("Too many presentation contexts!");
    cond = ASC_addPresentationContext(ex.params, static_cast<T_ASC_PresentationContextID>(id + 2), sopClass, fallback, 2);
    id += 4;
  }

  cond = ASC_requestAssociation(ex.network, ex.params, &ex.assoc);
  if (ex.assoc != nullptr) ex.params = nullptr;  // the association holds them now
  if (cond.bad()) {
    if (cond == DUL_ASSOCIATIONREJECTED) {
      T_ASC_RejectParameters rej;
      ASC_getRejectParameters(ex.assoc != nullptr ? ex.assoc->params : ex.params, &rej);
      OFString text;
      report("Association rejected:");
      std::cerr << ASC_printRejectParameters(text, &rej) << std::endl;
    } else {
      report("Association Request failed: ", cond);
    }
    ex.abandon();
    return 1;
  }
  ex.established = true;

  if (ASC_countAcceptedPresentationContexts(ex.assoc->params) == 0)
    return ex.fail("No Acceptable Presentation Contexts!");

  DcmFileFormat dcm;
  if (dcmLoadStr(file, &dcm) != 0) return ex.fail("Can't load Dicom file!");
  DcmDataset* dataset = dcm.getDataset();

  char sopClass[65] = {};
  char sopInstance[65] = {};
  if (!DU_findSOPClassAndInstanceInDataSet(dataset, sopClass, sizeof sopClass, sopInstance, sizeof sopInstance,
                                           OFFalse)) {
    return ex.fail("No SOP Class & Instance UIDs in file!");
  }

  const DcmXfer xfer(dataset->getOriginalXfer());
  const T_ASC_PresentationContextID contextId =
      xfer.getXfer() == EXS_Unknown ? ASC_findAcceptedPresentationContextID(ex.assoc, sopClass)
                                    : ASC_findAcceptedPresentationContextID(ex.assoc, sopClass, xfer.getXferID());
  if (contextId == 0) {
    const char* name = dcmSOPClassUIDToModality(sopClass, nullptr);
    if (name == nullptr) name = dcmFindNameOfUID(sopClass, nullptr);
    if (name == nullptr) name = "unknown SOP class";
    std::cerr << PREFIX_STORE << "No presentation context for: (" << name << ") " << sopClass << std::endl;
    ex.abandon();
    return 1;
  }

  T_DIMSE_C_StoreRQ request;
  std::memset(&request, 0, sizeof request);
  request.MessageID = ex.assoc->nextMsgID++;
  OFStandard::strlcpy(request.AffectedSOPClassUID, sopClass, sizeof request.AffectedSOPClassUID);
  OFStandard::strlcpy(request.AffectedSOPInstanceUID, sopInstance, sizeof request.AffectedSOPInstanceUID);
  request.DataSetType = DIMSE_DATASET_PRESENT;
  request.Priority = DIMSE_PRIORITY_HIGH;

  T_DIMSE_C_StoreRSP response;
  std::memset(&response, 0, sizeof response);
  DcmDataset* statusDetail = nullptr;
  cond = DIMSE_storeUser(ex.assoc, contextId, &request, nullptr, dataset, nullptr, nullptr, DIMSE_BLOCKING, 0,
                         &response, &statusDetail, nullptr, static_cast<long>(file.size()));

  if (cond == EC_Normal && (response.DimseStatus == STATUS_Success || (response.DimseStatus & 0xF000) == 0xB000))
    storeFailed_ = 0;
  else
    report("Store failed: ", cond);
  delete statusDetail;

  OFCondition closing = EC_Normal;
  if (cond == EC_Normal) {
    closing = ASC_releaseAssociation(ex.assoc);
  } else if (cond == DUL_PEERREQUESTEDRELEASE) {
    report("Protocol Error: peer requested release (aborting)");
    closing = ASC_abortAssociation(ex.assoc);
  } else if (cond == DUL_PEERABORTEDASSOCIATION) {
    report("Peer has already aborted association");
  } else {
    closing = ASC_abortAssociation(ex.assoc);
  }

  int result = storeFailed_ != 0 ? 1 : 0;
  if (closing.bad()) {
    report("Association Release/Abort failed: ", closing);
    result = 1;
  }
  cond = ASC_destroyAssociation(&ex.assoc);
  if (cond.bad()) {
    report("ASC_destroyAssociation failed: ", cond);
    result = 1;
  }
  cond = ASC_dropNetwork(&ex.network);
  if (cond.bad()) {
    report("ASC_dropNetwork failed: ", cond);
    result = 1;
  }
  return result;
}
