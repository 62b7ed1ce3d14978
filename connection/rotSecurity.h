// Digests, the packing of stored credentials and the login security document.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/pulExceptions.h"

using TMD5Digest = std::array<uint8_t, 16>;
using TSHA1Digest = std::array<uint8_t, 20>;
using TBytes = std::vector<uint8_t>;

TMD5Digest MD5Buffer(const void* Block, size_t Count);
std::string MD5DigestToHex(const TMD5Digest& Digest);

// SHA-1 with incremental steps underneath.
class TSHA1Context {
public:
  TSHA1Context();
  void Update(const void* Block, size_t Count);
  TSHA1Digest Finish();

private:
  uint32_t FState[5];
  uint64_t FLength = 0;
  uint8_t FBuffer[64];
  size_t FUsed = 0;
  void Transform(const uint8_t* Chunk);
};

TSHA1Digest SHA1Buffer(const void* Block, size_t Count);
std::string SHA1DigestToHex(const TSHA1Digest& Digest);

// The seed of the credential scrambler (and of the two fixed characters of the password hash).
// The server uses the same constant.
constexpr uint32_t rotScrambleSeed = 0x56594144;

// In place; each returns the final register value.
uint32_t ScrambleBuffer(uint32_t Seed, void* Block, size_t Length);
uint32_t UnscrambleBuffer(uint32_t Seed, void* Block, size_t Length);

// Credentials as stored in the configuration file (format 2). Texts are UTF-8.
TBytes PackLoginData(const std::string& UserName, const std::string& Password);
// Reads formats 0, 1 and 2; every count is checked against the data.
void UnpackLoginData(const TBytes& Data, std::string& UserName, std::string& Password);

class EpulLoginDataError : public Exception {
public:
  using Exception::Exception;
};

// The 16-byte password hash (MD5 over UTF-16: fixed char, upper-cased alias, fixed char, password).
TMD5Digest ComputePasswordHash(const std::string& UserAlias, const std::string& Password);

struct TPasswordDigest {
  std::string Nonce;   // Base64 of 16 random bytes
  std::string Created; // UTC, 2024-01-31T09:05:07.123
  std::string Digest;  // 40 lower-case hex characters
};

// ClockOffsetMs (local clock minus the server's) is taken off the local time for Created, so that
// a client that knows its clock is off still sends the server's time.
TPasswordDigest ComputePasswordDigest(const std::string& HashText, int64_t ClockOffsetMs = 0);
TPasswordDigest ComputePasswordDigestFromHash(const TMD5Digest& Hash, int64_t ClockOffsetMs = 0);
// Verification on the server's side: SHA-1 of nonce + created + hash text.
std::string ComputeDigestText(const std::string& Nonce, const std::string& Created, const std::string& HashText);

// Base64 (standard alphabet, "=" fill).
std::string EncodeBase64(const void* Data, size_t Count);
bool DecodeBase64(const std::string& Text, TBytes& Out);

// 16 random bytes from the system's random source.
std::array<uint8_t, 16> RandomGuidBytes();
