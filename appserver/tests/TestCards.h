// A demo user's card dataset over the socket front, as the client's framework keeps it: a save's
// answer with the server's keys of the new rows is taken (and kept for the test) before the change
// log is merged.
#pragma once

#include <memory>
#include <vector>

#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "protocol/protDescriptors.h"
#include "protocol/protNewKeys.h"

class TCardDataSet : public TLinkedClientDataSet {
public:
  std::vector<TprotNewKey> Keys;
  bool HandleUpdateResults(const Variant& Results) override {
    if (!ReadNewKeysAnswer(Results, Keys)) return false;
    MergeChangeLog();
    return true;
  }
};

// The provider's card opened for the session with one integer parameter.
inline std::unique_ptr<TCardDataSet> OpenCard(TFrontSession& S, const TprotProvider& P, const char* Param, const Variant& Value) {
  auto D = std::make_unique<TCardDataSet>();
  D->Link = S.Link;
  D->SetAppServer(S.Client.Broker.GetServer());
  D->SetProviderName(P.Name);
  D->Params().CreateParam(ftInteger, Param, ptInput).SetValue(Value);
  D->Open();
  return D;
}
