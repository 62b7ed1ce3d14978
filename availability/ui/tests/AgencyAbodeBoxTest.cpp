// The agency edition's hotel order box against the real stand-in: the editor makes it by class
// for hotel orders, the quota booking and the hotel set are hidden, the stay and room category are
// read only, the hotel too once the order has rooms; a new order with a hotel and no rooms reloads
// the board on every state update; an order without a block shows neither the block nor its label.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "availability/ui/vkoReservationBoardLoadBx.h"
#include "availability/ui/zepOrderBookAbodeOrderEditBx.h"
#include "clientdata/DB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "orders/boxes/vkoOrderCalcPriceBx.h"
#include "orders/boxes/vkoOrderItemEditBox.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "testkit/DesktopTestKit.h"

TEST(AgencyAbodeBox, TheAgencyEditionLooksAtItsHotelOrdersReadOnly) {
  // The program's start registered the box.
  TClientOnStandIn Client;
  ASSERT_TRUE(Client.Started());
  EXPECT_TRUE(IsClassRegistered("TzepOrderBookAbodeOrderEditBox"));
  ApplicationEnvironmentKindHook() = [] { return 1; };
  SetModalFormTestHook([](TpulForm& F) {
    for (const char* B : {"OK", "Yes"})
      if (auto* Button = F.findChild<TpulButton*>(B)) return Button->click();
    ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString();
  });
  {
    auto Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1280, 820);
    ASSERT_TRUE(Editor->Edit(Variant(1001), false));
    Editor->show();
    TzepOrderBookAbodeOrderEditBox* Box = nullptr;
    for (TpulAction* A : Editor->TourPointActions())
      if (A->Tag() == 101 && Editor->NavigateTo(A)) Box = dynamic_cast<TzepOrderBookAbodeOrderEditBox*>(Editor->GetCurrentOrderBox());
    ASSERT_NE(Box, nullptr) << "the agency edition's box for hotel orders";
    EXPECT_TRUE(Box->BoardLoadBox->AgencyMode);
    int Reloads = 0;
    Box->OnReloadBoard = [&] { ++Reloads; };
    // Book 2001's hotel order does not name its supplier: the promo action box takes his place.
    QApplication::processEvents();
    TDataSet* Order = Box->GetDataFrame()->GetDataSet();
    ASSERT_EQ(VarToIntOrZero(Order->FieldByName("Id")->Value()), 20001);
    EXPECT_TRUE(Order->FieldByName("HideSupplier")->AsBoolean());
    EXPECT_FALSE(Box->lJuridicalPersonId->isVisibleTo(Box));
    EXPECT_FALSE(Box->eJuridicalPersonId->isVisibleTo(Box));
    TvkcPromoActionBox* Promo = Box->vkcPromoActionBox;
    ASSERT_NE(Promo, nullptr);
    EXPECT_TRUE(Promo->isVisibleTo(Box));
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AgencyAbodeOrderBoxHiddenSupplier").empty());
    const int SupplierPlace = Promo->x();
    ASSERT_TRUE(Editor->AddNewOrder());
    QApplication::processEvents();
    // A new order hides its supplier too; one that names him has the promo action box 8 pixels
    // after him.
    EXPECT_TRUE(Order->FieldByName("HideSupplier")->AsBoolean());
    EXPECT_FALSE(Box->eJuridicalPersonId->isVisibleTo(Box));
    Order->FieldByName("HideSupplier")->SetValue(Variant(false));
    Box->RefreshOrderView();
    Promo->parentWidget()->layout()->activate();
    EXPECT_EQ(Box->lJuridicalPersonId->x(), SupplierPlace);
    EXPECT_EQ(Promo->x(), Box->eJuridicalPersonId->geometry().right() + 1 + 8);
    EXPECT_FALSE(Box->bReserve->isVisibleTo(Box)) << "no quota booking";
    EXPECT_FALSE(Box->bReservationsInfo->isVisibleTo(Box)) << "no quota booking details";
    EXPECT_FALSE(Box->eHotelSetId->isVisibleTo(Box)) << "no hotel set of the agency's choice";
    EXPECT_FALSE(Box->eIsNonStandard->isVisibleTo(Box)) << "no booking without contract";
    EXPECT_FALSE(Box->eOnceOnlySupplierId->isVisibleTo(Box)) << "no one-off supplier";
    EXPECT_FALSE(Box->eGroupBlockId->isVisibleTo(Box)) << "an order without a block";
    EXPECT_FALSE(Box->lGroupBlockId->isVisibleTo(Box));
    EXPECT_TRUE(Box->eJuridicalPersonId->isVisibleTo(Box)) << "the supplier is shown when not hidden";
    EXPECT_TRUE(Box->eJuridicalPersonId->Properties()->ReadOnly());
    for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{Box->deDateFrom, Box->deDateTill, Box->eRoomCategoryId,
                                                                    Box->eRoomCount})
      EXPECT_TRUE(E->Properties()->ReadOnly()) << E->objectName().toStdString();
    EXPECT_FALSE(Box->eHotelId->Properties()->ReadOnly()) << "no rooms yet";
    // The price box without the supplier's and the tariffs' details.
    TvkoOrderCalcPriceBox* Price = Box->vkoOrderCalcPriceBox;
    ASSERT_NE(Price, nullptr);
    struct Case {
      TgarGridDBTableView* View;
      const char* Column;
      bool Visible;
      const char* Caption;
    } Cases[] = {{Price->gvCost, "gvCostCustomerPenaltyValue", true, "Штраф"},
                 {Price->gvServiceCost, "gvServiceCostCustomerPenaltyValue", true, "Штраф"},
                 {Price->gvCost, "gvCostNominalTariffValue", false, nullptr},
                 {Price->gvServiceCost, "gvServiceCostNominalTariffValue", false, nullptr},
                 {Price->gvCost, "gvCostSupplierPenaltyValue", false, nullptr},
                 {Price->gvServiceCost, "gvServiceCostSupplierPenaltyValue", false, nullptr},
                 {Price->gvServiceCost, "gvServiceCostInitialTariffValue", false, nullptr},
                 {Price->gvCost, "gvCostSaleTariffValue", true, "Стоимость"}};
    for (const Case& C : Cases) {
      TgarGridColumn* Column = C.View->DataController()->ColumnByName(C.Column);
      ASSERT_NE(Column, nullptr) << C.Column;
      EXPECT_EQ(Column->Visible, C.Visible) << C.Column;
      if (C.Caption) {
        EXPECT_EQ(Column->Caption, C.Caption) << C.Column;
      }
    }
    for (QWidget* W : std::initializer_list<QWidget*>{Price->eSaleTariffId, Price->eDiscountTariffId, Price->eCommissionTariffId,
                                                      Price->eCurrency, Price->eDate, Price->eConvertationRuleId, Price->bRecalc})
      EXPECT_FALSE(W->isVisibleTo(Price)) << W->objectName().toStdString();
    EXPECT_TRUE(Price->bCalcCost->isVisibleTo(Price));
    for (QWidget* W : std::initializer_list<QWidget*>{Box->eSupplierOrderNumber, Box->eSupplierInvoiceNumber, Box->eSentToSupplier})
      EXPECT_FALSE(W->isVisibleTo(Box)) << W->objectName().toStdString();
    // A hotel and no rooms: every update of the state reloads the board.
    Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
    const int After = Reloads;
    EXPECT_GT(After, 0);
    Box->UpdateReservedState();
    EXPECT_EQ(Reloads, After + 1);
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AgencyAbodeOrderBox").empty());
    Editor->CancelCurrentOrder();
  }
  ApplicationEnvironmentKindHook() = nullptr;
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
}
