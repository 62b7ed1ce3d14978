/*
 * Turns a reference id into display text, opening a closed lookup on first use; an empty id gives
 * an empty string.
 */
#include "tourism/common/vkcReferenceNames.h"

#include "clientdata/pulDBClient.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"

std::string ReferenceNameOf(const char* Lookup, const Variant& Id) {
  if (VarIsEmptyValue(Id)) return {};
  if (TpulCustomClientDataSet* D = FindVkcLookup(Lookup)) {
    try {
      if (!D->Active()) D->Open();
      // The server's reference lists name their multi-language name field by its suffix.
      namespace Field = protVkcCommon::Field;
      const char* Name = D->FindField(Field::Name) ? Field::Name : Field::Name_multilanguage;
      return GetReferenceRecordDisplayName(*D, Id, VkcCurrentLanguage(), true, Name);
    } catch (const std::exception&) {
    }
  }
  // Reached when FindVkcLookup gives null or an exception was swallowed above, so the caller gets
  // text instead of an error.
  return VarToStr(Id);
}
