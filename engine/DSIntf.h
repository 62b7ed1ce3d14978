// The engine's interfaces and the records that cross them: the data store (IDSBase), its cursors
// (IDSCursor) and the packet writer (IDSWriter). Client datasets drive the engine only through
// these; every operation returns a 16-bit result code (0 = success) and lets no exception escape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A declaration is enough here, because packets are passed by reference; code that creates one
// needs the full type.
class Variant;

using DBResult = uint16_t;
using TRecBuf = uint8_t*;

// Callers can test a result as a truth value, since non-zero means failure.
constexpr DBResult DBERR_NONE = 0;

// Record-buffer field types (the logical types of field descriptors).
enum : uint32_t {
  // These numbers are not the packet codes below: 6 is fldINT32 here but dsfldDATE there, so a
  // type must be converted when it crosses between a descriptor and a packet.
  fldUNKNOWN = 0,
  fldZSTRING = 1,    // zero-terminated string
  // Dates, times and fldINT32 share one signed 32-bit comparison, so their order is simply that of
  // the numbers.
  fldDATE = 2,       // 32-bit day number, 1 = 1 January of the year 1
  fldBLOB = 3,       // blob slot
  fldBOOL = 4,       // 16-bit
  fldINT16 = 5,
  fldINT32 = 6,
  fldFLOAT = 7,      // 64-bit
  fldBCD = 8,        // 34-byte record
  fldBYTES = 9,
  fldTIME = 10,      // 32-bit milliseconds since midnight
  fldTIMESTAMP = 11, // 64-bit float of milliseconds
  fldUINT16 = 12,
  // Has no length prefix: comparisons of fields take the full field length, including unused bytes
  // at the end.
  fldUINT32 = 13,
  fldFLOATIEEE = 14,
  // Starts with a 16-bit byte count, as a wide string does, so three bytes of data take five
  // bytes.
  fldVARBYTES = 15,
  fldLOCKINFO = 16,
  fldCURSOR = 17,
  fldINT64 = 18,
  fldUINT64 = 19,
  fldADT = 20,
  fldARRAY = 21,
  fldREF = 22,
  fldTABLE = 23,     // nested table
  fldDATETIME = 24,  // SQL time stamp
  fldFMTBCD = 25,
  // The count is in bytes and leaves itself out: three UTF-16 units have a count of 6 and take 8
  // bytes.
  fldUNICODE = 4103, // wide string: 16-bit byte count and UTF-16 code units
};

// Packet type codes (bits 16-21 of a packet type word).
enum : uint32_t {
  // These codes are shifted into the type word, where six bits leave room for values up to 63.
  dsfldUNKNOWN = 0,
  dsfldINT = 1,
  dsfldUINT = 2,
  dsfldBOOL = 3,
  dsfldFLOATIEEE = 4,
  dsfldBCD = 5,
  dsfldDATE = 6,
  dsfldTIME = 7,
  dsfldTIMESTAMP = 8,
  dsfldZSTRING = 9,
  dsfldUNICODE = 10,
  dsfldBYTES = 11,
  dsfldADT = 12,
  dsfldARRAY = 13,
  dsfldEMBEDDEDTBL = 14,
  dsfldREF = 15,
  dsfldNONE16 = 16,
  dsfldSQLTIMESTAMP = 17,
  dsfldFMTBCD = 18,
};

// Packet type word bits.
constexpr uint32_t dsSizeBitsMask = 0xFFFF;
// Mask first, then shift. In 0x00490002 the mask leaves 0x00090000 and the shift gives 9,
// dsfldZSTRING; shifting alone would give 0x49, with the varying flag mixed in.
constexpr uint32_t dsTypeBitsShift = 16;
constexpr uint32_t dsTypeBitsMask = 0x3F0000;
// This flag and those below lie above the type bits, so they are combined with the code by a plain
// OR.
constexpr uint32_t dsVaryingFldType = 0x00400000;
constexpr uint32_t dsArrayFldType = 0x00800000;
constexpr uint32_t dsPseudoFldType = 0x01000000;     // ADT, array, reference, nested table
constexpr uint32_t dsCompArrayFldType = 0x02000000;  // array
// A nested table has this bit and the pseudo bit: with code 14 that makes 0x050E0000 before any
// size.
constexpr uint32_t dsEmbeddedFldType = 0x04000000;   // reference, nested table
// This is the sign bit of a 32-bit word, so keep type words unsigned and test it with a mask.
constexpr uint32_t dsIncInDelta = 0x80000000;

// Field attributes.
constexpr uint32_t fldAttrHIDDEN = 1;
// The attributes are single bits and can be combined: read-only and required together are 6. They
// fit both the 32-bit iFldAttr and the 16-bit iAttributes of a packet column.
constexpr uint32_t fldAttrREADONLY = 2;
constexpr uint32_t fldAttrREQUIRED = 4;
constexpr uint32_t fldAttrLINK = 8;

// Field subtypes named in packets.
enum : uint32_t {
  // A subtype refines a field without changing how it sorts: field comparison and sort keys go by
  // iFldType alone.
  fldstMONEY = 21,
  fldstMEMO = 22,
  fldstBINARY = 23,
  fldstFMTMEMO = 24,
  fldstOLEOBJ = 25,
  fldstGRAPHIC = 26,
  fldstDBSOLEOBJ = 27,
  fldstTYPEDBINARY = 28,
  fldstAUTOINC = 29,
  fldstFIXED = 31,
  fldstHMEMO = 33,
  fldstADTNESTEDTABLE = 35,
  fldstHBINARY = 36,
  fldstGUID = 38,
  fldstREFERENCE = 70,
};

// Record status bits (byte 0 of a record buffer).
constexpr uint8_t dsRecOrg = 1;        // original version of a modified record
// The status values are separate bits of one byte, so test them with a mask and not by equality.
constexpr uint8_t dsRecDeleted = 2;
constexpr uint8_t dsRecNew = 4;
constexpr uint8_t dsRecModified = 8;
constexpr uint8_t dsRecDeltaModified = 16;  // modified inside a delta store
constexpr uint8_t dsUnused = 32;       // released: the buffer is on its way out
constexpr uint8_t dsDetUpd = 64;       // detail rows changed

// Null indicator values.
constexpr uint8_t dsIndValue = 0;
// Comparison code treats any indicator other than dsIndValue as missing, so a further indicator
// value would sort as null as well.
constexpr uint8_t dsIndNull = 1;
// Sorts like null, yet the two must be kept apart: in a delta this says that the field was not
// changed, while null is a new value.
constexpr uint8_t dsIndBlank = 2;      // untouched, or unchanged in a delta

// Must equal the array lengths in DSIDXDesc. A detail store may add its link field to a key, which
// then leaves 15 fields for the caller.
constexpr uint32_t dsMaxKeyFields = 16;
constexpr uint32_t dsBookMarkSize = 20;
// Shares the word with the length, so test this bit before using the number as a size.
constexpr uint32_t dsBlobNotFetched = 0x80000000;

#pragma pack(push, 1)
// Field descriptor of a store (76 bytes).
struct DSFLDDesc {
  char szName[32];
  int32_t iFldType;
  int32_t iFldSubType;
  int32_t iUnits1;         // width of strings and bytes, precision of BCD, child/element/field count
  int32_t iUnits2;         // scale
  // Comparisons use this as the size of the value area; for types with a count in front it
  // includes those two bytes.
  uint32_t iFldLen;        // value length in the record (set by the store)
  uint32_t iFldOffsInRec;  // value offset (set by the store)
  // The indicator is one byte, kept apart from the value. Read it first: unless it is dsIndValue,
  // the value bytes have no meaning.
  uint32_t iNullOffsInRec; // null indicator offset (set by the store)
  // Field numbers in calls count from 1 too, so field n is element n - 1 of the descriptor list.
  uint16_t iFieldID;       // 1-based position (set by the store)
  uint16_t iFieldIDParent; // 0 at top level (set by the store)
  int32_t bCalculated;
  int32_t iFldAttr;
  int32_t iOptParameters;
};

// Index descriptor (236 bytes).
struct DSIDXDesc {
  // Index names are compared without regard to case over these 32 bytes, and CreateIndex refuses
  // an empty one.
  char szName[32];
  // Says how many entries of the three arrays below count; the rest are ignored.
  int32_t iFields;
  // The most significant field comes first. The numbers are 1-based, and one outside the field
  // list makes CreateIndex fail.
  int32_t iKeyFields[16];
  // Worked out by the store as the sum of the field lengths, so a caller's value is overwritten:
  // fields of 4 and 21 bytes give 25.
  int32_t iKeyLen;
  int32_t bUnique;
  // Runs parallel to iKeyFields, so directions can be mixed within one key. Any non-zero value
  // counts as true, so do not compare with 1.
  int32_t bDescending[16];
  // Affects fldZSTRING and fldUNICODE fields; comparison of the other types ignores it.
  int32_t bCaseInsensitive[16];
};

// Store properties record (325 bytes).
struct DSProps {
  // The odd length puts the integers that follow on unaligned addresses under this packing, so
  // read them through the struct and not through plain integer pointers.
  char szName[261];
  int32_t iFields;
  int32_t iRecBufSize;
  int32_t iBookMarkSize;
  int32_t bReadOnly;
  int32_t iIndexes;
  int32_t iOptParams;
  int32_t bDelta;
  int32_t iLCID;
  // These 32 bytes are part of the asserted size of 325 and must stay even though they carry no
  // named value.
  int32_t iUnused[8];
};

// Column descriptor of a data packet (38 bytes).
struct DSDataPacketFldDesc {
  char szFieldName[32];
  // Built from a packet type code, flags and size bits as defined above; it is not one of the
  // logical field types.
  uint32_t iFieldType;  // type word
  uint16_t iAttributes;
};

// Blob slot: the value of a blob field in a record buffer (17 bytes).
struct DSBlobSlot {
  // The slot has two pointers, so its size follows the platform: 17 bytes with 4-byte pointers, 25
  // with 8-byte ones. Use sizeof when laying out records.
  uint32_t iCommittedLen;  // top bit: not fetched
  // The bytes live outside the record, so copying a record buffer byte by byte copies the pointer
  // and not the blob.
  uint8_t* pCommitted;
  uint32_t iPendingLen;    // top bit: not fetched
  uint8_t* pPending;
  uint8_t bPending;
};
#pragma pack(pop)

// The build stops here when a member is added or the packing is lost, since both would shift the
// offsets that users of these records depend on.
static_assert(sizeof(DSFLDDesc) == 76);
static_assert(sizeof(DSIDXDesc) == 236);
static_assert(sizeof(DSProps) == 325);
static_assert(sizeof(DSDataPacketFldDesc) == 38);

// Compare request of store property 28.
using pfDSCompareValues = int32_t (*)(void* ClientData, const void* Value1, const void* Value2,
                                      uint32_t Len1, uint32_t Len2, int32_t CaseInsensitive);
// Declared after the packing has been restored, so it has normal alignment, unlike the records
// above.
struct DSCompareRequest {
  int32_t iRecNo1;   // 1-based positions in the record list, used when the buffers are missing
  int32_t iRecNo2;
  // When the buffers are given they take the place of the two record numbers.
  const uint8_t* pRec1;
  const uint8_t* pRec2;
  int32_t iFieldNo;
  int32_t bCaseInsensitive;
  void* pClientData;
  pfDSCompareValues pCompare;
  // The outcome travels back in the request itself; the property call's own result code tells only
  // whether the comparison could be made.
  int32_t iResult;   // written by the store
};

// Callbacks.
using pfDSCalcField = DBResult (*)(void* ClientData, TRecBuf RecBuf);
using pfCHANGECallBack = void (*)(void* ClientData);
using pfDSFilter = int32_t (*)(void* ClientData, TRecBuf RecBuf);
// Reconcile callback of IDSBase::Reconcile_MD; the action it returns: 1 skip, 2 abort, 3 merge,
// 4 correct, 5 cancel, 6 refresh.
using pfDSReconcile_MD = int32_t (*)(void* ClientData, int32_t PrevAction, uint32_t UpdateKind,
                                     int32_t ErrResponse, int32_t ErrCode, const char* ErrMessage,
                                     const char* ErrContext, TRecBuf RecUpd, TRecBuf RecOrg,
                                     TRecBuf RecConflict, int32_t Levels, const int32_t* FieldIDs);
using pfDSReconcile = int32_t (*)(void* ClientData, int32_t PrevAction, uint32_t UpdateKind,
                                  int32_t ErrResponse, int32_t ErrCode, const char* ErrMessage,
                                  const char* ErrContext, TRecBuf RecUpd, TRecBuf RecOrg,
                                  TRecBuf RecConflict);

class IDSWriter;
class IDSCursor;

// Store properties (GetProp/SetProp ids).
enum : uint32_t {
  // The numbers are written out and have gaps. They are part of the interface, so give a new
  // property a number of its own and do not renumber.
  dspropLOGCHANGES = 0,
  dspropREADONLY = 1,
  dspropNOOFCHANGES = 2,
  dspropCONSTRAINTS_DISABLED = 3,
  dspropRECORDSINDS = 5,
  dspropAUTOINC_DISABLED = 6,
  dspropISDELTA = 7,
  dspropDONTINCLMETADATA = 8,
  dspropMAXBLOBSIZE = 9,
  dspropSAVEPOINT = 10,
  dspropMDSEMANTICS = 12,
  dspropCHANGEINDEX_VIEW = 16,
  dspropXML_STREAMMODE = 19,
  dspropDISABLE_STRINGTRIM = 23,
  dspropDATAHASCHANGED = 24,
  dspropRESETBLOBFIELDS = 25,
  dspropDETAILSWANTED = 26,
  // One buffer serves both directions: 32 bits are read from it, but a pointer is written back, so
  // it must have room for a pointer.
  dspropGETRECORDBYNUMBER = 27,
  dspropCOMPAREFIELDS = 28,
  // Gives a plain pointer that does not keep the store alive; hold the shared pointer for as long
  // as it is used.
  dspropSELF = 0xFFFFFFFF,  // -1: the object behind the interface
};

// The data store. GetProp writes booleans and integers as 32-bit values (true = -1); property -1
// writes the TDSBase pointer, property 27 reads a 32-bit position and writes a TRecBuf, property
// 25 reads a TRecBuf, property 28 reads and writes a DSCompareRequest.
class IDSBase {
public:
  // Virtual, so that deleting through the interface runs the destructor of the implementing class.
  virtual ~IDSBase() = default;
  // The numbers at the ends of the declarations follow declaration order from 3 upwards, in this
  // interface and the two below. Inserting a method in the middle would shift those after it.
  // FieldDescs must hold FieldCount entries; the members marked as set by the store need no
  // values.
  virtual DBResult Create(uint32_t FieldCount, const DSFLDDesc* FieldDescs, const char* Name) = 0;  // 3
  virtual DBResult AddField(const DSFLDDesc& FieldDesc) = 0;                                         // 4
  virtual DBResult AppendData(const Variant& Packet, bool Last) = 0;                                 // 5
  // Name and Value come back as pointers and not as copies, so the caller does not free them and
  // should copy what it wants to keep.
  virtual DBResult GetOptParameter(uint32_t Index, uint32_t FieldNo, const char*& Name, uint32_t& TypeWord,
                                   uint32_t& Length, const void*& Value) = 0;                        // 6
  virtual DBResult AddOptParameter(uint32_t FieldNo, const char* Name, uint32_t TypeWord, uint32_t Length,
                                   const void* Value) = 0;                                           // 7
  virtual DBResult GetProps(DSProps& Props) = 0;                                                     // 8
  virtual DBResult GetFieldDescs(std::vector<DSFLDDesc>& FieldDescs) = 0;                            // 9
  // Replaces the vector's contents with copies. They show the indexes as completed by the store,
  // so a detail store's keys start with the link field.
  virtual DBResult GetIndexDescs(std::vector<DSIDXDesc>& IndexDescs) = 0;                            // 10
  virtual DBResult GetDelta(std::shared_ptr<IDSBase>& Delta) = 0;                                    // 11
  virtual DBResult StreamDS(Variant& Packet) = 0;                                                    // 12
  virtual DBResult AcceptChanges() = 0;                                                              // 13
  virtual DBResult PutBlank(TRecBuf RecBuf, uint32_t RecPos, uint32_t FieldNo, uint32_t BlankValue) = 0;  // 14
  // Fails for a missing or repeated name, too many key fields or an unknown field number. If the
  // cursor cannot be built, the index list is left as it was.
  virtual DBResult CreateIndex(const DSIDXDesc& IndexDesc) = 0;                                      // 15
  // Refuses with DBERR_ACTIVEINDEX while a cursor is ordered by the index, so switch such cursors
  // to another order first.
  virtual DBResult RemoveIndex(const char* IndexName) = 0;                                           // 16
  virtual DBResult GetErrorString(DBResult Code, std::string& Text) = 0;                             // 17
  // Use the sign of Result. Null pointers are allowed and sort first, and strings are compared
  // with case taken into account.
  virtual DBResult CompareFieldValues(uint32_t FieldType, const void* Value1, const void* Value2,
                                      uint32_t Len1, uint32_t Len2, int32_t& Result) = 0;            // 18
  // The pointer is untyped: Prop alone decides what is read or written there, and the compiler
  // cannot catch a buffer that is too small.
  virtual DBResult GetProp(uint32_t Prop, void* Value) = 0;                                          // 19
  // The value is as wide as a pointer, so numbers and addresses go through the same parameter.
  virtual DBResult SetProp(uint32_t Prop, intptr_t Value) = 0;                                       // 20
  virtual DBResult SetFieldCalculation(void* ClientData, pfDSCalcField CalcField) = 0;               // 21
  virtual DBResult Reconcile(const Variant& Delta, const Variant& Errors, void* ClientData,
                             pfDSReconcile Callback) = 0;                                            // 22
  virtual DBResult Reserved1(void*) = 0;                                                             // 23
  virtual DBResult Reserved2(void*) = 0;                                                             // 24
  virtual DBResult Reserved3(void*) = 0;                                                             // 25
  virtual DBResult NotSupported1(void*, void*, void*) = 0;                                           // 26
  virtual DBResult Reset() = 0;                                                                      // 27
  virtual DBResult RollBack(int32_t SavePoint) = 0;                                                  // 28
  virtual DBResult GetEmbeddedDS(uint32_t FieldNo, std::shared_ptr<IDSBase>& DS) = 0;                // 29
  virtual DBResult NotSupported2(void*, void*, void*, void*, void*, void*) = 0;                      // 30
  virtual DBResult NotSupported3(void*, void*, void*, void*) = 0;                                    // 31
  virtual DBResult ReleaseBlobs(TRecBuf RecBuf) = 0;                                                 // 32
  virtual DBResult Clone(uint32_t Kind, bool Recurse, bool CopyParams, std::shared_ptr<IDSBase>& DS) = 0;  // 33
  virtual DBResult Reconcile_MD(IDSBase* ReconcileDS, const Variant& Delta, const Variant& Errors,
                                void* ClientData, pfDSReconcile_MD Callback) = 0;                    // 34
  virtual DBResult DropOptParameter(uint32_t FieldNo, const char* Name) = 0;                         // 35
};

// Key search kinds of IDSCursor::MoveToKey.
enum : uint32_t { keySEARCHEQ = 0, keySEARCHGT = 1, keySEARCHGEQ = 2 };

// Cursor properties (GetProp ids).
enum : uint32_t {
  // Value must point to an existing shared pointer object and not to raw memory, because assigning
  // to it releases what it held.
  curpropDSBASE = 1,            // writes std::shared_ptr<IDSBase>
  curpropNOCURRENTRECORD = 2,   // 32-bit -1/0
  // Here Value is the record buffer itself, so it needs room for a whole record and not just for a
  // pointer.
  curpropGETORG_RECBUF = 3,     // original version copied into the given record buffer
  curpropLINKED = 4,            // 32-bit -1/0
  curpropSEQNO_TO_RECPOS = 5,   // in/out 32-bit
  curpropSELF = 0xFFFFFFFF,     // writes the TDSCursor pointer
};

// A cursor over a store.
class IDSCursor {
public:
  virtual ~IDSCursor() = default;
  // The store is passed as a shared pointer, so a client's cursor can keep it alive. Index cursors
  // owned by the store are bound through BindInternal with a plain pointer instead, which avoids a
  // cycle of owners.
  virtual DBResult InitCursor(std::shared_ptr<IDSBase> DataSet) = 0;                                 // 3
  virtual DBResult CloneCursor(IDSCursor* Source) = 0;                                               // 4
  virtual DBResult GetCursorProps(DSProps& Props) = 0;                                               // 5
  virtual DBResult GetIndexDescs(bool CurrentOnly, std::vector<DSIDXDesc>& IndexDescs) = 0;          // 6
  virtual DBResult GetFieldDescs(std::vector<DSFLDDesc>& FieldDescs) = 0;                            // 7
  virtual DBResult GetCurrentRecord(TRecBuf RecBuf) = 0;                                             // 8
  virtual DBResult GetRecordBySeqNo(uint32_t SeqNo, TRecBuf RecBuf) = 0;                             // 9
  virtual DBResult GetCurrentBookMark(void* BookMark) = 0;                                           // 10
  virtual DBResult GetSequenceNumber(uint32_t& SeqNo) = 0;                                           // 11
  virtual DBResult GetRecordAttribute(uint8_t& Attr) = 0;                                            // 12
  virtual DBResult GetRecordCount(int32_t& Count) = 0;                                               // 13
  virtual DBResult MoveToBOF() = 0;                                                                  // 14
  virtual DBResult MoveToEOF() = 0;                                                                  // 15
  virtual DBResult MoveRelative(int32_t Count) = 0;                                                  // 16
  virtual DBResult MoveToSeqNo(uint32_t SeqNo) = 0;                                                  // 17
  virtual DBResult MoveToBookMark(const void* BookMark) = 0;                                         // 18
  // Key has the layout of a record: the key values are read at their normal field offsets, each
  // with its indicator, and not as one packed key.
  virtual DBResult MoveToKey(uint32_t SearchKind, uint32_t FieldCount, uint32_t Partial, TRecBuf Key) = 0;  // 19
  virtual DBResult CompareBookMarks(const void* BookMark1, const void* BookMark2, int32_t& Result) = 0;  // 20
  virtual DBResult GetRecordKey(TRecBuf RecBuf, TRecBuf KeyBuf) = 0;                                 // 21
  virtual DBResult GetRecordForKey(uint32_t FieldCount, uint32_t Partial, TRecBuf Key, TRecBuf RecBuf) = 0;  // 22
  virtual DBResult GetField(TRecBuf RecBuf, uint32_t FieldNo, void* Value, uint32_t& Indicator) = 0;  // 23
  virtual DBResult PutField(TRecBuf RecBuf, uint32_t FieldNo, const void* Value) = 0;                // 24
  virtual DBResult GetBlobLen(TRecBuf RecBuf, uint32_t FieldNo, uint32_t& Length) = 0;               // 25
  virtual DBResult GetBlob(TRecBuf RecBuf, uint32_t FieldNo, uint32_t Offset, void* Buffer, uint32_t& Length) = 0;  // 26
  virtual DBResult PutBlob(TRecBuf RecBuf, uint32_t FieldNo, uint32_t Offset, const void* Buffer, uint32_t Length) = 0;  // 27
  virtual DBResult InitRecord(TRecBuf RecBuf) = 0;                                                   // 28
  virtual DBResult DeleteRecord() = 0;                                                               // 29
  virtual DBResult ModifyRecord(TRecBuf RecBuf) = 0;                                                 // 30
  virtual DBResult InsertRecord(TRecBuf RecBuf) = 0;                                                 // 31
  virtual DBResult UndoLastChange(bool FollowChange) = 0;                                            // 32
  // The handle identifies the filter for DropFilter, so keep it for as long as the filter may have
  // to be removed.
  virtual DBResult AddFilter(const void* CanExpr, uint32_t Length, uint32_t& Handle) = 0;            // 33
  virtual DBResult DropFilter(uint32_t Handle) = 0;                                                  // 34
  virtual DBResult SetRange(uint32_t FieldCount, TRecBuf KeyLow, bool LowInclusive, TRecBuf KeyHigh,
                            bool HighInclusive) = 0;                                                 // 35
  virtual DBResult DropRange() = 0;                                                                  // 36
  // The three arrays run in parallel and need FieldCount entries each.
  virtual DBResult SortOnFields(uint32_t FieldCount, const int32_t* FieldNos, const bool* Descending,
                                const bool* CaseInsensitive) = 0;                                    // 37
  // While the cursor uses a named index, the store's RemoveIndex refuses to drop that index.
  virtual DBResult UseIndexOrder(const char* IndexName) = 0;                                         // 38
  virtual DBResult SetNotifyCallBack(void* ClientData, pfCHANGECallBack CallBack) = 0;               // 39
  virtual DBResult AddFilterCallBack(void* ClientData, pfDSFilter Filter, uint32_t& Handle) = 0;     // 40
  virtual DBResult VerifyField(uint32_t FieldNo, const void* Value) = 0;                             // 41
  virtual DBResult GetProp(uint32_t Prop, void* Value) = 0;                                          // 42
  virtual DBResult RevertRecord() = 0;                                                               // 43
  virtual DBResult LocateWithFilter(const void* CanExpr, uint32_t Length) = 0;                       // 44
  // This handle is as wide as a pointer, unlike the 32-bit filter handles, so do not store it in a
  // 32-bit variable.
  virtual DBResult AddAggregate(uint32_t Level, uint32_t Length, const void* CanExpr, uintptr_t& Handle) = 0;  // 45
  virtual DBResult DropAggregate(uintptr_t Handle) = 0;                                              // 46
  // Value is untyped; GetAggregateDesc describes the result, and Blank has to be looked at before
  // the value is used.
  virtual DBResult GetAggregateValue(uintptr_t Handle, void* Value, bool& Blank) = 0;                // 47
  virtual DBResult GetAggregateDesc(uintptr_t Handle, DSFLDDesc& Desc) = 0;                          // 48
  virtual DBResult NotSupported() = 0;                                                               // 49
  virtual DBResult GetCursorPosition(uint32_t KeyFields, int32_t& Position) = 0;                     // 50
  // MasterFields[i] is paired with DetailFields[i], so both arrays need FieldCount entries in
  // matching order. Detail is a plain pointer, and the call does not share in its ownership.
  virtual DBResult LinkCursors(uint32_t FieldCount, const int32_t* MasterFields, const int32_t* DetailFields,
                               IDSCursor* Detail) = 0;                                               // 51
  virtual DBResult ResyncLinked() = 0;                                                               // 52
  virtual DBResult SetProp(uint32_t Prop, intptr_t Value) = 0;                                       // 53
  virtual DBResult GetRecordNumber(uint32_t& RecNo) = 0;                                             // 54
  virtual DBResult GetRowRequestPacket(bool KeysOnly, bool FetchedBlobs, bool FetchedDetails, bool InclMetaData,
                                       Variant& Packet) = 0;                                         // 55
  virtual DBResult RefreshRecord(const Variant& Packet) = 0;                                         // 56
};

// The packet writer.
class IDSWriter {
public:
  virtual ~IDSWriter() = default;
  // Takes only a column count; the descriptions follow one at a time through AddColumnDesc,
  // whereas Init takes them together.
  virtual DBResult Init_Sequential(uint32_t Version, uint16_t Columns) = 0;                          // 3
  // ColumnDescs must hold Columns entries, and the 16-bit count limits a packet to 65535 columns.
  virtual DBResult Init(uint32_t Version, uint16_t Columns, const DSDataPacketFldDesc* ColumnDescs) = 0;  // 4
  virtual DBResult AddAttribute(uint32_t Area, const char* Name, uint32_t TypeWord, uint32_t Length,
                                const void* Value) = 0;                                              // 5
  virtual DBResult GetDataPacket(Variant& Packet) = 0;                                               // 6
  virtual DBResult GetSize(uint32_t& Size) = 0;                                                      // 7
  // There is no column number, so the order of the calls decides where a value goes, and a skipped
  // or repeated call would shift the values after it.
  virtual DBResult PutField(uint32_t FieldStatus, uint32_t Length, const void* Value) = 0;           // 8
  virtual DBResult AddColumnDesc(const DSDataPacketFldDesc& ColumnDesc) = 0;                         // 9
  virtual DBResult Reset() = 0;                                                                      // 10
  virtual DBResult GetColumnCount(uint32_t& Columns) = 0;                                            // 11
  virtual DBResult GetColumnDescs(std::vector<DSDataPacketFldDesc>& ColumnDescs) = 0;                // 12
  virtual DBResult GetErrorString(DBResult Code, std::string& Text) = 0;                             // 13
  // Marks where the rows of a nested table stop, since PutField has no parameter that could tell
  // it.
  virtual DBResult EndOfNestedRows() = 0;                                                            // 14
  virtual DBResult SetXMLMode(int32_t Mode) = 0;                                                     // 15
  // Returns the mode itself and not a result code, so a non-zero value is no error here.
  virtual int32_t GetXMLMode() = 0;                                                                  // 16
};
