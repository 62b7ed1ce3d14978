// The lookup and inheritance managers over real data-bound editors: the parent's value in the
// parent-default look, an emptied editor filled again, the override bits of the mask field (the sign
// bit too) set by a change and cleared by a restore.
#include <QApplication>
#include <QBoxLayout>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcCommonCtrls.h"

namespace {

struct TContractRecord {
  TpulClientDataSet D;
  TDataSource Source;
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  TgarDBTextEdit *ePerson, *ePhone;
  explicit TContractRecord(bool WithMask = true) {
    D.FieldDefs().Add("JuridicalPersonId", ftString, 20);
    D.FieldDefs().Add("Phone", ftString, 20);
    if (WithMask) D.FieldDefs().Add("InheritanceMask", ftInteger);
    D.CreateDataSet();
    D.Append();
    D.FieldByName("JuridicalPersonId")->SetAsString("ООО Ромашка");
    if (WithMask) D.FieldByName("InheritanceMask")->SetAsInteger(0);
    D.Post();
    Source.SetDataSet(&D);
    auto* L = new QVBoxLayout(Form.get());
    ePerson = new TgarDBTextEdit(Form.get());
    ePerson->setObjectName("ePerson");
    ePhone = new TgarDBTextEdit(Form.get());
    ePhone->setObjectName("ePhone");
    for (auto [E, Field] : {std::pair{ePerson, "JuridicalPersonId"}, std::pair{ePhone, "Phone"}}) {
      E->DataBinding()->SetDataSource(&Source);
      E->DataBinding()->SetDataField(Field);
      L->addWidget(E);
    }
    Form->resize(300, 90);
    Form->show();
    QApplication::processEvents();
  }
  int Mask() { return D.FieldByName("InheritanceMask")->AsInteger(); }
};

// Types a text into an editor and posts it.
void Type(TgarCustomEdit* E, const char* Text) {
  E->SetEditValueAsTyped(Variant(std::string(Text)), true);
}

bool Italic(TgarCustomEdit* E) { return E->InnerControl()->font().italic(); }

}  // namespace

TEST(TourismInheritanceManager, TheParentsValueLooksInheritedUntilTheUserOverridesIt) {
  TContractRecord R;
  TvkcInheritanceManager M(&R.D, "InheritanceMask");
  R.D.Edit();
  M.AddInheritedEdit(R.ePerson, Variant(std::string("ООО Ромашка")), 65536, "JuridicalPersonId", false, false);
  M.UpdateStyles();
  EXPECT_FALSE(M.IsBitSet(65536));
  EXPECT_TRUE(Italic(R.ePerson));
  EXPECT_FALSE(M.IsOverridden(R.ePerson));
  // The user types another person: the bit is set and the editor looks like its own.
  Type(R.ePerson, "ООО Василек");
  EXPECT_EQ(R.Mask(), 65536);
  EXPECT_TRUE(M.IsOverridden(R.ePerson));
  EXPECT_FALSE(Italic(R.ePerson));
  EXPECT_FALSE(RenderWidgetToPng(R.Form.get(), "TourismInheritanceOverridden").empty());
  // Restoring takes the parent's value back and clears the bit.
  M.RestoreInherited(R.ePerson);
  EXPECT_EQ(R.D.FieldByName("JuridicalPersonId")->AsString(), "ООО Ромашка");
  EXPECT_EQ(R.Mask(), 0);
  EXPECT_TRUE(Italic(R.ePerson));
  EXPECT_FALSE(RenderWidgetToPng(R.Form.get(), "TourismInheritanceInherited").empty());
  // Clearing the manager in edit state clears the mask; the editor keeps its own look afterwards.
  Type(R.ePerson, "ООО Василек");
  EXPECT_EQ(R.Mask(), 65536);
  M.Clear();
  EXPECT_EQ(R.Mask(), 0);
  EXPECT_FALSE(Italic(R.ePerson));
  EXPECT_FALSE(M.HasEdit(R.ePerson));
}

TEST(TourismInheritanceManager, MaskBitsCountTheSignBitAndARecordWithoutAMaskOverridesAll) {
  TContractRecord R;
  TvkcInheritanceManager M(&R.D, "InheritanceMask");
  const int32_t Sign = INT32_MIN;
  struct Case {
    int32_t Bit;
    bool Value;
    int32_t Expected;
  } Cases[] = {{1, true, 1}, {4, true, 5}, {Sign, true, static_cast<int32_t>(0x80000005u)}, {1, false, static_cast<int32_t>(0x80000004u)},
               {Sign, false, 4}, {4, false, 0}, {-1, true, 0}};
  // Outside editing nothing changes.
  M.SetBit(1, true);
  EXPECT_EQ(R.Mask(), 0);
  R.D.Edit();
  for (const Case& C : Cases) {
    M.SetBit(C.Bit, C.Value);
    EXPECT_EQ(R.Mask(), C.Expected) << C.Bit;
    if (C.Bit != -1) {
      EXPECT_EQ(M.IsBitSet(C.Bit), C.Value) << C.Bit;
    }
  }
  TContractRecord NoMask(false);
  TvkcInheritanceManager N(&NoMask.D, "InheritanceMask");
  EXPECT_TRUE(N.IsBitSet(1));
}

TEST(TourismLookupManager, AnEmptiedEditorTakesTheParentsValueAgain) {
  TContractRecord R;
  TvkcLookupManager M;
  R.D.Edit();
  int OwnHandlerCalls = 0;
  R.ePhone->OnEditValueChanged = [&](TgarCustomEdit*) { ++OwnHandlerCalls; };
  M.AddLookupEdit(R.ePhone, Variant(std::string("+7 495 000-00-00")), true, true);
  EXPECT_EQ(R.D.FieldByName("Phone")->AsString(), "+7 495 000-00-00");  // applied at once
  EXPECT_TRUE(Italic(R.ePhone));
  Type(R.ePhone, "+7 812 111-11-11");
  EXPECT_FALSE(Italic(R.ePhone));
  Type(R.ePhone, "");
  EXPECT_EQ(R.D.FieldByName("Phone")->AsString(), "+7 495 000-00-00");
  EXPECT_TRUE(Italic(R.ePhone));
  EXPECT_GE(OwnHandlerCalls, 3);  // the editor's own handler still runs
  // Removing the editor gives its handler and look back.
  M.RemoveEdit(R.ePhone);
  EXPECT_FALSE(Italic(R.ePhone));
  OwnHandlerCalls = 0;
  Type(R.ePhone, "");
  EXPECT_EQ(R.D.FieldByName("Phone")->AsString(), "");
  EXPECT_EQ(OwnHandlerCalls, 1);
}
