// A DICOM storage client (C-STORE SCU): each call of store() sends one
// DICOM file, given as bytes, to the configured peer over an association of
// its own, and closes it again.
#pragma once

#include <cstdint>
#include <string>

class mStoreScu {
 public:
  // Configures the client through assign(); when that fails the object
  // stays unconfigured (store() refuses) and a message says so.
  mStoreScu(const std::string& callingAeTitle, const std::string& calledAeTitle, const std::string& peerHost,
            const int& peerPort);
  ~mStoreScu();

  mStoreScu(const mStoreScu&) = delete;
  mStoreScu& operator=(const mStoreScu&) = delete;

  // Stores the AE titles, this machine's host name and "host:port" of the
  // peer (at most 128 characters). Returns 0 when configured, 1 when the
  // toolkit's data dictionary is not loaded.
  int assign(const std::string& callingAeTitle, const std::string& calledAeTitle, const std::string& peerHost,
             const int& peerPort);

  // Sends one DICOM file: network, association, one C-STORE, release (or
  // abort), association destroyed, network dropped. Returns 0 when the peer
  // accepted the object (success or warning status) and the association
  // closed cleanly, 1 on any failure, with a message on stderr.
  int store(const std::string& file);

  // Unconfigures the object: flags cleared, AE titles emptied.
  void reset();

 private:
  int32_t setUp_ = 0;
  int32_t storeFailed_ = 0;
  std::string callingAeTitle_;
  std::string calledAeTitle_;
  char localHost_[129] = {};
  char peerAddress_[129] = {};
};
