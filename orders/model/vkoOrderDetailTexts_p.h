// The shared helpers of the order detail texts: names from the common lookups, periods and
// quantities, service lines.
#pragma once

#include <string>
#include "orders/model/vkoFieldShortcuts.h"

#include "clientdata/pulDBClient.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcTextUtils.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookTexts.h"
#include "orders/model/vkoOrderCostFields.h"

namespace vko_detail_texts {

using vko_fields::F;
using vko_fields::Empty;
using vko_fields::IsTrue;

// A missing lookup, an empty key and a key that is not found all give Null, so callers test one
// value and need no check of their own.
inline Variant LookupValue(const char* Lookup, const Variant& Key, const char* Field) {
  TpulCustomClientDataSet* DataSet = FindVkcLookup(Lookup);
  if (!DataSet || Empty(Key)) return Variant::Null();
  // Lookups are opened on first use, and the search below needs an open dataset. The dataset is
  // shared and stays open afterwards.
  if (!DataSet->Active()) DataSet->Open();
  Variant Value;
  return DataSet->LookupValues("Id", Key, Field, 0, Value) ? Value : Variant::Null();
}

// A reference record's name: its display name with FullNames, else its short name.
inline std::string Name(const char* Lookup, const Variant& Key, bool FullNames, TpulLanguageId Language,
                 const char* NameField = "Name_MultiLanguage") {
  TpulCustomClientDataSet* DataSet = FindVkcLookup(Lookup);
  if (!DataSet || Empty(Key)) return {};
  if (!DataSet->Active()) DataSet->Open();
  if (FullNames) return GetReferenceRecordDisplayName(*DataSet, Key, Language, true, NameField);
  // A record without a short name falls back to the display name, so a found record is not shown
  // blank merely because ShortName is unfilled.
  const Variant Short = LookupValue(Lookup, Key, "ShortName");
  return Empty(Short) ? GetReferenceRecordDisplayName(*DataSet, Key, Language, true, NameField) : VarToStr(Short);
}

inline std::string Cut(const std::string& Text) { return TruncateTextWithSuffix(Text, 15, "…"); }

inline std::string Period(const Variant& Begin, const Variant& End) {
  return JoinNonEmpty(FormatDateText(Begin), FormatDateText(End), " - ");
}

// Record numbers run from 1 to RecordCount. With LiveOnly, rows whose IsAvoided is true are left
// out; a dataset without that field has all its rows counted. A closed dataset gives 0 and is not
// opened here.
inline int32_t CountRows(TpulCustomClientDataSet& DataSet, bool LiveOnly) {
  int32_t Count = 0;
  if (!DataSet.Active()) return 0;
  for (int32_t I = 1; I <= DataSet.RecordCount(); ++I)
    if (!LiveOnly || !DataSet.FindField("IsAvoided") || !IsTrue(DataSet.GetRecordValues(I, "IsAvoided"))) ++Count;
  return Count;
}

inline std::string ServiceTypeName(const Variant& ServiceTypeId, TpulLanguageId Language) {
  TpulCustomClientDataSet* Types = FindVkcLookup("cdsServiceTypeLookup");
  if (!Types || Empty(ServiceTypeId)) return {};
  if (VkcSwitches().ShowFullNames) return VarToStr(LookupValue("cdsServiceTypeLookup", ServiceTypeId, "ShortName"));
  (void)Language;
  return GetLookupDisplayText(ServiceTypeId, *Types);
}

// Methods 1 to 8 have a worded form. Any other method, such as 0, gives the bare number: quantity
// 3 with method 0 becomes "3".
inline std::string QuantityText(int32_t Quantity, int32_t Method) {
  if (Method < 1 || Method > 8) return std::to_string(Quantity);
  return FormatServiceMethodQuantity(Quantity, Method, true);
}

// One service line of a service order or a service list.
inline std::string ServiceLineText(const std::string& TypeName, const std::string& ServiceName, const Variant& Begin,
                            const Variant& End, int32_t Quantity, int32_t Method, const Variant& TouristCount) {
  std::string Text = TypeName + ": " + ServiceName;
  Text += ", " + Period(Begin, End);
  Text += ", " + QuantityText(Quantity, Method);
  // An empty tourist count means the service is for the whole group, so the line ends with the
  // group wording. Otherwise the count picks one of the three Russian plural forms, which must
  // stay in the order one, few, many.
  if (Empty(TouristCount)) Text += ", На группу";
  else Text += ", " + SelectPluralForm(VarToIntOrZero(TouristCount), "турист|туриста|туристов", true);
  return Text;
}


}  // namespace vko_detail_texts
