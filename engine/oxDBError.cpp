/*
 * Turns engine result codes into texts and exceptions, and exceptions back into codes. Inside the
 * engine a failure travels as an exception, thrown from a code by RaiseEngineCode; at an interface
 * EngineGuard catches it and EngineResultFromException picks the code to return. Codes raised here
 * come back unchanged, while foreign exceptions are mapped to an engine code and lose their
 * message.
 */
#include "engine/oxDBError.h"

#include <new>
#include <stdexcept>

namespace {

struct TErrorText {
  DBResult Code;
  const char* Text;
};

// The search is linear and the first match wins, so the order is free, but a code entered twice
// would show its first text.
constexpr TErrorText ErrorTexts[] = {
    {8705, "Beginning of table"},
    {8706, "End of table"},
    {8708, "Record/Key deleted"},
    {8709, "No current record"},
    {8710, "Record was not found"},
    {8965, "Index corrupted"},
    {9477, "Record is too big"},
    {9492, "Maximum field count limit exceeded"},
    {9729, "Key violation"},
    {9732, "Field value required"},
    {9986, "Invalid parameter"},
    {9996, "Invalid modify request"},
    {9997, "Index does not exist"},
    {9998, "Invalid Offset into the Blob data"},
    {10000, "Invalid field type"},
    {10005, "Invalid index structure"},
    {10009, "Name not unique in this context"},
    {10010, "Index name required"},
    {10021, "Invalid BookMark"},
    {10029, "Invalid Blob Length"},
    {10030, "Invalid Blob handle"},
    {10035, "Index is being used to order table"},
    {10040, "Invalid linked cursor expression"},
    {10050, "Filter handle is invalid"},
    {10502, "Trying to modify read-only field"},
    {10756, "Operation not applicable"},
    {10757, "Table is not indexed"},
    {10763, "Table is read only"},
    {10767, "Index is read only"},
    {11016, "Not enough memory"},
    {11017, "Invalid memory block address"},
    {11521, "Required optional parameter missing"},
    {11522, "Optional param out-of-range or bad"},
    {11950, "Record or field constraint failed"},
    {12289, "Capability not supported"},
    {12290, "Not implemented yet"},
    {13057, "Assertion failed"},
    {16385, "Delta is empty"},
    {16386, "Nothing to undo"},
    {16387, "Datapacket contains no meta data"},
    {16388, "Trying to append data to a non-partial"},
    {16389, "Mismatch in datapacket"},
    {16390, "Operation was aborted"},
    {16391, "Operation was cancelled"},
    {16392, "Newer version required"},
    {16393, "Blob has not been fetched"},
    {16394, "Details has not been fetched"},
    {16395, "No corresponding master record found"},
    {16396, "Linkfields must be unique"},
    {16397, "Special case: wrong order of updates for fly-away"},
    {16398, "Cascaded updates is not enabled"},
    {16416, "Data type not supported in XML"},
};

}  // namespace

// The result points to a string literal, so the caller may keep it and must not free it.
const char* EngineErrorText(DBResult Code) noexcept {
  for (const auto& e : ErrorTexts)
    if (e.Code == Code) return e.Text;
  return "No information available";
}

void FormatEngineErrorText(DBResult Code, std::string& Text) { Text = EngineErrorText(Code); }

void RaiseEngineCode(DBResult Code) {
  // EOXDBNavigation derives from EOXDBError, so a handler for the base class also gets 8705 and
  // 8706; code that treats the ends of a table apart must catch the derived class first.
  if (Code == DBERR_BOF || Code == DBERR_EOF) throw EOXDBNavigation(Code);
  throw EOXDBError(Code);
}

DBResult EngineResultFromException() noexcept {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type. With
    // none being handled, this statement ends the process through std::terminate.
    throw;
  } catch (const EOXDBError& e) {
    return e.ErrorCode();
  } catch (const EOXAssertionFailed&) {
    return DBERR_ASSERTIONFAILED;
  } catch (const EOXInvalidPointer&) {
    return DBERR_INVALIDHNDL;
  } catch (const std::bad_alloc&) {
    return DBERR_NOMEMORY;
  } catch (const std::length_error&) {
    // Standard containers throw this when asked to grow beyond their max_size, so it counts as a
    // memory shortage.
    return DBERR_NOMEMORY;
  } catch (const std::out_of_range&) {
    // The nearest thing to a processor fault that C++ reports: an index outside its range.
    return DBERR_INVALIDHNDL;
  } catch (const EAbort&) {
    return DBERR_ABORTED;
  } catch (...) {
    // Anything else (a callback's own exception) must not cross the interface either.
    return DBERR_ASSERTIONFAILED;
  }
}
