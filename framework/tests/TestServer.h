// The in-memory provider for the framework tests: answers key-parameter requests with the one
// record asked for and lets a test change the OwnerData it returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "runtime/pulVariants.h"

class TTestServer : public TpulLocalAppServer {
public:
  std::vector<Variant> Received;  // OwnerData of every call, as sent
  std::function<void(Variant& OwnerData)> Answer;
  TpulCustomClientDataSet* Table = nullptr;

  Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                        const std::string& CommandText, Variant& Params, Variant& OwnerData) override {
    Received.push_back(OwnerData);
    Variant Result = TpulLocalAppServer::AS_GetRecords(ProviderName, Count, RecsOut, Options, CommandText, Params,
                                                       OwnerData);
    TParams P;
    if (VarIsArray(Params)) UnpackParams(Params, P, false);
    // A parameter with a plain value that names a column selects the rows holding it.
    for (const auto& Param : P) {
      const Variant V = Param->Value();
      if (V.IsNull() || V.IsEmpty() || VarIsArray(V) || IsBlobType(Param->DataType())) continue;
      TpulClientDataSet Copy;
      Copy.SetData(Result);
      if (!Copy.FindField(Param->Name())) continue;
      Copy.SetLogChanges(false);
      Copy.First();
      while (!Copy.Eof())
        if (VarSameValues(Copy.FieldByName(Param->Name())->Value(), V))
          Copy.Next();
        else
          Copy.Delete();
      Result = Copy.Data();
    }
    if (Answer) Answer(OwnerData);
    return Result;
  }
  Variant AS_ApplyUpdates(const std::string& ProviderName, const Variant& Delta, int32_t MaxErrors,
                          int32_t& ErrorCount, Variant& OwnerData) override {
    Received.push_back(OwnerData);
    Variant R = TpulLocalAppServer::AS_ApplyUpdates(ProviderName, Delta, MaxErrors, ErrorCount, OwnerData);
    if (Answer) Answer(OwnerData);
    return R;
  }
  Variant AS_DataRequest(const std::string&, const Variant& Data) override {
    Received.push_back(Data);
    Variant D = Data;
    if (Answer) Answer(D);
    return D;
  }
};

// A keyed table of Count rows: Id 1..Count, Name "<Prefix> <Id>", with its changes merged.
inline void FillNamedTable(TpulClientDataSet& Table, const std::string& Prefix, int Count = 3) {
  Table.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  Table.FieldDefs().Add("Name", ftString, 30);
  Table.CreateDataSet();
  Table.SetAutoAssignKeyValue(false);
  for (int I = 1; I <= Count; ++I) {
    Table.Append();
    Table.FieldByName("Id")->SetAsInteger(I);
    Table.FieldByName("Name")->SetAsString(Prefix + " " + std::to_string(I));
    Table.Post();
  }
  Table.MergeChangeLog();
}
