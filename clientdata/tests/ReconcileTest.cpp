// Reconciling a provider's refusals with the store: what each of the six actions leaves in the
// dataset for a modified, an inserted and a deleted record.
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"

namespace {

// The error packet a provider answers with: the six error fields, then the record as the server
// holds it (the conflict values).
Variant ErrorPacket(int32_t RecordNo, int32_t Code, const Variant& Id, const char* Name, int Price) {
  TpulClientDataSet e;
  e.FieldDefs().Add("ERROR_RECORDNO", ftInteger);
  e.FieldDefs().Add("ERROR_RESPONSE", ftInteger);
  e.FieldDefs().Add("ERROR_MESSAGE", ftString, 255);
  e.FieldDefs().Add("ERROR_CONTEXT", ftString, 127);
  e.FieldDefs().Add("ERROR_CATEGORY", ftInteger);
  e.FieldDefs().Add("ERROR_CODE", ftInteger);
  e.FieldDefs().Add("Id", ftInteger);
  e.FieldDefs().Add("Name", ftString, 30);
  e.FieldDefs().Add("Price", ftInteger);
  e.CreateDataSet();
  e.SetAutoAssignKeyValue(false);
  e.Append();
  e.FieldByName("ERROR_RECORDNO")->SetAsInteger(RecordNo);
  e.FieldByName("ERROR_RESPONSE")->SetAsInteger(1);
  e.FieldByName("ERROR_MESSAGE")->SetAsString("Запись изменена другим пользователем");
  e.FieldByName("ERROR_CATEGORY")->SetAsInteger(0);
  e.FieldByName("ERROR_CODE")->SetAsInteger(Code);
  e.FieldByName("Id")->SetAsVariant(Id);
  e.FieldByName("Name")->SetAsString(Name);
  e.FieldByName("Price")->SetAsInteger(Price);
  e.Post();
  e.MergeChangeLog();
  return e.Data();
}

// A provider that refuses the change named by its error packet.
struct TRefusingServer : TpulLocalAppServer {
  Variant Errors;
  Variant AS_ApplyUpdates(const std::string&, const Variant&, int32_t, int32_t& ErrorCount, Variant&) override {
    ErrorCount = 1;
    return Errors;
  }
};

struct THotels {
  TpulClientDataSet DS;
  std::shared_ptr<TRefusingServer> Server = std::make_shared<TRefusingServer>();
  std::vector<TUpdateKind> Kinds;
  THotels() {
    DS.SetName("Hotels");
    DS.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    DS.FieldDefs().Add("Name", ftString, 30);
    DS.FieldDefs().Add("Price", ftInteger);
    DS.CreateDataSet();
    DS.SetAutoAssignKeyValue(false);
    for (int i = 1; i <= 2; ++i) {
      DS.Append();
      DS.FieldByName("Id")->SetAsInteger(i);
      DS.FieldByName("Name")->SetAsString(i == 1 ? "Рим" : "Осло");
      DS.FieldByName("Price")->SetAsInteger(10 * i);
      DS.Post();
    }
    DS.MergeChangeLog();
    DS.SetAppServer(Server);
    DS.SetProviderName("Hotels");
  }
  void Answer(TReconcileAction Action) {
    DS.OnReconcileError = [this, Action](TpulCustomClientDataSet*, const EReconcileError& E, TUpdateKind Kind,
                                         TReconcileAction& A) {
      EXPECT_STREQ(E.what(), "Запись изменена другим пользователем");
      Kinds.push_back(Kind);
      A = Action;
    };
  }
  std::string Row(int Id) {
    const Variant v = DS.Lookup("Id", Variant(Id), "Name;Price");
    if (v.IsNull()) return "-";
    return VarToStr(v.GetElement(0)) + ":" + VarToStr(v.GetElement(1));
  }
  std::string OldRow() {
    return VarToStr(DS.FieldByName("Name")->OldValue()) + ":" + VarToStr(DS.FieldByName("Price")->OldValue());
  }
};

}  // namespace

TEST(Reconcile, EveryActionOnAModifiedRecord) {
  struct Case {
    TReconcileAction Action;
    int32_t Code;
    int32_t Changes;
    const char* Row;     // the record afterwards
    const char* Before;  // the values its change is based on
  } cases[] = {
      {raSkip, 1, 1, "Рим-2:10", "Рим:10"},
      {raAbort, 1, 1, "Рим-2:10", "Рим:10"},
      // Merge: the server's record becomes the base of the change, which stays to be sent.
      {raMerge, 1, 1, "Рим-2:10", "Рим (сервер):15"},
      {raCorrect, 1, 0, "Рим-2:10", "Рим-2:10"},
      // A refusal without an error code is corrected with the server's values, unasked.
      {raSkip, 0, 0, "Рим (сервер):15", "Рим (сервер):15"},
      {raCancel, 1, 0, "Рим:10", "Рим:10"},
      {raRefresh, 1, 0, "Рим (сервер):15", "Рим (сервер):15"},
  };
  for (const auto& c : cases) {
    THotels h;
    h.Answer(c.Action);
    h.DS.First();
    h.DS.Edit();
    h.DS.FieldByName("Name")->SetAsString("Рим-2");
    h.DS.Post();
    // The delta holds the original row, then the changed one: the error names the second.
    h.Server->Errors = ErrorPacket(2, c.Code, Variant(1), "Рим (сервер)", 15);
    EXPECT_EQ(h.DS.ApplyUpdates(-1), 1) << c.Action;
    EXPECT_EQ(h.DS.ChangeCount(), c.Changes) << c.Action;
    EXPECT_EQ(h.Row(1), c.Row) << c.Action;
    EXPECT_EQ(h.Row(2), "Осло:20") << c.Action;
    ASSERT_TRUE(h.DS.Locate("Id", Variant(1), 0));
    EXPECT_EQ(h.OldRow(), c.Before) << c.Action;
    // One version per record is left once the change is settled.
    EXPECT_EQ(h.DS.GetStoreRecordCount(), c.Changes ? 3 : 2) << c.Action;
    EXPECT_EQ(h.Kinds, std::vector<TUpdateKind>(c.Code ? 1 : 0, ukModify)) << c.Action;
  }
}

TEST(Reconcile, CancelAndRefreshOfInsertsAndDeletes) {
  struct Case {
    bool Insert;
    TReconcileAction Action;
    int32_t Changes;
    const char* Row1;
    const char* Row3;
  } cases[] = {
      // A refused insert cancelled goes; refreshed or corrected, it is kept as sent.
      {true, raCancel, 0, "Рим:10", "-"},
      {true, raRefresh, 0, "Рим:10", "Вена:30"},
      {true, raSkip, 1, "Рим:10", "Вена:30"},
      // A refused delete cancelled brings the record back; refreshed, with the server's values.
      {false, raCancel, 0, "Рим:10", "-"},
      {false, raRefresh, 0, "Рим (сервер):15", "-"},
      {false, raSkip, 1, "-", "-"},
      {false, raCorrect, 0, "-", "-"},
  };
  for (const auto& c : cases) {
    THotels h;
    h.Answer(c.Action);
    if (c.Insert) {
      h.DS.Append();
      h.DS.FieldByName("Id")->SetAsInteger(3);
      h.DS.FieldByName("Name")->SetAsString("Вена");
      h.DS.FieldByName("Price")->SetAsInteger(30);
      h.DS.Post();
      h.Server->Errors = ErrorPacket(1, 1, Variant(3), "Вена", 30);
    } else {
      h.DS.First();
      h.DS.Delete();
      h.Server->Errors = ErrorPacket(1, 1, Variant(1), "Рим (сервер)", 15);
    }
    EXPECT_EQ(h.DS.ApplyUpdates(-1), 1);
    const std::string what = std::string(c.Insert ? "insert " : "delete ") + std::to_string(c.Action);
    EXPECT_EQ(h.Kinds, std::vector<TUpdateKind>(1, c.Insert ? ukInsert : ukDelete)) << what;
    EXPECT_EQ(h.DS.ChangeCount(), c.Changes) << what;
    EXPECT_EQ(h.Row(1), c.Row1) << what;
    EXPECT_EQ(h.Row(3), c.Row3) << what;
    EXPECT_EQ(h.Row(2), "Осло:20") << what;
  }
}
