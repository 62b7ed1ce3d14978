/*
 * Moves the key flag of a level dataset from CalcId to Id, passing over an absent field.
 */
#include "tourism/common/vkcGeographyLevels.h"

#include "clientdata/DB.h"

void KeyGeographyLevelById(TDataSet& Level) {
  if (TField* CalcId = Level.FindField("CalcId")) CalcId->SetProviderFlags(CalcId->ProviderFlags() & ~pfInKey);
  if (TField* Id = Level.FindField("Id")) Id->SetProviderFlags(Id->ProviderFlags() | pfInKey);
}
