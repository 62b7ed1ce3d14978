// The dataset behind a form's components, the tariff questions asked of a component, and the
// money cells of a grid in the currency of their record.
#include <QApplication>
#include <QObject>

#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/ui/tests/RowsGrid.h"
#include "tourism/ui/tests/TourismUIFixture.h"
#include "tourism/ui/vkcComponentData.h"

TEST_F(TTourismUI, AComponentsDatasetAndItsTariffAreFoundThroughTheComponent) {
  TpulClientDataSet Tariffs;
  for (const auto& [Name, Type] : std::vector<std::pair<const char*, TFieldType>>{
           {"Id", ftInteger}, {"TariffType", ftInteger}, {"Inactive", ftBoolean}, {"ExternalOwned", ftBoolean}})
    Tariffs.FieldDefs().Add(Name, Type);
  Tariffs.CreateDataSet();
  // Type 1001 is visible when it is neither inactive nor external. Type 1003 is active unless
  // inactive, even when external, as the fourth row shows. Type 6 is neither, whatever its flags
  // say here.
  const struct {
    int32_t Type;
    bool Inactive, External;
    bool Visible, Active;
  } Rows[] = {{1001, false, false, true, false},
              {1001, true, false, false, false},
              {1001, false, true, false, false},
              {1003, false, true, false, true},
              {1003, true, false, false, false},
              {6, false, false, false, false}};
  int32_t Id = 0;
  for (const auto& R : Rows) {
    // The ids run from 1 to 6 in the order of Rows, and the second loop counts them again from 0
    // to find the same records.
    Tariffs.Append();
    Tariffs.FieldByName("Id")->SetValue(Variant(++Id));
    Tariffs.FieldByName("TariffType")->SetValue(Variant(R.Type));
    Tariffs.FieldByName("Inactive")->SetValue(Variant(R.Inactive));
    Tariffs.FieldByName("ExternalOwned")->SetValue(Variant(R.External));
    Tariffs.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Tariffs);
  // Declared after the dataset and the source, so it is destroyed first and takes the editor and
  // the view with it while both still exist.
  QWidget Window;
  auto* Edit = new TgarDBTextEdit(&Window);
  Edit->DataBinding()->SetDataSource(&Source);
  Edit->DataBinding()->SetDataField("TariffType");
  auto* View = new TgarGridDBTableView(&Window);
  View->DataController()->SetDataSource(&Source);
  QObject Other;
  EXPECT_EQ(GetComponentDataSet(Edit), &Tariffs);
  EXPECT_EQ(GetComponentDataSet(View), &Tariffs);
  // The controller is accepted as well as the view that holds it. An object without data, or a
  // null pointer, gives null and doesn't fail.
  EXPECT_EQ(GetComponentDataSet(View->DataController()), &Tariffs);
  EXPECT_EQ(GetComponentDataSet(&Other), nullptr);
  EXPECT_EQ(GetComponentDataSet(nullptr), nullptr);
  // With no dataset behind the component there is no tariff to judge, so the answer is false.
  EXPECT_FALSE(IsTariffLookupRecordVisible(&Other));
  Id = 0;
  for (const auto& R : Rows) {
    // Both questions are answered from the dataset's current record, so the cursor has to be moved
    // first. One is asked through the editor and the other through the view, which covers both
    // ways to the dataset.
    ASSERT_TRUE(Tariffs.Locate("Id", Variant(++Id), 0));
    EXPECT_EQ(IsTariffLookupRecordVisible(Edit), R.Visible) << Id;
    EXPECT_EQ(IsTariffLookupRecordActive(View), R.Active) << Id;
  }
}

TEST_F(TTourismUI, MoneyCellsShowTheirAmountInTheCurrencyOfTheirRecord) {
  // A currency of 0 counts as none, just like Null. The last row has a currency but no amount,
  // which is a different case from the two before it.
  const struct {
    const char* Name;
    Variant Amount, Currency;
    bool Shown;  // else the text is empty
  } Rows[] = {{"В рублях", Variant(Currency::FromDouble(1234.5)), Variant(1), true},
              {"В евро", Variant(Currency::FromDouble(99.99)), Variant(2), true},
              {"Без валюты", Variant(Currency::FromDouble(10)), Variant::Null(), false},
              {"Валюта 0", Variant(Currency::FromDouble(10)), Variant(0), false},
              {"Без суммы", Variant::Null(), Variant(1), false}};
  std::vector<std::vector<Variant>> Data;
  for (const auto& R : Rows) Data.push_back({R.Name, R.Amount, R.Currency});
  TRowsGrid G({{"Name", ftString, 30}, {"Amount", ftCurrency}, {"CurrencyId", ftInteger}}, Data);
  G.AddColumn("Name", "Строка");
  TgarGridColumn* Amount = G.AddColumn("Amount", "Сумма", 120);
  G.AddColumn("CurrencyId", "Валюта");
  // The last argument is the text for a missing amount; it isn't used when the currency is what is
  // missing.
  SetMoneyCellText(Amount, "CurrencyId", "(нет)");
  G.Show(380, 170);
  TgarGridDBDataController* Ctl = G.Controller();
  for (int R = 0; R < Ctl->RecordCount(); ++R) {
    SCOPED_TRACE(Rows[R].Name);
    // Column 1 is Amount, the second column added, and row R matches Rows[R] because the grid
    // keeps the order of the data.
    const std::string Text = Ctl->data(Ctl->index(R, 1), Qt::DisplayRole).toString().toStdString();
    if (Rows[R].Shown) {
      // The expected text comes from FormatMoneyText with the row's own currency, so this checks
      // which currency the cell uses and not how money is written.
      EXPECT_EQ(Text, FormatMoneyText(Rows[R].Amount, Rows[R].Currency, false, false));
      EXPECT_FALSE(Text.empty());
    } else {
      // The amount decides: the last row shows "(нет)" though it has currency 1, while an amount
      // of 10 without a currency shows nothing, so no bare number appears.
      EXPECT_EQ(Text, Rows[R].Amount.IsNull() ? "(нет)" : "");
    }
  }
  EXPECT_FALSE(RenderWidgetToPng(&G.Form, "TourismMoneyCells").empty());
}
