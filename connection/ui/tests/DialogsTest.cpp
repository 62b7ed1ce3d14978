// The session's dialogs as a person sees and uses them; each gets a picture under renders/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>

#include "connection/ui/tests/DialogAnswers.h"
#include "connection/ui/bifDsnapSessionData.h"
#include "connection/ui/garChPwdDlg.h"
#include "connection/ui/garClientDm.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garMLCtrls.h"
#include "connection/ui/garClientServerTimeSyncDlg.h"
#include "connection/ui/garLoginDlg.h"
#include "connection/ui/garRestorePasswordDlg.h"
#include "connection/ui/garRestrictedAccessFrm.h"
#include "runtime/pulCodePage.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulSysUtils.h"

namespace {
// The connection list and the connection kinds the dialogs show, as the session's start-up registers them.
struct TSessionUnits {
  TSessionUnits() { InitializeBifDsnapSession(); }
  ~TSessionUnits() { FinalizeBifDsnapSession(); }
};
} // namespace

TEST(LoginDialog, ExtendedPartAndFields) {
  TSessionUnits units;
  auto* d = TpulForm::Create<TgarLoginDialog>(nullptr);
  TgarLoginParams p;
  p.UserAlias = "admin";
  p.Password = "x";
  p.MaySavePassword = false;
  p.SavePassword = true;
  p.Language = static_cast<int32_t>(LanguageCodeToId("ENU"));
  p.LanguageName = "English";
  d->Fill(p);
  // Collapsed at first; the button tells which way it goes.
  EXPECT_FALSE(d->Expanded());
  EXPECT_EQ(d->bParams->text().toStdString(), "&Параметры >>");
  EXPECT_TRUE(d->bOK->isEnabled());
  EXPECT_FALSE(d->cbAutoLogin->isEnabled());
  EXPECT_FALSE(d->cbAutoLogin->isChecked());
  d->bParams->click();
  EXPECT_TRUE(d->Expanded());
  EXPECT_EQ(d->bParams->text().toStdString(), "&Параметры <<");
  EXPECT_EQ(d->cbLanguage->count(), 2);
  EXPECT_EQ(d->cbLanguage->currentText().toStdString(), "English");
  RenderWidgetToPng(d, "LoginDialog");
  d->eName->setText("");
  EXPECT_FALSE(d->bOK->isEnabled());
  // The profile list needs a user.
  d->eName->setText("admin");
  TgarLoginParams back;
  d->Read(back);
  EXPECT_EQ(back.Language, static_cast<int32_t>(LanguageCodeToId("ENU")));
  EXPECT_TRUE(IsNullGUID(back.Profile));
  d->Free();
}

TEST(ChangePasswordDialog, TheConfirmationMustMatchExactly) {
  TDialogScript script;
  std::string password;
  bool save = false;
  // "Pass" and "pass" differ: passwords are case-sensitive, so the dialog stays and says so.
  script.Answers = {{"TgarChangePasswordDialog",
                     {{"ePassword", "Pass"}, {"eConfirmation", "pass"}},
                     {},
                     "bOK",
                     [&](TpulForm& F) {
                       script.Answers.push_front({"MessageForm", {}, {}, "OK", nullptr});
                       F.findChild<QPushButton*>("bOK")->click();
                       EXPECT_EQ(F.ModalResult(), mrNone);
                       RenderWidgetToPng(&F, "ChangePasswordDialog");
                       F.findChild<QLineEdit*>("eConfirmation")->setText("Pass");
                     }}};
  EXPECT_TRUE(ExecuteChangePasswordDialog("Администратор (admin)", password, save, true));
  EXPECT_EQ(password, "Pass");
  ASSERT_EQ(script.Seen.size(), 2u);
  // Messages end with a full stop.
  EXPECT_EQ(script.Seen[1], "MessageForm: Неверное подтверждение пароля.");
}

TEST(RestorePasswordDialog, NeedsBothFields) {
  auto* d = TpulForm::Create<TgarRestorePasswordDialog>();
  EXPECT_FALSE(d->bOK->isEnabled());
  d->eName->setText("admin");
  EXPECT_FALSE(d->bOK->isEnabled());
  d->eEmailPhone->setText("admin@example.org");
  EXPECT_TRUE(d->bOK->isEnabled());
  RenderWidgetToPng(d, "RestorePasswordDialog");
  d->Free();
}

TEST(ClockDialog, ShownOnlyBeyondTheAllowedDifference) {
  EXPECT_EQ(FormatClockDifference(-(2 * 3600000 + 61000)), "-02:01:01");
  EXPECT_EQ(FormatClockDifference(90000000), "+1 01:00:00");
  int64_t accepted = 0;
  // Exactly the allowed difference: no dialog.
  EXPECT_TRUE(ShowClockSynchronization(300000, 300000, accepted));
  TDialogScript script;
  script.Answers = {{"TgarClientServerTimeSynchronizationDialog", {}, {}, "bCancel", [](TpulForm& F) {
                       EXPECT_EQ(F.findChild<QLineEdit*>("eDiffTime")->text().toStdString(), "+00:10:00");
                       RenderWidgetToPng(&F, "ClockDialog");
                     }}};
  // Beyond it: the dialog shows the difference, and Cancel refuses to go on.
  EXPECT_FALSE(ShowClockSynchronization(300000, 300001 + 299999, accepted));
  EXPECT_TRUE(script.Answers.empty());
}

TEST(RestrictedAccessForm, CountsDownInMinutesThenSeconds) {
  TrotRestrictedAccessInfo info;
  info.ServerName = "appserver";
  info.DatabaseName = "Демо";
  SetMLText(info.Reason, LanguageCodeToId("RUS"), u"Обновление базы");
  info.TimeLeft = 61000;
  auto* f = TpulForm::Create<TgarRestrictedAccessForm>(true);
  int64_t now = 0;
  f->Elapsed = [&] { return now; };
  f->Fill(info, true);
  EXPECT_EQ(f->eAutoTerminate->text().toStdString(), "1 минуту");
  EXPECT_EQ(f->lRestrictedAccess->text().toStdString(),
            "Администратор установил режим ограниченного доступа для базы данных 'appserver\\Демо'.");
  RenderWidgetToPng(f, "RestrictedAccessForm");
  now = 2000;
  f->TimerTimer();
  EXPECT_EQ(f->eAutoTerminate->text().toStdString(), "59 секунд");
  // Working on: the button's result and caption follow the box.
  f->cbIgnore->setChecked(true);
  EXPECT_EQ(f->bOK->text().toStdString(), "Продолжить работу");
  EXPECT_EQ(f->bOK->ModalResult(), mrIgnore);
  f->cbIgnore->setChecked(false);
  EXPECT_EQ(f->bOK->text().toStdString(), "Выход из программы");
  // Time out: a modal form closes as "exit".
  now = 61000;
  f->TimerTimer();
  EXPECT_EQ(f->ModalResult(), mrOk);
  f->Free();
}

TEST(RestrictedAccessForm, ModelessQuitGoesThroughCloseQueries) {
  int quits = 0;
  SetSessionQuitHook([&] { ++quits; });
  TrotRestrictedAccessInfo info;
  // A minute: the form's own timer, on the real clock, never runs out while the test drives it.
  info.TimeLeft = 60000;
  EXPECT_TRUE(ShowRestrictedAccessForm(false, true, info, false));
  auto* f = CurrentRestrictedAccessForm();
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->cbIgnore->isVisibleTo(f));
  // Far past the minute: the start was read off the real clock, some milliseconds after zero.
  int64_t now = 10 * 60000;
  f->Elapsed = [&] { return now; };
  f->TimerTimer();
  EXPECT_EQ(quits, 1);
  QApplication::processEvents();
  SetSessionQuitHook(nullptr);
  // Lifted: nothing left open.
  EXPECT_TRUE(ShowRestrictedAccessForm(false, false, info, false));
}

TEST(ClientData, MonthsRemotingHintsAndRowCount) {
  TSessionUnits units;
  TgarClientData d;
  ASSERT_EQ(d.MonthItems.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(d.MonthItems[static_cast<size_t>(i)].second, i + 1);
  EXPECT_EQ(d.YearMin, 1900);
  EXPECT_EQ(d.YearMax, 9999);
  EXPECT_THROW(TgarClientData::ValidateRowCount(Variant()), Exception);
  // The shared editor items, by their names, in the module's repository.
  std::vector<std::string> names;
  for (TgarEditRepositoryItem* item : d.Repository()->Items()) names.push_back(item->objectName().toStdString());
  const std::vector<std::string> expected = {
      "erRoleLookup",     "erDescription",     "erTimezoneLookup",   "erInactive",
      "erGenderImageComboBox", "erServerState", "erModifyKind",      "erLogObjectType",
      "erProcessIsolationImageComboBox", "erNoticeEngineKind", "eMessageDirectionImageComboBox", "erUTCDateTime",
      "erUTCInputDateTime", "erRowCount",      "erYearSpinEdit",     "erMonthComboBox",
      "erJobLookup",      "erNoticeEvents",    "erRemotingLookup"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(d.erRoleLookup->GetProperties()->KeyFieldNames(), "guid");
  EXPECT_EQ(d.erTimezoneLookup->GetProperties()->ListSource(), d.dsTimezoneLookup.DataSource());
  EXPECT_EQ(d.erInactive->GetProperties()->Caption(), "&Неактивен");
  EXPECT_EQ(d.erMonthComboBox->GetProperties()->Items().size(), 12u);
  EXPECT_EQ(d.erYearSpinEdit->GetProperties()->MinValue(), 1900);
  EXPECT_EQ(d.erYearSpinEdit->GetProperties()->MaxValue(), 9999);
  EXPECT_EQ(d.erModifyKind->GetProperties()->GetDisplayText(Variant(3)), "Удаление");
  // The row count: an empty value is refused; the unlimited right lifts the limit.
  struct Case {
    Variant Value;
    bool Error;
  };
  for (const Case& c : {Case{Variant(), true}, Case{Variant::Null(), true}, Case{Variant(100), false}}) {
    Variant value = c.Value;
    std::string text;
    bool error = false;
    d.erRowCount->GetProperties()->OnValidate(nullptr, value, text, error);
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(text, c.Error ? "Поле не может быть пустым" : "");
  }
  EXPECT_EQ(d.erRowCount->GetProperties()->MaxValue(), 100000);
  d.SetRowCountMax(2147483647);
  EXPECT_EQ(d.erRowCount->GetProperties()->MaxValue(), 2147483647);
  EXPECT_EQ(d.vrClient->objectName().toStdString(), "vrClient");
  EXPECT_EQ(TgarClientData::UTCDateTimeHint(Variant(), true), "");
  EXPECT_EQ(TgarClientData::UTCDateTimeHint(Variant(TDateTime(45000.5)), false),
            "Время UTC/GMT (по Гринвичу): 15.03.2023 12:00:00 GMT"); // the quoted zone name is a literal of the format
}
