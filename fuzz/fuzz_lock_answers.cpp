// The OwnerData a document's records request brings back, as the frame dataset reads it: blocked
// records (the user is asked to retry or cancel), a granted document lock, and the link data and
// the inner OwnerData it hands on. Bits of the first byte choose whether the dataset asks for the
// document lock and how often the user retries (at most three times); the rest is the OwnerData as
// the wire carries it. A damaged answer ends in the dataset's own error or a cancelled open; the
// document counts as locked only when the answer granted the lock.
// links: framework clientdata connection engine runtime
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "clientdata/pulDBClient.h"
#include "connection/rotInterchange.h"
#include "connection/rotWireVariant.h"
#include "framework/garDBClient.h"
#include "runtime/pulExceptions.h"

namespace {

class TAnswerServer : public TpulLocalAppServer {
public:
  Variant Answer;
  Variant AS_GetRecords(const std::string& ProviderName, int32_t Count, int32_t& RecsOut, int32_t Options,
                        const std::string& CommandText, Variant& Params, Variant& OwnerData) override {
    Variant Result = TpulLocalAppServer::AS_GetRecords(ProviderName, Count, RecsOut, Options, CommandText, Params,
                                                       OwnerData);
    OwnerData = Answer;
    return Result;
  }
};

struct TWorld {
  TpulClientDataSet Table;
  std::shared_ptr<TAnswerServer> Server = std::make_shared<TAnswerServer>();
  int Retries = 0;
  TWorld() {
    Table.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    Table.FieldDefs().Add("Name", ftString, 30);
    Table.CreateDataSet();
    Table.SetAutoAssignKeyValue(false);
    for (int I = 1; I <= 2; ++I) {
      Table.Append();
      Table.FieldByName("Id")->SetAsInteger(I);
      Table.FieldByName("Name")->SetAsString("Банк " + std::to_string(I));
      Table.Post();
    }
    Table.MergeChangeLog();
    Server->AddProvider("AS_Bank_LookupEx", &Table);
    SessionHooks().GetSessionLinkData = [](TrotLinkData&) {};
    SessionHooks().SetSessionLinkData = [](const TrotLinkData&) {};
    SessionHooks().ConfirmServerRequest = [](int32_t) {};
    SessionHooks().LockConflict = [this](const TrotBlockedInfo&, const std::string&, bool, bool& Retry) {
      Retry = Retries-- > 0;
    };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TWorld World;
  if (Size < 1) return 0;
  Variant Answer;
  try {
    TrotWireReader Reader(Data + 1, Size - 1);
    Reader.SetMaxValues(1u << 16);
    Answer = Reader.ReadVariant();
  } catch (const Exception&) {
    return 0;  // the wire reader has its own target
  }
  World.Server->Answer = Answer;
  World.Retries = (Data[0] >> 1) & 3;
  TgarFrameClientDataset D;
  D.SetAppServer(World.Server);
  D.SetProviderName("AS_Bank_LookupEx");
  D.Params().CreateParam(ftInteger, "Id", ptInput);
  D.SetAutoAssignKeyValue(false);
  D.Caption = "Банки";
  try {
    if (Data[0] & 1)
      (void)D.OpenForEdit();
    else
      D.Open();
  } catch (const Exception&) {
  }
  if (D.DocumentLocked() && FindNamedValue(Answer, odkLockRequest) < 0) std::abort();
  return 0;
}
