// The contract's field and parameter types as the client's datasets hold them: the one mapping
// from a descriptor's type to the dataset field type, read by the client's datasets (their
// parameters made from a provider's declaration) and by the stand-in's packet writer.
#pragma once

#include "clientdata/DB.h"
#include "protocol/protDescriptors.h"

// The dataset field type of a declared type (a multi-language value travels as a blob).
TFieldType rotFieldType(TprotFieldType Type);

// Makes Provider's declared parameters in Params, in their declared order, as input parameters of
// the declared types.
void rotCreateProviderParams(TParams& Params, const TprotProvider& Provider);
