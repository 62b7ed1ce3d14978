// An order annulled from its box through the annulment dialog survives the save and a reload: the
// stand-in keeps the annulled rows with their penalties, and the book opened again shows them.
#include <QApplication>
#include <QLabel>

#include <memory>
#include <string>
#include <vector>

#include "appserver/AppServerDatabase.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/hotel/vkoHotelOrders.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/services/ui/vkoServiceOrderEditBx.h"
#include "orders/transfer/vkoTransferOrderEditBx.h"
#include "orders/transport/vkoOrderBookTripOrderEditBx.h"
#include "orders/verify/ui/vkoOrderBookAvoidanceDlg.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"
#include "testkit/vkcSaveCheckAnswers.h"
#include "tourism/boxes/vkcTouristProfileEditStartup.h"
#include "tourism/common/vkcMoneyValues.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"

namespace {

TvkoOrderItemEditBox* OpenKind(TvkoOrderBookEditFrame& Editor, int32_t Kind) {
  for (TpulAction* A : Editor.TourPointActions())
    if (A->Tag() == Kind && Editor.NavigateTo(A)) return dynamic_cast<TvkoOrderItemEditBox*>(Editor.GetCurrentOrderBox());
  return nullptr;
}

// The detail frame whose rows an order's annulment marks, by the box's kind.
TpulCustomDataFrame* DetailFrame(IvkoOrderBookDataFrameAccess& Access, int32_t Kind) {
  switch (Kind) {
  case 101: return Access.GetAbodeOrderRoomDataFrame();
  case 102: return Access.GetTranspOrderSeatDataFrame();
  case 103: return Access.GetTransferOrderTouristDataFrame();
  case 104: return Access.GetServiceOrderServiceDataFrame();
  case 105: return Access.GetCustomOrderDataFrame();  // the order's own row
  default: return nullptr;
  }
}

// The rows of the detail frame of the order the box stands on, as (annulled, customer penalty set).
std::vector<std::pair<bool, bool>> DetailRows(TvkoOrderBookEditFrame& Editor, int32_t Kind) {
  std::vector<std::pair<bool, bool>> Rows;
  auto Access = GetOrderBookDataFrameAccess(Editor.BookInterface());
  TpulCustomDataFrame* F = DetailFrame(*Access, Kind);
  if (F && F->IsEditing()) F->Apply();
  auto* D = F ? dynamic_cast<TpulCustomClientDataSet*>(F->GetDataSet()) : nullptr;
  if (!D || !D->Active()) return Rows;
  // Walked on a cursor of its own: moving the frame's cursor refreshes the box's grids and detail
  // levels at every row.
  TvkoClone C(*D);
  for (C->First(); !C->Eof(); C->Next())
    Rows.emplace_back(VarToBoolOrFalse(FieldValueOrNull(*C, "IsAvoided")),
                      !VarIsEmptyValue(FieldValueOrNull(*C, "CustomerPenaltySum")));
  return Rows;
}

// The order number of the row the box's orders stand on.
Variant BoxOrderNumber(TvkoOrderItemEditBox& Box) { return FieldValueOrNull(*Box.GetDataFrame()->GetDataSet(), "OrderNumber"); }

}  // namespace

TEST(OrderAnnulmentReloadEndToEnd, AnAnnulledOrderComesBackAnnulledWithItsPenalties) {
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  std::vector<std::string> Messages;
  int Annulments = 0;
  const char* Render = nullptr;
  std::vector<std::string> Details;  // the dialog's texts of the rows
  SetModalFormTestHook([&](TpulForm& F) {
    if (auto* D = dynamic_cast<TvkoOrderBookAvoidanceDialog*>(&F)) {
      ++Annulments;
      // A row the server computed no penalty for gets one of 0 from the user, as the dialog asks
      // (each row by its bookmark, with the grid detached: it would put the cursor back).
      TDataSet& P = D->dsPenalty;
      P.DisableControls();
      std::vector<TBookmark> Rows;
      for (P.First(); !P.Eof(); P.Next()) Rows.push_back(P.GetBookmark());
      for (const TBookmark& Row : Rows) {
        P.GotoBookmark(Row);
        for (int I = 0; I < P.Fields().Count(); ++I) {
          TField* Fld = P.Fields()[I];
          if (Fld->DisplayLabel().find("Штраф") == 0 && Fld->IsNull() && !Fld->ReadOnly()) {
            if (P.State() != dsEdit) P.Edit();
            Fld->SetValue(Variant(0.0));
          }
        }
        // A custom order's penalty is the user's to type (the server prices none): a penalty of 0.
        for (const char* Money : {"RealCustomerValue", "RealSupplierValue"}) {
          const std::string No = std::string(Money) == "RealCustomerValue" ? "CustomerNoPenalty" : "SupplierNoPenalty";
          TField* Fld = P.FindField(Money);
          if (Fld && Fld->IsNull() && !VarToBoolOrFalse(FieldValueOrNull(P, No.c_str()))) {
            if (P.State() != dsEdit) P.Edit();
            Fld->SetValue(BuildAbsoluteMoneyValuePacket(Variant(0.0), Variant(1)));
          }
        }
        if (P.State() == dsEdit) P.Post();
      }
      // The texts of the rows, read while the grid is detached (each move would rebuild it).
      for (P.First(); !P.Eof(); P.Next()) Details.push_back(VarToStr(FieldValueOrNull(P, "DescriptionTextHint")));
      P.EnableControls();
      D->resize(900, 480);
      QApplication::processEvents();
      if (Render) {
        EXPECT_FALSE(RenderWidgetToPng(D, Render).empty());
      }
      D->bOK->click();
      return;
    }
    // The texts of message boxes (their label has no name) for the failure messages.
    for (QLabel* Lbl : F.findChildren<QLabel*>())
      if (!Lbl->text().isEmpty()) Messages.push_back(Lbl->text().toStdString());
    // The save's protocol (warnings of the demo book's invoices) passed over.
    if (PassOverSaveChecks(F, {.CancelWhenBlocked = true})) return;
    std::vector<std::string> Ignored;
    AnswerModalFormYes(F, Ignored);
  });
  auto Last = [&] { return Messages.empty() ? std::string() : Messages.back(); };
  struct Case {
    const char* Name;
    int32_t BookId;
    int32_t Kind;  // the box (101 hotel, 102 transport, 103 transfer, 104 service, 105 custom)
    const char* Locate;  // the order row to stand on: field and value
    Variant Value;
    const char* Sql;     // the annulled rows on the stand-in, with their penalties
    int64_t Rows;
    std::vector<std::string> Detail;  // what the annulment dialog says of each of the order's rows (parts of it)
    const char* Render;
  };
  const Case Cases[] = {
      {"the return leg of book 1531's round trip", 22, 102, "IsBackTranspOrder", Variant(true),
       "SELECT count(*) FROM vko_transporderseat WHERE TranspOrderId = 102 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT "
       "NULL AND CustomerPenaltySum IS NOT NULL",
       2, {}, "TransportLegAnnulmentReload"},
      // From Adler airport to the hotel «Морская звезда»: each side names its port or hotel, and the
      // contract transfer its zones.
      {"the transfer of book 1521", 2, 103, "Id", Variant(4),
       "SELECT count(*) FROM vko_transferordertourist WHERE TransferOrderId = 4 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT "
       "NULL AND CustomerPenaltySum IS NOT NULL",
       1, {"Адлер (AER) -> Сочи (Морск.звезда)", "Адлер->Сочи-центр"}, "TransferAnnulmentReload"},
      {"the stay of book 1521", 2, 101, "Id", Variant(3),
       "SELECT count(*) FROM vko_abodeorderroom WHERE AbodeOrderId = 3 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL "
       "AND CustomerPenaltySum IS NOT NULL",
       1, {}, "HotelAnnulmentReload"},
      {"the excursions of book 1520", 1, 104, "Id", Variant(2),
       "SELECT count(*) FROM vko_serviceorderservice WHERE ServiceOrderId = 2 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT "
       "NULL AND CustomerPenaltySum IS NOT NULL",
       -1, {}, "ServiceOrderAnnulmentReload"},
      // A custom order keeps its annulment and penalties on its own row.
      {"the custom order of book 1530", 21, 105, "Id", Variant(101),
       "SELECT count(*) FROM vko_customorder WHERE Id = 101 AND IsAvoided = 1 AND AvoidanceDateTime IS NOT NULL AND "
       "CustomerPenaltySum IS NOT NULL",
       1, {}, "CustomOrderAnnulmentReload"},
  };
  for (const Case& C : Cases) {
    Render = C.Render;
    Annulments = 0;
    Details.clear();
    {
      auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
      Editor->resize(1280, 860);
      ASSERT_TRUE(Editor->Edit(Variant(C.BookId), false)) << C.Name;
      Editor->show();
      QApplication::processEvents();
      TvkoOrderItemEditBox* Box = OpenKind(*Editor, C.Kind);
      ASSERT_NE(Box, nullptr) << C.Name;
      TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
      ASSERT_TRUE(Orders->Locate(C.Locate, C.Value, 0)) << C.Name;
      ASSERT_TRUE(Box->LocateOrder(Orders->FieldByName("OrderNumber")->Value())) << C.Name;
      QApplication::processEvents();
      // Looking at an order changes nothing of the book.
      EXPECT_FALSE(Editor->GetDataFrame()->IsTreeModified()) << C.Name;
      Box->UpdateAvoidActions();
      ASSERT_TRUE(Box->bAvoidOrder->isEnabled()) << C.Name;
      Messages.clear();
      Box->bAvoidOrder->click();
      EXPECT_EQ(Annulments, 1) << C.Name << ": " << ::testing::PrintToString(Messages);
      ASSERT_FALSE(Details.empty()) << C.Name;
      for (const std::string& Text : Details)
        for (const std::string& Part : C.Detail) EXPECT_NE(Text.find(Part), std::string::npos) << C.Name << ": " << Text;
      const Variant Annulled = BoxOrderNumber(*Box);
      // The annulment is saved with the book.
      if (Editor->GetDataFrame()->IsModified()) {
        ASSERT_TRUE(Editor->Apply()) << C.Name << ": " << Last();
      }
      EXPECT_FALSE(Editor->GetDataFrame()->IsModified()) << C.Name;
      QApplication::processEvents();
      // The book read again after the save: the user stays in the box, on the annulled order.
      ASSERT_EQ(Editor->GetCurrentOrderBox(), Box) << C.Name;
      EXPECT_TRUE(VarSameValues(BoxOrderNumber(*Box), Annulled)) << C.Name;
      // The open editor shows what the stand-in stored at once: the order's rows annulled, with
      // their penalties.
      const auto Shown = DetailRows(*Editor, C.Kind);
      ASSERT_FALSE(Shown.empty()) << C.Name;
      for (const auto& [IsAvoided, Penalty] : Shown) {
        EXPECT_TRUE(IsAvoided) << C.Name;
        EXPECT_TRUE(Penalty) << C.Name;
      }
      Editor.reset();
      QApplication::processEvents();
    }
    {
      TAppServerDatabase Db(Client.Dir.path().toStdString() + "/appserver.db");
      const int64_t Held = Db.Query(C.Sql).Rows.at(0).at(0).AsInt64();
      if (C.Rows >= 0) {
        EXPECT_EQ(Held, C.Rows) << C.Name;
      } else {
        EXPECT_GT(Held, 0) << C.Name;
      }
    }
    // Opened again: the order's rows come from the stand-in as the save left them.
    auto Again = std::make_unique<TvkoOrderBookEditFrame>();
    Again->resize(1280, 860);
    ASSERT_TRUE(Again->Edit(Variant(C.BookId), false)) << C.Name;
    Again->show();
    QApplication::processEvents();
    TvkoOrderItemEditBox* Box = OpenKind(*Again, C.Kind);
    ASSERT_NE(Box, nullptr) << C.Name;
    TDataSet* Orders = Box->GetDataFrame()->GetDataSet();
    ASSERT_TRUE(Orders->Locate(C.Locate, C.Value, 0)) << C.Name;
    ASSERT_TRUE(Box->LocateOrder(Orders->FieldByName("OrderNumber")->Value())) << C.Name;
    QApplication::processEvents();
    const auto Reloaded = DetailRows(*Again, C.Kind);
    ASSERT_FALSE(Reloaded.empty()) << C.Name;
    for (const auto& [IsAvoided, Penalty] : Reloaded) {
      EXPECT_TRUE(IsAvoided) << C.Name;
      EXPECT_TRUE(Penalty) << C.Name;
    }
    Again.reset();
    QApplication::processEvents();
  }
  SetModalFormTestHook(nullptr);
}
