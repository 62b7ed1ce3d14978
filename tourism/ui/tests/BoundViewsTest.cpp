// The views of "vrCommon" whose data their users bind: partners, persons, source documents and
// hotels; the hotel and partner select dialogs show the hotel and partner views' columns.
#include <QApplication>

#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/select/garLookupTree.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

std::vector<std::string> Captions(const TgarGridDBDataController* C, bool VisibleOnly) {
  std::vector<std::string> Out;
  for (int I = 0; I < C->ColumnCount(); ++I)
    // The dialog's own mark columns have no caption.
    if ((!VisibleOnly || C->Column(I)->Visible) && !C->Column(I)->Caption.empty()) Out.push_back(C->Column(I)->Caption);
  return Out;
}

}  // namespace

TEST_F(TTourismUI, TheViewsTheirUsersBindListTheirColumnsAndTheHotelDialogShowsTheHotelView) {
  TvkcCommonRepository R(*vkcCommonData());
  using TNames = std::vector<std::string>;
  const struct {
    const char* View;
    TNames Columns;
  } Cases[] = {
      {"vrHotel",
       {"Страна", "Регион", "Объект размещения", "Код", "Название", "Тип", "Категория", "Район", "Населенный пункт",
        "Не используется"}},
      {"vrPartner", {"Партнер", "Тип", "Населенный пункт", "Поставщик", "Покупатель", "Не используется"}},
      {"vrPerson",
       {"Фамилия", "Имя", "Отчество", "Дата рождения", "Город", "Номер паспорта", "Телефон", "E-mail", "Комментарий",
        "Домашний адрес"}},
      {"vrOriginalDocument", {"Номер", "Дата", "Комментарий", "Документ"}},
      {"vrNonstandardService", {"Тип услуги", "Название", "Способ представления", "На человека"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.View);
    TgarGridDBTableView* V = R.Views().View(C.View);
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->DataController()->DataSource(), nullptr) << "no data of its own";
    EXPECT_EQ(Captions(V->DataController(), false), C.Columns);
  }
  // Bound to the hotels, the view tells where each hotel lies and names it.
  TgarGridDBTableView* Hotels = R.Views().View("vrHotel");
  TgarClientDataSource* Lookup = vkcCommonData()->FindLookup("cdsHotelLookup");
  if (!Lookup->Active()) Lookup->Open();
  TpulClientDataSet List;
  List.CloneCursor(Lookup, true);
  TDataSource Source;
  Source.SetDataSet(&List);
  TgarGridDBDataController* C = Hotels->DataController();
  C->SetKeyFieldNames("Id");
  C->SetDataSource(&Source);
  const int Row = C->FindRecordIndexByKey(Variant(1));
  ASSERT_GE(Row, 0);
  std::vector<std::string> Shown;
  for (int I = 0; I < C->ColumnCount(); ++I) Shown.push_back(C->GetDisplayText(Row, C->Column(I)));
  EXPECT_EQ(Shown[0], "Россия");
  EXPECT_EQ(Shown[1], "Краснодарский край");
  EXPECT_EQ(Shown[2], "Морская звезда");
  EXPECT_EQ(Shown[4], "Морская звезда");
  EXPECT_EQ(Shown[7], "Большой Сочи");
  EXPECT_EQ(Shown[8], "Сочи");
  C->SetDataSource(nullptr);
  C->SetKeyFieldNames("");

  // The hotel dialog: the view's columns, without the inactive mark (inactive hotels are not
  // offered) and the name the hotel's column already shows.
  TvkcHotelSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  D.show();
  QApplication::processEvents();
  TgarGridDBTableView* DialogView = D.Grid->Levels()[0]->View();
  EXPECT_EQ(Captions(DialogView->DataController(), false), Cases[0].Columns);
  EXPECT_EQ(Captions(DialogView->DataController(), true),
            (TNames{"Страна", "Регион", "Объект размещения", "Код", "Тип", "Категория", "Район", "Населенный пункт"}));
  EXPECT_FALSE(RenderWidgetToPng(&D, "TourismHotelViewInHotelDialog").empty());

  // The partner dialog: the partner view's columns; its kind tells who supplies or buys, and
  // inactive partners are not offered.
  TvkcPartnerSelectDialog P;
  P.DoCreate();
  P.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1,
               VarArrayOf({Variant("PartnerDialogKind"), Variant(0), Variant::Null()}));
  P.show();
  // The suppliers of Sochi.
  P.eGeo->SetEditValueAsTyped(Variant(int64_t(40000000008LL)), true);
  P.bRefresh->click();
  QApplication::processEvents();
  TgarGridDBDataController* PC = P.Grid->Levels()[0]->View()->DataController();
  EXPECT_EQ(Captions(PC, false), Cases[1].Columns);
  EXPECT_EQ(Captions(PC, true), (TNames{"Партнер", "Тип", "Населенный пункт"}));
  ASSERT_GT(PC->RecordCount(), 0);
  EXPECT_EQ(PC->GetDisplayText(0, PC->ColumnByName("clTown")), "Сочи");
  EXPECT_FALSE(RenderWidgetToPng(&P, "TourismPartnerViewInPartnerDialog").empty());
}

// An order book's own services: grouped by their type (hidden), one chosen at a time, by key "Id";
// the type, method and per-person mark shown by the repository's items.
TEST_F(TTourismUI, TheNonstandardServiceViewGroupsABooksServicesByType) {
  TvkcCommonRepository R(*vkcCommonData());
  TgarGridDBTableView* V = R.Views().View("vrNonstandardService");
  ASSERT_NE(V, nullptr);
  EXPECT_FALSE(V->MultiSelect());
  TgarGridDBDataController* C = V->DataController();
  EXPECT_EQ(C->KeyFieldNames(), "Id");
  const struct {
    const char* Field;
    bool Visible;
    int Group;
    const char* Item;
  } Columns[] = {{"ServiceTypeId", false, 0, "erServiceTypeLookup"},
                 {"Name_multilanguage", true, -1, nullptr},
                 {"ServiceMethod", true, -1, "erServiceMethodImageComboBox"},
                 {"IsIndividual", true, -1, "erCheck"}};
  for (const auto& E : Columns) {
    SCOPED_TRACE(E.Field);
    TgarGridColumn* Column = C->ColumnByFieldName(E.Field);
    ASSERT_NE(Column, nullptr);
    EXPECT_EQ(Column->Visible, E.Visible);
    EXPECT_EQ(Column->GroupIndex, E.Group);
    EXPECT_EQ(Column->Properties, E.Item ? R.Item(E.Item)->Properties() : nullptr);
  }
}
