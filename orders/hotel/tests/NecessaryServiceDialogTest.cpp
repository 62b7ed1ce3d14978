// The necessary services dialog of hotel orders over a snapshot of two missing items of order
// 1520/1: a service (breakfast) for two tourists and a packet for one. The rows name the order,
// the room and the item with its period; unchecked items leave the snapshot on OK; a click on an
// order's text toggles nothing; without the right nothing can be unchecked.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "orders/hotel/vkoOrderBookAbodeOrderNecessaryServiceDlg.h"
#include "orders/model/vkoNecessaryServicesDiff.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcCommonUtils.h"
#include "tourism/common/vkcDisplayTexts.h"

namespace {

using TDialog = TvkoOrderBookAbodeOrderNecessaryServiceDialog;
constexpr double June1 = 46539, June8 = 46546;

// A lookup of short names only (its display name then is the short name).
struct TLookup {
  TpulClientDataSet D;
  std::string Name;
  TLookup(const char* LookupName, const char* NameField, std::initializer_list<std::pair<int, const char*>> Rows, bool Method = false)
      : Name(LookupName) {
    // Keyed by Id, as a reference lookup is.
    D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    D.FieldDefs().Add("ShortName", ftString, 40);
    D.FieldDefs().Add(NameField, ftString, 40);
    D.FieldDefs().Add("ExternalOwned", ftBoolean);
    if (Method) D.FieldDefs().Add("ServiceMethod", ftInteger);
    D.CreateDataSet();
    for (auto [Id, Short] : Rows) {
      D.Append();
      D.FieldByName("Id")->SetValue(Variant(Id));
      D.FieldByName("ShortName")->SetValue(Variant(std::string(Short)));
      D.FieldByName("ExternalOwned")->SetValue(Variant(false));
      if (Method) D.FieldByName("ServiceMethod")->SetValue(Variant(2));
      D.Post();
    }
    RegisterVkcLookup(Name, &D);
  }
  ~TLookup() { UnregisterVkcLookup(Name); }
};

struct TNecessaryDialogTest : ::testing::Test {
  TLookup Types{"cdsServiceTypeLookup", "Name_MultiLanguage", {{5, "Питание"}}};
  TLookup Services{"cdsServiceLookup", "Name_MultiLanguage", {{181, "Завтрак"}}, true};
  TLookup Packets{"cdsAbodePacketLookup", "Name", {{31, "BB"}}};
  TvkoCustomOrderBookNecessaryServicesSnapshot Snapshot;
  TNecessaryDialogTest() {
    auto Service = std::make_unique<TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord>();
    for (auto [Name, Value] : {std::pair{"OrderNumber", Variant(1)}, {"ServiceId", Variant(181)}, {"ServiceTypeId", Variant(5)},
                               {"RoomName", Variant(std::string("12"))}, {"OrderAmount", Variant(7)},
                               {"BeginDate", Variant(TDateTime(June1))}, {"EndDate", Variant(TDateTime(June8))}})
      Service->SetValue(Name, Value);
    Service->AddTouristId(1);
    Service->AddTouristId(2);
    Snapshot.Add(std::move(Service));
    auto Packet = std::make_unique<TvkoOrderBookAbodeOrderNecessaryServicesSnapshotRecord>();
    for (auto [Name, Value] : {std::pair{"OrderNumber", Variant(1)}, {"AbodePacketId", Variant(31)}, {"RoomName", Variant(std::string("12"))},
                               {"BeginDate", Variant(TDateTime(June1))}, {"EndDate", Variant(TDateTime(June8))}})
      Packet->SetValue(Name, Value);
    Packet->AddTouristId(2);
    Snapshot.Add(std::move(Packet));
  }
  static std::string Tourist(int32_t Id) { return Id == 1 ? "Иванов Иван Петрович" : "Иванова Мария Сергеевна"; }
};

TEST_F(TNecessaryDialogTest, TheRowsNameTheOrderTheRoomAndTheItem) {
  TDialog D(Variant(1520));
  D.Setup(Snapshot, &Tourist, true);
  ASSERT_EQ(D.gOrders->topLevelItemCount(), 2);
  const std::string Period = FormatDateTimeText(false, TDateTime(June1)) + " - " + FormatDateTimeText(false, TDateTime(June8));
  EXPECT_EQ(D.gOrders->topLevelItem(0)->text(TDialog::colText).toStdString(),
            "Заказ 1520/1, номер 12, Питание: Завтрак, " + Period + ", " + FormatServiceMethodQuantity(7, 2, true));
  EXPECT_EQ(D.gOrders->topLevelItem(1)->text(TDialog::colText).toStdString(), "Заказ 1520/1, номер 12, Пакет: BB, " + Period);
  EXPECT_EQ(D.gOrders->topLevelItem(0)->child(1)->text(TDialog::colText).toStdString(), "Иванова Мария Сергеевна");
  EXPECT_EQ(D.gOrders->headerItem()->text(TDialog::colText).toStdString(), "Заказ ДУ");
  D.show();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&D, "AbodeOrderNecessaryServiceDialog").empty());
}

TEST_F(TNecessaryDialogTest, UncheckedItemsLeaveTheSnapshotOnOk) {
  TDialog D(Variant(1520));
  // The breakfast kept for the first tourist only, the packet refused.
  const bool Ok = RunNecessaryServiceDialog(D, Snapshot, &Tourist, true, [](TvkoOrderBookNecessaryServiceDialog& Dialog) {
    // A click on the order's text toggles nothing; one on its check column does.
    emit Dialog.gOrders->itemClicked(Dialog.gOrders->topLevelItem(1), TDialog::colText);
    EXPECT_EQ(Dialog.gOrders->topLevelItem(1)->checkState(TDialog::colSelected), Qt::Checked);
    emit Dialog.gOrders->itemClicked(Dialog.gOrders->topLevelItem(1), TDialog::colSelected);
    EXPECT_EQ(Dialog.gOrders->topLevelItem(1)->child(0)->checkState(TDialog::colSelected), Qt::Unchecked);
    // Space on the second tourist of the breakfast.
    Dialog.gOrders->setCurrentItem(Dialog.gOrders->topLevelItem(0)->child(1));
    QKeyEvent Space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&Dialog, &Space);
    EXPECT_EQ(Dialog.gOrders->topLevelItem(0)->checkState(TDialog::colSelected), Qt::Checked);
    return true;
  });
  ASSERT_TRUE(Ok);
  ASSERT_EQ(Snapshot.GetCount(), 1);
  EXPECT_EQ(VarToIntOrZero(Snapshot.GetItem(0).GetValue("ServiceId")), 181);
  EXPECT_EQ(Snapshot.GetItem(0).Tourists(), (std::vector<int32_t>{1}));
}

TEST_F(TNecessaryDialogTest, WithoutTheRightEverythingIsConfirmedAndACancelLeavesTheSnapshot) {
  TDialog D(Variant(1520));
  ASSERT_TRUE(RunNecessaryServiceDialog(D, Snapshot, &Tourist, false, [](TvkoOrderBookNecessaryServiceDialog& Dialog) {
    EXPECT_FALSE(Dialog.bCancel->isVisibleTo(&Dialog));
    Dialog.ToggleSelection(0, -1, false);
    emit Dialog.gOrders->itemClicked(Dialog.gOrders->topLevelItem(1), TDialog::colSelected);
    return true;
  }));
  EXPECT_EQ(Snapshot.GetCount(), 2);
  EXPECT_EQ(Snapshot.GetItem(0).Tourists().size(), 2u);
  TDialog Other(Variant(1520));
  EXPECT_FALSE(RunNecessaryServiceDialog(Other, Snapshot, &Tourist, true, [](TvkoOrderBookNecessaryServiceDialog& Dialog) {
    Dialog.ToggleSelection(0, -1, false);
    return false;
  }));
  EXPECT_EQ(Snapshot.GetCount(), 2);
}

}  // namespace
