// The about box: the program's and the add-ons' versions, a shorter box without add-ons, and
// memory figures from the system.
#include <gtest/gtest.h>

#include "controls/pulAboutDlg.h"
#include "controls/pulFormRender.h"

// ShowAboutDialog is modal, so the checks run in a hook that receives the form and ends it by
// clicking OK. Two boxes that are filled but never shown then compare the heights with and without
// the add-on list.
TEST(AboutBox, ShowsTheVersionsAndTheAddOns) {
  const TpulApplicationVersionInfo Info{"Велмар Клиент", "3.0.60.1", "ООО «Велмар»"};
  const TpulApplicationVersionInfos AddOns = {{"Туризм", "3.0.60.1", "ООО «Велмар»"}, {"Агентство", "2.1", ""}};
  int Shown = 0;
  SetModalFormTestHook([&](TpulForm& Form) {
    ++Shown;
    // A cast to a reference throws if any other form comes up.
    auto& Box = dynamic_cast<TpulAboutDialog&>(Form);
    EXPECT_EQ(Box.windowTitle(), "О программе");
    EXPECT_EQ(Box.lTitle->text(), "Велмар Клиент");
    EXPECT_EQ(Box.lVersion->text(), "Версия: 3.0.60.1");
    EXPECT_EQ(Box.lRights->text(), "Авторские права: ООО «Велмар»");
    EXPECT_EQ(Box.lvAddons->topLevelItemCount(), 2);
    EXPECT_EQ(Box.lvAddons->topLevelItem(1)->text(0), "Агентство");
    EXPECT_TRUE(Box.lTotalMemory->text().startsWith("Память доступная системе: "));
    EXPECT_FALSE(Box.lWindows->text().isEmpty());
    // The licence's lines are filled: the user and the organisation.
    EXPECT_FALSE(Box.lUserName->text().isEmpty());
    EXPECT_FALSE(Box.lFirmName->text().isEmpty());
    // The versions are shown whole.
    const QFontMetrics M(Box.lvAddons->font());
    EXPECT_GE(Box.lvAddons->columnWidth(1), M.horizontalAdvance(QStringLiteral("3.0.60.1")));
    RenderWidgetToPng(&Form, "AboutBox");
    Box.bOK->click();
  });
  ShowAboutDialog(Info, &AddOns);
  // Proves that the hook ran; without it the checks inside could be skipped unnoticed.
  EXPECT_EQ(Shown, 1);
  int WithList = 0, Without = 0;
  {
    std::unique_ptr<TpulAboutDialog> A(TpulForm::Create<TpulAboutDialog>());
    A->Fill(Info, &AddOns);
    // The size hint is enough here, as neither box is shown.
    WithList = A->sizeHint().height();
    std::unique_ptr<TpulAboutDialog> B(TpulForm::Create<TpulAboutDialog>());
    B->Fill(Info, nullptr);
    Without = B->sizeHint().height();
    EXPECT_TRUE(B->lvAddons->isHidden());
  }
  EXPECT_LT(Without, WithList);
  // The first hook refers to locals of this test, so it is replaced before they go. The new one
  // captures nothing and fails the test for any form nobody expects.
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
}
