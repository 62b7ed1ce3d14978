/*
 * Opens a client dataset over the reference book's connection and returns its packet; provider,
 * connection and typed input parameters must all be set before Open, since the request is sent
 * with them.
 */
#include "orders/transport/vkoTranspReferenceLoad.h"

#include "framework/garDBClient.h"
#include "tourism/common/vkoReferenceBookDm.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"

Variant LoadTranspReferenceData(const char* Provider, const TvkoTranspProviderParams& Params,
                                const std::function<TFieldType(const std::string& Name)>& TypeOf,
                                const TvkoTranspProviderHook& Hook) {
  // The hook sees the parameters as passed, before types are applied.
  if (Hook) return Hook(Params);
  TgarClientDataSet Load;
  Load.SetProviderName(Provider);
  Load.SetChildConnection(&GetVkoReferenceBookData().ccReferenceBook);
  for (const auto& [Name, Value] : Params)
    Load.Params().CreateParam(TypeOf(Name), Name, ptInput).SetValue(VarIsEmptyValue(Value) ? Variant::Null() : Value);
  Load.Open();
  if (!Load.Active()) throw Exception("ActivateDataSetError");
  return Load.Data();
}
