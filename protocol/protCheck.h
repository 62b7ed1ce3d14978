// Checking a call's arguments against its descriptor, and finding descriptors by name.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "protocol/protDescriptors.h"
#include "runtime/pulExceptions.h"

// A call whose arguments do not match its descriptor (wrong count, type or by-reference position).
class EprotArgumentError : public Exception {
public:
  using Exception::Exception;
};

// Refuses Args (in call order) when their count differs from the descriptor's, when a value has
// another type than its argument's, or (ByRef given, one flag per argument) when an argument is
// passed by reference where the descriptor passes it by value or the other way round. The text
// names the call, the argument and what was expected.
void protCheckArguments(const TprotCall& Call, const std::vector<Variant>& Args, const std::vector<bool>* ByRef = nullptr);
// True when Value is acceptable for Arg (Null and Empty pass unless Arg is Required).
bool protArgumentMatches(const TprotArg& Arg, const Variant& Value);
// A date value a handler can count days with: finite, from the "no date" mark to 31.12.9999.
bool protDateInCalendar(const Variant& Value);
// The by-reference flags of a call, one per argument, as the client passes them.
std::vector<bool> protByRefFlags(const TprotCall& Call);
const char* protArgTypeName(TprotArgType Type);
const char* protFieldTypeName(TprotFieldType Type);

// A field of a dataset by name (any letter case); nullptr when none.
const TprotField* protFindField(const TprotDataSet& DataSet, const std::string& Name);
// A call of a module by dispatch identifier; a provider by name (any case) in any module.
const TprotCall* protFindCall(const std::string& Module, int32_t DispID);
const TprotProvider* protFindProvider(const std::string& Name);
