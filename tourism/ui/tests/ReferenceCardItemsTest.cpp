// The juridical person and bank items that open their records' cards, against the stand-in: the
// edit item with no value first searches (the record found becomes the editor's value), and with a
// value opens its card; the view item opens the card for viewing
// and keeps the editor read-only meanwhile.
#include <QApplication>
#include <QRadioButton>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "framework/ui/garAppEditFm.h"
#include "runtime/pulVariants.h"
#include "testkit/TestServer.h"
#include "tourism/cards/vkcBankEditFrm.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/tests/CardTestForms.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

Variant FirstId(const char* Lookup) {
  TgarClientDataSource* Source = vkcCommonData()->FindLookup(Lookup);
  if (!Source->Active()) Source->Open();
  TpulClientDataSet L;
  L.CloneCursor(Source, true);
  L.First();
  return L.Eof() ? Variant::Null() : L.FieldByName("Id")->Value();
}

// Answers the search dialog: the record found (Null: "create a new one").
struct TSearchAnswer {
  std::string Title;
  bool Asked = false;
  explicit TSearchAnswer(const Variant& Found) {
    SetModalFormTestHook([this, Found](TpulForm& F) {
      auto* D = dynamic_cast<TvkcSearchReferenceDialog*>(&F);
      ASSERT_NE(D, nullptr);
      Asked = true;
      Title = D->windowTitle().toStdString();
      if (VarIsEmptyValue(Found)) {
        D->rbNew->setChecked(true);
      } else {
        D->rbSearch->setChecked(true);
        D->eValue->SetEditValueAsTyped(Found, true);
      }
      D->bOK->click();
    });
  }
  ~TSearchAnswer() { SetModalFormTestHook(nullptr); }
};

}  // namespace

TEST_F(TTourismUI, TheBankEditItemSearchesWithoutAValueAndOpensTheBanksCardWithOne) {
  TCards Cards;
  TvkcCommonRepository R(*vkcCommonData());
  const Variant Bank = FirstId("cdsBankActiveLookup");
  ASSERT_FALSE(VarIsEmptyValue(Bank));
  TLookupForm F(R, "erBankEditLookup", "BankId", Variant::Null());
  ASSERT_EQ(F.Box->Properties()->Buttons().size(), 2u);
  EXPECT_EQ(F.Box->Properties()->Buttons()[1].Kind, bkEllipsis);
  {
    TSearchAnswer Answer(Bank);
    F.Box->ClickButton(1);
    EXPECT_TRUE(Answer.Asked);
    EXPECT_EQ(Answer.Title, "Поиск банка");
  }
  EXPECT_EQ(VarToIntDef(F.Box->EditValue(), 0), VarToIntDef(Bank, -1)) << "the bank found, no card";
  EXPECT_EQ(ShownCard<TvkcBankEditFrame>(), nullptr);
  // With a value the card of that bank opens.
  F.Box->ClickButton(1);
  TvkcBankEditFrame* Card = OpenCard<TvkcBankEditFrame>();
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(VarToIntDef(Card->DataSet()->FieldByName("Id")->Value(), 0), VarToIntDef(Bank, -1));
  TCards::CloseCards();
}

TEST_F(TTourismUI, TheJuridicalPersonViewItemOpensItsCardForViewing) {
  TCards Cards;
  TvkcCommonRepository R(*vkcCommonData());
  const Variant Person = FirstId("cdsJuridicalPersonActiveLookup");
  ASSERT_FALSE(VarIsEmptyValue(Person));
  TLookupForm Empty(R, "erJuridicalPersonViewLookup", "JuridicalPersonId", Variant::Null());
  Empty.Box->ClickButton(1);
  EXPECT_EQ(ShownCard<TvkcJuridicalPersonEditFrame>(), nullptr) << "no value, no card";
  TLookupForm F(R, "erJuridicalPersonViewLookup", "JuridicalPersonId", Person);
  EXPECT_FALSE(F.Box->Properties()->ReadOnly());
  EXPECT_FALSE(F.Box->Properties()->Buttons()[1].Glyph.isNull());
  F.Box->ClickButton(1);
  TvkcJuridicalPersonEditFrame* Card = OpenCard<TvkcJuridicalPersonEditFrame>();
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(VarToIntDef(Card->DataSet()->FieldByName("Id")->Value(), 0), VarToIntDef(Person, -1));
  EXPECT_EQ(Card->DataSet()->State(), dsBrowse);
  EXPECT_FALSE(F.Box->Properties()->ReadOnly()) << "the editor's own state comes back";
}
