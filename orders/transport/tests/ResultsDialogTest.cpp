// The reservation results dialog over result rows: clean results stand without a question, the
// first error refuses them with its text, seats by request are shown and accepted or refused.
#include <QApplication>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "orders/transport/vkoTranspReservationResultsDlg.h"
#include "runtime/pulVariants.h"

namespace {

struct TRow {
  Variant Type, RoundTrip, Seats, ByRequest, Error;
};

// Builds an in-memory dataset with one record per row. All fields are defined before
// CreateDataSet, and each record is posted before the next one is appended. WithError set to false
// leaves the ErrorCode field out altogether, which is a different case from a field holding null
// or 0.
std::unique_ptr<TpulClientDataSet> Results(std::initializer_list<TRow> Rows, bool WithError = true) {
  auto D = std::make_unique<TpulClientDataSet>();
  D->FieldDefs().Add("TouristTypeId", ftInteger);
  D->FieldDefs().Add("IsRoundTrip", ftBoolean);
  D->FieldDefs().Add("SeatQuantity", ftInteger);
  D->FieldDefs().Add("SeatQuantityByRequest", ftInteger);
  if (WithError) D->FieldDefs().Add("ErrorCode", ftInteger);
  D->CreateDataSet();
  for (const TRow& R : Rows) {
    D->Append();
    D->FieldByName("TouristTypeId")->SetValue(R.Type);
    D->FieldByName("IsRoundTrip")->SetValue(R.RoundTrip);
    D->FieldByName("SeatQuantity")->SetValue(R.Seats);
    D->FieldByName("SeatQuantityByRequest")->SetValue(R.ByRequest);
    if (WithError) D->FieldByName("ErrorCode")->SetValue(R.Error);
    D->Post();
  }
  return D;
}

TEST(TranspResultsDialog, RefusalsAndByRequestSeats) {
  // The values follow TRow: type, round trip, seats, seats by request, error. These owners must
  // outlive the cases, which keep raw pointers to the datasets.
  auto Clean = Results({{1, true, 2, 0, 0}});
  auto Short = Results({{1, true, 2, 0, -6}});
  auto Limit = Results({{1, false, 2, 0, -5}});
  auto Requested = Results({{1, true, 1, 1, 0}});
  auto NoErrorField = Results({{1, true, 2, 0, 0}}, false);
  // An empty refusal means the results stand. One bad set is enough to refuse, even after a clean
  // one, and the limit text takes its tourist type and its 2 seats from the failing row. A missing
  // error field and an empty list of sets are refusals too. Requested seats are no refusal: they
  // only raise ByRequest, also when they are on the return leg alone.
  struct Case {
    const char* Name;
    std::vector<TDataSet*> Sets;
    std::string Refusal;
    bool ByRequest;
  } Cases[] = {
      {"clean", {Clean.get()}, "", false},
      {"a short return after a clean outbound", {Clean.get(), Short.get()}, "Недостаточно мест.", false},
      {"the tourist type limit", {Limit.get()}, "Превышено ограничение на бронирование по типу туриста: Взрослый - 2 места", false},
      {"no error field", {NoErrorField.get()}, "Неизвестная ошибка", false},
      {"by request on the return alone", {Clean.get(), Requested.get()}, "", true},
      {"nothing", {}, "Операция бронирования завершилась неудачно", false},
  };
  for (const auto& C : Cases) {
    // Each case gets a new dialog, so nothing loaded by one case can reach the next.
    TvkoTranspReservationResultsDialog D;
    bool ByRequest = false;
    EXPECT_EQ(D.LoadResults(C.Sets, ByRequest), C.Refusal) << C.Name;
    EXPECT_EQ(ByRequest, C.ByRequest) << C.Name;
  }
  TvkoTranspReservationResultsDialog D;
  bool ByRequest = false;
  // The grid items are dereferenced below, so a refused load has to end the test here.
  ASSERT_EQ(D.LoadResults({Clean.get(), Requested.get()}, ByRequest), "");
  // The second set fills BackGrid; its row has the round-trip flag, shown as text.
  EXPECT_EQ(D.BackGrid->item(0, 1)->text().toStdString(), "Туда и обратно");
  EXPECT_EQ(D.BackGrid->item(0, 3)->text().toStdString(), "1");
  D.show();
  // Lets Qt handle the pending show and layout events before the dialog is rendered.
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "TranspReservationResultsDialog").empty());
  // Clean results stand without showing anything.
  TvkoTranspReservationResultsDialog Quiet;
  EXPECT_TRUE(Quiet.ShowResults({Clean.get()}));
  EXPECT_FALSE(Quiet.isVisible());
}

}  // namespace
