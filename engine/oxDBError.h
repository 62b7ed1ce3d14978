// Engine errors: result codes with their texts, the engine's exceptions, and the one rule that
// turns any failure inside the engine into a result code at its interfaces.
#pragma once

#include "engine/DSIntf.h"
#include "runtime/pulExceptions.h"

#include <string>

// Result codes.
enum : DBResult {
  DBERR_BOF = 8705,
  DBERR_EOF = 8706,
  DBERR_KEYORRECDELETED = 8708,
  DBERR_NOCURRREC = 8709,
  DBERR_RECNOTFOUND = 8710,
  DBERR_INDEXCORRUPT = 8965,
  DBERR_RECTOOBIG = 9477,
  DBERR_TOOMANYFIELDS = 9492,
  DBERR_KEYVIOL = 9729,
  DBERR_REQDERR = 9732,
  DBERR_INVALIDPARAM = 9986,
  DBERR_INVALIDMODIFYREQUEST = 9996,
  DBERR_NOSUCHINDEX = 9997,
  DBERR_INVALIDBLOBOFFSET = 9998,
  DBERR_INVALIDFLDTYPE = 10000,
  DBERR_INVALIDINDEXSTRUCT = 10005,
  DBERR_NAMENOTUNIQUE = 10009,
  DBERR_INDEXNAMEREQUIRED = 10010,
  DBERR_INVALIDBOOKMARK = 10021,
  DBERR_INVALIDBLOBLEN = 10029,
  DBERR_INVALIDBLOBHANDLE = 10030,
  DBERR_ACTIVEINDEX = 10035,
  DBERR_INVALIDLINKEXPR = 10040,
  DBERR_INVALIDFILTERHANDLE = 10050,
  DBERR_READONLYFLD = 10502,
  DBERR_NOTSUPPORTED = 10756,
  DBERR_NOTINDEXED = 10757,
  DBERR_TABLEREADONLY = 10763,
  DBERR_INDEXREADONLY = 10767,
  DBERR_NOMEMORY = 11016,
  DBERR_INVALIDHNDL = 11017,
  DBERR_REQOPTPARAM = 11521,
  DBERR_INVALIDOPTPARAM = 11522,
  DBERR_CONSTRAINTFAILED = 11950,
  DBERR_NOTSUFFTABLERIGHTS = 12289,  // capability not supported
  DBERR_NOTIMPLEMENTED = 12290,
  DBERR_ASSERTIONFAILED = 13057,
  DBERR_DELTAISEMPTY = 16385,
  DBERR_NOTHINGTOUNDO = 16386,
  DBERR_NOMETADATA = 16387,
  DBERR_CANNOTAPPEND = 16388,
  DBERR_DATAPACKETMISMATCH = 16389,
  DBERR_ABORTED = 16390,
  DBERR_CANCELLED = 16391,
  DBERR_NEWERVERSIONREQ = 16392,
  DBERR_BLOBNOTFETCHED = 16393,
  DBERR_DETAILSNOTFETCHED = 16394,
  DBERR_NOMASTERRECORD = 16395,
  DBERR_LINKFIELDSNOTUNIQUE = 16396,
  DBERR_FLYAWAY_WRONGORDER = 16397,
  DBERR_NOCASCADEDUPDATES = 16398,
  DBERR_DATATYPENOTSUPPORTED = 16416,
};

// An engine failure: a code and an empty message.
class EOXDBError : public Exception {
public:
  explicit EOXDBError(DBResult ErrorCode) : Exception(std::string()), FErrorCode(ErrorCode) {}
  DBResult ErrorCode() const noexcept { return FErrorCode; }

private:
  DBResult FErrorCode;
};

// Beginning or end of table (8705, 8706).
class EOXDBNavigation : public EOXDBError {
public:
  using EOXDBError::EOXDBError;
};

// A failed internal consistency check.
class EOXAssertionFailed : public Exception {
public:
  using Exception::Exception;
};

// An invalid memory block or handle met by the engine.
class EOXInvalidPointer : public Exception {
public:
  using Exception::Exception;
};

// The engine's English text of a code ("No information available" for unknown codes).
const char* EngineErrorText(DBResult Code) noexcept;
void FormatEngineErrorText(DBResult Code, std::string& Text);

[[noreturn]] void RaiseEngineCode(DBResult Code);
inline void CheckEngineCode(uint32_t Result) {
  if ((Result & 0xFFFF) != 0) RaiseEngineCode(static_cast<DBResult>(Result & 0xFFFF));
}

// Called inside a catch (...) block: the code of the exception being handled. Every failure
// yields a code, so no exception crosses an engine interface.
DBResult EngineResultFromException() noexcept;

// Runs Body and turns any failure into its code.
template <typename F>
DBResult EngineGuard(F&& Body) noexcept {
  try {
    return Body();
  } catch (...) {
    return EngineResultFromException();
  }
}
