/*
 * Fills the four input parameters of the creators query from the caller's document type and from
 * the session state as it stands at the moment of the call.
 */
#include "documents/vkoCreatorLoad.h"

#include "clientdata/DB.h"
#include "framework/garLanguageManager.h"
#include "protocol/protDocuments.h"
#include "runtime/pulMultiLanguage.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoEnvironment.h"

namespace DocField = protDocuments::Field;

void SetCreatorLoadParams(TParams& Params, int32_t DocType) {
  Params.ParamByName(DocField::DocType).SetValue(Variant(DocType));
  TvkcEnvironment* Env = VkcEnvironment();
  // Null is sent when there is no environment, so the parameter is still assigned.
  Params.ParamByName(DocField::EmployeeId).SetValue(Env ? Env->GetEmployeeId() : Variant::Null());
  std::shared_ptr<IvkoEnvironment> Agency = GetVkoEnvironment();
  Params.ParamByName(DocField::TouragencyContractId).SetValue(Agency ? Agency->GetTouragencyContractId() : Variant::Null());
  Params.ParamByName(DocField::Language).SetValue(Variant(LanguageIdToCode(GetCurrentLanguage())));
}
