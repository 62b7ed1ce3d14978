/*
 * Passes a set of ids to the server in one remote call and hands back the number the server
 * answers with.
 */
#include "tourism/common/vkcPersonIds.h"

#include <vector>

#include "connection/rotProtocolCall.h"
#include "protocol/protCheck.h"
#include "protocol/protTourism.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"

int32_t SubmitPersonIds(const Variant& Ids) {
  if (VarIsEmptyValue(Ids)) return 0;
  // The third argument starts at 0 and is read back after the call as the result.
  std::vector<Variant> Args = {Variant(), Ids, Variant(int32_t(0))};
  rotCheckCallArguments(protTourism::SubmitPersonIds, Args);
  CallModuleServer(GetVkcCommonServer(), protTourism::SubmitPersonIds.DispID, Args,
                   protByRefFlags(protTourism::SubmitPersonIds));
  return VarToIntDef(Args[2], 0);
}
