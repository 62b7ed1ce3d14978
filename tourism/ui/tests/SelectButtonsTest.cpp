// The select buttons of the hotel, employee, juridical person and partner items against the
// stand-in: a click opens the select dialog of the item's records, the row picked there with OK
// becomes the editor's value; Cancel leaves it. The partner items open the partner dialog of their
// kind, named after the buyer field the editor edits; the plain partner item has no kind to offer.
#include <QApplication>
#include <QLineEdit>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/select/garLookupTree.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcSelectGridDlg.h"
#include "tourism/cards/vkcSelectTreeGridDlg.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/ui/tests/CardTestForms.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// Answers the next modal dialog: Act gets it (the test's checks and picks), then OK is clicked
// when Ok is set, else the dialog is cancelled.
struct TDialogAnswer {
  std::string Title, Class;
  TDialogAnswer(std::function<void(TgarSelectDialog&)> Act, bool Ok) {
    SetModalFormTestHook([this, Act, Ok](TpulForm& F) {
      auto* D = dynamic_cast<TgarSelectDialog*>(&F);
      ASSERT_NE(D, nullptr);
      Title = D->windowTitle().toStdString();
      Class = D->metaObject()->className();
      QApplication::processEvents();
      if (Act) Act(*D);
      if (!Ok) return;
      D->aOK->Update();
      ASSERT_TRUE(D->bOK->isEnabled()) << Title;
      D->bOK->click();
    });
  }
  ~TDialogAnswer() { SetModalFormTestHook(nullptr); }
};

// Focuses the row of the record with that key in the dialog's grid.
void FocusKey(TgarSelectDialog& D, const Variant& Key) {
  auto* G = dynamic_cast<TgarGridSelectDialog*>(&D);
  ASSERT_NE(G, nullptr);
  TgarGridDBDataController* C = G->Grid->Levels()[0]->View()->DataController();
  const int Record = C->FindRecordIndexByKey(Key);
  ASSERT_GE(Record, 0) << VarToStr(Key) << " is not listed";
  ASSERT_TRUE(G->FocusRecordOf(C, Record));
}

// A record of a common lookup (its first one when Id is Null) and a field of it.
Variant LookupValue(const char* Lookup, const Variant& Id, const char* Field) {
  TgarClientDataSource* Source = vkcCommonData()->FindLookup(Lookup);
  if (!Source->Active()) Source->Open();
  if (VarIsEmptyValue(Id)) {
    // The lookup itself: its filter decides what it holds.
    for (Source->First(); !Source->Eof(); Source->Next())
      if (!VarIsEmptyValue(Source->FieldByName("TownId")->Value())) return Source->FieldByName(Field)->Value();
    return Variant::Null();
  }
  TpulClientDataSet L;
  L.CloneCursor(Source, true);
  return L.Locate("Id", Id, 0) ? L.FieldByName(Field)->Value() : Variant::Null();
}

Variant TownGeo(const Variant& TownId) { return Variant(int64_t(VarToIntDef(TownId, 0)) + 4 * 10000000000LL); }

// The dialog's geography: the hotel dialog narrows at once, a reference dialog on "Отобрать".
void Narrow(TgarSelectDialog& D, const Variant& Geo) {
  if (auto* H = dynamic_cast<TvkcHotelGeoSelectDialog*>(&D)) {
    H->eGeo->SetEditValueAsTyped(Geo, true);
    QApplication::processEvents();
    return;
  }
  auto* R = dynamic_cast<TvkcReferenceSelectDialog*>(&D);
  ASSERT_NE(R, nullptr);
  R->eGeo->SetEditValueAsTyped(Geo, true);
  R->bRefresh->click();
  QApplication::processEvents();
}

}  // namespace

TEST_F(TTourismUI, TheEmployeeItemsButtonPicksAnEmployeeInTheEmployeeDialog) {
  TvkcCommonRepository R(*vkcCommonData());
  TLookupForm F(R, "erEmployeeLookup", "EmployeeId", Variant(1));
  const auto& Buttons = F.Box->Properties()->Buttons();
  ASSERT_EQ(Buttons.size(), 2u);
  EXPECT_TRUE(Buttons[1].Visible);
  EXPECT_FALSE(Buttons[1].Glyph.isNull()) << "the select button's picture";
  {
    // Cancel keeps the employee.
    TDialogAnswer Answer([](TgarSelectDialog& D) { FocusKey(D, Variant(2)); }, false);
    F.Box->ClickButton(1);
    EXPECT_EQ(Answer.Title, "Выбор сотрудника");
    EXPECT_EQ(VarToIntDef(F.Box->EditValue(), 0), 1);
  }
  {
    TDialogAnswer Answer(
        [](TgarSelectDialog& D) {
          FocusKey(D, Variant(2));
          D.resize(720, 420);
          EXPECT_FALSE(RenderWidgetToPng(&D, "EmployeeSelectDialogFromItsLookup").empty());
        },
        true);
    F.Box->ClickButton(1);
    EXPECT_EQ(Answer.Class, "TvkcEmployeeSelectDialog");
  }
  EXPECT_EQ(VarToIntDef(F.Box->EditValue(), 0), 2);
  EXPECT_EQ(F.Box->EditingText(), R.LookupProperties("erEmployeeLookup")->GetDisplayText(Variant(2)));
  EXPECT_FALSE(F.Box->EditingText().empty());
  EXPECT_FALSE(RenderWidgetToPng(&F.Form, "EmployeeLookupWithSelectButton").empty());
}

TEST_F(TTourismUI, TheHotelAndJuridicalPersonItemsButtonsPickInTheirDialogs) {
  TvkcCommonRepository R(*vkcCommonData());
  struct Case {
    const char* Item;
    const char* Field;
    const char* DialogClass;
    const char* Title;
    const char* Lookup;  // the records offered
    bool ByGeography;    // the dialog lists nothing before a geography is chosen
  } Cases[] = {
      {"erHotelLookup", "HotelId", "TvkcHotelGeoSelectDialog", "Выбор объекта размещения", "cdsHotelActiveLookup", true},
      {"erJuridicalPersonLookup", "JuridicalPersonId", "TvkcJuridicalPersonSelectDialog", "Выбор юридического лица",
       "cdsJuridicalPersonActiveLookup", true},
  };
  for (const Case& C : Cases) {
    const Variant Pick = LookupValue(C.Lookup, Variant::Null(), "Id");
    ASSERT_FALSE(VarIsEmptyValue(Pick)) << C.Item;
    TLookupForm F(R, C.Item, C.Field, Variant::Null());
    TDialogAnswer Answer(
        [&](TgarSelectDialog& D) {
          if (C.ByGeography) Narrow(D, TownGeo(LookupValue(C.Lookup, Pick, "TownId")));
          FocusKey(D, Pick);
        },
        true);
    F.Box->ClickButton(1);
    EXPECT_EQ(Answer.Class, C.DialogClass);
    EXPECT_EQ(Answer.Title, C.Title);
    EXPECT_EQ(VarToIntDef(F.Box->EditValue(), 0), VarToIntDef(Pick, -1)) << C.Item;
  }
}

TEST_F(TTourismUI, ThePartnerItemsButtonsOpenThePartnerDialogOfTheirKind) {
  TvkcCommonRepository R(*vkcCommonData());
  struct Case {
    const char* Item;
    const char* Field;
    const char* Title;
    const char* Offered;  // the item's drop-down: the partners the dialog may offer
  } Cases[] = {
      {"erSupplierLookup", "SupplierId", "Выбор поставщика", "cdsSupplierActiveLookup"},
      {"erCustomerLookup", "CustomerId", "Выбор покупателя", "cdsCustomerActiveLookup"},
      {"erCustomerLookup", "TouragencyId", "Выбор турагентства", "cdsCustomerActiveLookup"},
      {"erCustomerLookup", "SubagencyId", "Выбор субагентства", "cdsCustomerActiveLookup"},
      {"erCarrierLookup", "CarrierId", "Выбор перевозчика", "cdsCarrierActiveLookup"},
      {"erCorporativeClientLookup", "PartnerId", "Выбор корпоративного клиента", "cdsCorporativeClientLookup"},
  };
  for (const Case& C : Cases) {
    const Variant Pick = LookupValue(C.Offered, Variant::Null(), "Id");
    ASSERT_FALSE(VarIsEmptyValue(Pick)) << C.Offered;
    TLookupForm F(R, C.Item, C.Field, Variant::Null());
    TDialogAnswer Answer(
        [&](TgarSelectDialog& D) {
          Narrow(D, TownGeo(LookupValue("cdsPartnerLookup", Pick, "TownId")));
          FocusKey(D, Pick);
          if (std::string(C.Field) == "TouragencyId") {
            EXPECT_FALSE(RenderWidgetToPng(&D, "PartnerSelectDialogFromItsLookup").empty());
          }
        },
        true);
    F.Box->ClickButton(1);
    EXPECT_EQ(Answer.Class, "TvkcPartnerSelectDialog") << C.Item;
    EXPECT_EQ(Answer.Title, C.Title) << C.Item << " " << C.Field;
    EXPECT_EQ(VarToIntDef(F.Box->EditValue(), 0), VarToIntDef(Pick, -1)) << C.Item << " " << C.Field;
  }
  // The plain partner item does not say which partners to offer.
  TLookupForm F(R, "erPartnerLookup", "PartnerId", Variant::Null());
  try {
    F.Box->Properties()->OnButtonClick(F.Box, 1);
    ADD_FAILURE() << "no dialog for the plain partner item";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Диалог выбора для TvkcEditRepositoryLookupComboBoxItem не поддерживается");
  }
}

// A reference list narrows to the record picked in the select dialog of its filter bar.
TEST_F(TTourismUI, AReferenceListIsNarrowedToTheRecordPickedInTheDialogOfItsFilter) {
  TvkcReferenceViewsModule Module;
  struct Case {
    const char* Frame;
    const char* Field;
    const char* Title;
    const char* Lookup;  // the picked record's, for its town
    size_t MinShown;     // the distinct values the list shows before the filter
  } Cases[] = {
      {"TvkcAbodePacketViewFrame", "HotelId", "Выбор объекта размещения", "cdsHotelLookup", 2},
      {"TvkcTransferViewFrame", "SupplierId", "Выбор поставщика", "cdsPartnerLookup", 1},
      {"TvkcTripViewFrame", "CarrierId", "Выбор перевозчика", "cdsPartnerLookup", 1},
  };
  for (const Case& K : Cases) {
    std::unique_ptr<QWidget> W(CreateRegisteredClass<QWidget, QWidget>(K.Frame, nullptr));
    auto* View = dynamic_cast<TvkcReferenceViewFrame*>(W.get());
    ASSERT_NE(View, nullptr) << K.Frame;
    View->resize(1100, 420);
    View->DoCreate();
    View->DoOpen();
    auto* Filter = dynamic_cast<TgarCustomLookupComboBox*>(View->FilterEdit(K.Field));
    ASSERT_NE(Filter, nullptr) << K.Frame;
    TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
    TField* Field = C->DataSet()->FindField(K.Field);
    ASSERT_NE(Field, nullptr) << K.Frame;
    auto ShownValues = [&] {
      std::set<int32_t> Ids;
      for (int Row = 0; Row < C->rowCount(); ++Row)
        Ids.insert(VarToIntDef(C->GetFieldValue(C->RecordIndexOf(C->index(Row, 0)), Field), 0));
      Ids.erase(0);
      return Ids;
    };
    const std::set<int32_t> All = ShownValues();
    ASSERT_GE(All.size(), K.MinShown) << K.Frame;
    const int32_t Pick = *All.rbegin();
    View->show();
    QApplication::processEvents();
    {
      TDialogAnswer Answer(
          [&](TgarSelectDialog& D) {
            Narrow(D, TownGeo(LookupValue(K.Lookup, Variant(Pick), "TownId")));
            FocusKey(D, Variant(Pick));
          },
          true);
      Filter->ClickButton(1);
      EXPECT_EQ(Answer.Title, K.Title) << K.Frame;
    }
    EXPECT_EQ(VarToIntDef(Filter->EditValue(), 0), Pick) << K.Frame;
    EXPECT_EQ(ShownValues(), std::set<int32_t>{Pick}) << K.Frame;
    if (std::string(K.Field) == "HotelId") {
      EXPECT_FALSE(RenderWidgetToPng(View, "AbodePacketsByHotelPicked").empty());
    }
    Filter->SetEditValueAsTyped(Variant::Null(), false);
    EXPECT_EQ(ShownValues(), All) << K.Frame;
  }
}
