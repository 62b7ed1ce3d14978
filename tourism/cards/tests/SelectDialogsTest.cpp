// The partner and juridical person select dialogs against the stand-in on loopback, driven
// through their filter bars: the juridical persons' list opens empty and fills at "Отобрать" with a
// geography or a TIN/KPP pattern (wildcards work, an apostrophe stays a character), the partners'
// list stays empty until a geography is chosen and a TIN pattern keeps only partners with a
// matching juridical person; renders of both.
#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>
#include <set>

#include "testkit/SessionTestKit.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "controls/select/garLookupTree.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "framework/garDBClient.h"
#include "session/garClientApplication.h"
#include "tourism/common/vkcReferenceBookDm.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcStartup.h"

namespace {

class TSelectDialogs : public TTourismSessionSuite {};

Variant Town(int32_t Id) { return Geo(Id, 4); }

// The keys the dialog's grid shows (read through its data controller: the grid follows the
// dataset's cursor).
std::set<int> Shown(TgarGridSelectDialog& D) {
  std::set<int> Ids;
  TgarGridDBDataController* C = D.Grid->Levels()[0]->View()->DataController();
  TDataSet* Data = C->DataSet();
  if (!Data || !Data->Active()) return Ids;
  for (int R = 0; R < C->RecordCount(); ++R) Ids.insert(VarToIntDef(C->GetFieldValue(R, Data->FindField("Id")), 0));
  EXPECT_EQ(C->RecordCount(), int(Ids.size()));
  return Ids;
}

// The records of a common lookup that pass a test.
template <class F>
std::set<int> SelectWhere(const char* Lookup, F&& Pass) {
  TpulClientDataSet L;
  L.CloneCursor(vkcCommonData()->FindLookup(Lookup), true);
  std::set<int> Ids;
  for (L.First(); !L.Eof(); L.Next())
    if (Pass(L)) Ids.insert(L.FieldByName("Id")->AsInteger());
  return Ids;
}

std::string Str(TDataSet& D, const char* F) { return D.FieldByName(F)->AsString(); }

void Pick(TvkcReferenceSelectDialog& D, const Variant& Geo, const char* Tin, const char* Kpp) {
  D.eGeo->SetEditValueAsTyped(Geo, true);
  D.eTIN->setText(QString::fromUtf8(Tin));
  D.eKpp->setText(QString::fromUtf8(Kpp));
  D.bRefresh->click();
}

}  // namespace

TEST_F(TSelectDialogs, TheJuridicalPersonsListFillsOnRequestAndTakesTypedPatternsAsText) {
  TvkcJuridicalPersonSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  D.show();
  EXPECT_EQ(D.windowTitle().toStdString(), "Выбор юридического лица");
  EXPECT_FALSE(D.DataOpened());
  EXPECT_TRUE(Shown(D).empty());
  struct Case {
    const char* What;
    Variant Geo;
    const char *Tin, *Kpp;
    std::set<int> Expected;
  };
  const Case Cases[] = {
      {"TIN beginning with 2320", Variant::Null(), "2320%", "",
       SelectWhere("cdsJuridicalPersonLookup", [](TDataSet& L) { return Str(L, "TIN").rfind("2320", 0) == 0; })},
      {"one character for _", Variant::Null(), "232_654321", "", {10}},
      {"KPP and a town", Town(9), "", "3906%",
       SelectWhere("cdsJuridicalPersonLookup",
             [](TDataSet& L) { return Str(L, "KPP").rfind("3906", 0) == 0 && L.FieldByName("TownId")->AsInteger() == 9; })},
      {"an apostrophe is a character of the TIN", Variant::Null(), "1' or TIN like '%", "", {}},
      {"a town alone", Town(15), "", "",
       SelectWhere("cdsJuridicalPersonLookup", [](TDataSet& L) { return L.FieldByName("TownId")->AsInteger() == 15; })},
  };
  for (const Case& C : Cases) {
    Pick(D, C.Geo, C.Tin, C.Kpp);
    EXPECT_TRUE(D.DataOpened()) << C.What;
    EXPECT_EQ(Shown(D), C.Expected) << C.What;
    EXPECT_FALSE(C.What == std::string("a town alone") && C.Expected.size() < 3) << "the demo's Krasnodar has juridical persons";
  }
  EXPECT_FALSE(RenderWidgetToPng(&D, "JuridicalPersonSelectDialog").empty());
  // No criterion: the list is empty again.
  Pick(D, Variant::Null(), "", "");
  EXPECT_FALSE(D.DataOpened());
  EXPECT_TRUE(Shown(D).empty());
}

TEST_F(TSelectDialogs, ThePartnersListWaitsForAGeographyAndNarrowsByTheirJuridicalPersonsTin) {
  auto Params = [](int Kind) { return VarArrayOf({Variant("PartnerDialogKind"), Variant(Kind), Variant::Null()}); };
  TvkcPartnerSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), true, nullptr, nullptr, nullptr, {}, -1, Params(0));
  D.show();
  EXPECT_EQ(D.windowTitle().toStdString(), "Выбор поставщиков");
  EXPECT_TRUE(Shown(D).empty());
  const std::set<int> SochiSuppliers = SelectWhere("cdsPartnerLookup", [](TDataSet& L) {
    return L.FieldByName("TownId")->AsInteger() == 8 && L.FieldByName("IsServiceProvider")->AsBoolean();
  });
  ASSERT_GT(SochiSuppliers.size(), 5u);
  Pick(D, Town(8), "", "");
  EXPECT_EQ(Shown(D), SochiSuppliers);
  // Partner 200 «Аквамарин» of Sochi: its juridical person's TIN.
  TpulClientDataSet J;
  J.CloneCursor(vkcCommonData()->FindLookup("cdsJuridicalPersonLookup"), true);
  ASSERT_TRUE(J.Locate("Id", Variant(200), 0));
  Pick(D, Town(8), Str(J, "TIN").c_str(), "");
  EXPECT_EQ(Shown(D), std::set<int>{200});
  EXPECT_FALSE(RenderWidgetToPng(&D, "PartnerSelectDialog").empty());
  Pick(D, Town(8), "0000%", "");
  EXPECT_TRUE(Shown(D).empty());

  // Carriers: one type, no type column.
  TvkcPartnerSelectDialog Carriers;
  Carriers.DoCreate();
  Carriers.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Params(2));
  EXPECT_EQ(Carriers.windowTitle().toStdString(), "Выбор перевозчика");
  Pick(Carriers, Town(11), "", "");
  EXPECT_EQ(Shown(Carriers), SelectWhere("cdsPartnerLookup", [](TDataSet& L) {
              return L.FieldByName("TownId")->AsInteger() == 11 && L.FieldByName("TypeId")->AsInteger() == 101;
            }));
}

// The main road through the real client code and the stand-in: a supplier found by its
// juridical person's TIN in the partner dialog, its card read through the reference book's
// connection, changed and saved, and the card read again holds the change.
TEST_F(TSelectDialogs, APartnerFoundByTinIsChangedSavedAndReadAgain) {
  TpulClientDataSet J;
  J.CloneCursor(vkcCommonData()->FindLookup("cdsJuridicalPersonLookup"), true);
  ASSERT_TRUE(J.Locate("Id", Variant(203), 0));
  TvkcPartnerSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1,
               VarArrayOf({Variant("PartnerDialogKind"), Variant(0), Variant::Null()}));
  D.show();
  Pick(D, Town(J.FieldByName("TownId")->AsInteger()), Str(J, "TIN").c_str(), Str(J, "KPP").c_str());
  ASSERT_EQ(Shown(D), std::set<int>{203});
  const Variant Key = D.GetFocusedKey();
  ASSERT_EQ(VarToIntDef(Key, 0), 203);

  auto Card = [&] {
    auto C = std::make_unique<TgarClientDataSet>();
    C->SetChildConnection(&GetVkcReferenceBookData().ccReferenceBook);
    C->SetProviderName("vkc_Partner_Edit");
    C->Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Key);
    C->Open();
    return C;
  };
  auto C = Card();
  ASSERT_EQ(C->RecordCount(), 1);
  EXPECT_EQ(Str(*C, "ShortName"), "Горизонт");
  C->Edit();
  C->FieldByName("Name")->SetAsString("АО «Горизонт-Отель Юг»");
  C->Post();
  EXPECT_EQ(C->ApplyUpdates(0), 0);
  EXPECT_EQ(Str(*Card(), "Name"), "АО «Горизонт-Отель Юг»");
}

TEST_F(TSelectDialogs, TheSingleSelectJuridicalPersonDialogOffersOkForTheFocusedRow) {
  TvkcJuridicalPersonSelectDialog D;
  D.DoCreate();
  D.Initialize(Variant(), false, nullptr, nullptr, nullptr, {}, -1, Variant());
  D.show();
  D.aOK->Update();
  EXPECT_FALSE(D.aOK->isEnabled()) << "nothing to pick in the empty list";
  Pick(D, Town(15), "", "");
  QApplication::processEvents();
  TgarGridDBTableView* V = D.Grid->Levels()[0]->View();
  ASSERT_GT(V->DataController()->RecordCount(), 1);
  for (int Row : {0, 1}) {
    ASSERT_TRUE(V->FocusRecord(Row));
    QApplication::processEvents();
    D.aOK->Update();
    EXPECT_TRUE(D.aOK->isEnabled()) << Row;
    EXPECT_TRUE(D.bOK->isEnabled()) << Row;
  }
}
