// The tourism dialog bases are the program's dialogs under their own names: OK and Cancel under the
// content, the sizeable one with its grip, each known by its own class name.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "controls/pulFormRender.h"
#include "tourism/dialogs/vkcAppDlg.h"
#include "tourism/dialogs/vkcAppSizeableDlg.h"

TEST(TvkcApplicationDialogs, TheyAreTheProgramsDialogsUnderTheirOwnNames) {
  TvkcApplicationDialog Fixed;
  TvkcApplicationSizeableDialog Sizeable;
  struct Case {
    TgarApplicationDialog* Dialog;
    const char* ClassName;
    bool Grip;
    const char* Render;
  };
  for (const Case& C : {Case{&Fixed, "TvkcApplicationDialog", false, "TourismApplicationDialog"},
                        Case{&Sizeable, "TvkcApplicationSizeableDialog", true, "TourismApplicationSizeableDialog"}}) {
    EXPECT_STREQ(C.Dialog->metaObject()->className(), C.ClassName);
    EXPECT_EQ(C.Dialog->HasSizeGrip(), C.Grip) << C.ClassName;
    EXPECT_FALSE(C.Dialog->HasTaskbarButton()) << C.ClassName;
    ASSERT_TRUE(C.Dialog->bOK && C.Dialog->bCancel) << C.ClassName;
    C.Dialog->setWindowTitle(QString::fromUtf8(C.ClassName));
    auto* L = new QVBoxLayout(C.Dialog->ClientArea());
    L->addWidget(new QLabel(QStringLiteral("Содержимое диалога"), C.Dialog->ClientArea()));
    C.Dialog->resize(320, 140);
    C.Dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(C.Dialog->bOK->isVisible()) << C.ClassName;
    EXPECT_TRUE(C.Dialog->bCancel->isVisible()) << C.ClassName;
    EXPECT_FALSE(RenderWidgetToPng(C.Dialog, C.Render).empty()) << C.ClassName;
    C.Dialog->hide();
  }
}
