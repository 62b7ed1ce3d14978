/*
 * Chooses which connection-context class the configuration registers by swapping the factory
 * function, and gives typed access to the current context.
 */
#include "tourism/common/zepConnectionContext.h"

#include "connection/garConfiguration.h"
#include "runtime/pulExceptions.h"

TzepConnectionContextData& GetZepConnectionContextData() {
  // The cast yields null for a missing context as well as for one of another class, so both raise.
  auto* Data = dynamic_cast<TzepConnectionContextData*>(GetCurrentConnectionContext());
  if (!Data) throw EInvalidCast("Invalid class typecast");
  return *Data;
}

void InitializeZepConnectionContext() {
  ConnectionContextSectionClass() = [](TgarConfiguration& C) -> TbifConnectionContext& {
    return C.RegisterData<TzepConnectionContext>();
  };
}

void FinalizeZepConnectionContext() {
  ConnectionContextSectionClass() = [](TgarConfiguration& C) -> TbifConnectionContext& {
    return C.RegisterData<TbifConnectionContext>();
  };
}
