/*
 * Opens message boxes and the input form through their calling functions and checks what the user
 * would see and what the caller gets back. A TModalAnswer stands ready before each modal call; its
 * callback gets the shown form, reads it and, in most tests, presses a key or a button, after
 * which the call returns and the results are compared. Tests of layout and button marks build the
 * form with CreateMessageForm and never run it. The visual style, the terminated flag, the editor
 * procs and the application's display name are shared by the whole process, so tests that change
 * them put them back.
 */
#include "controls/tests/TestHelpers.h"
#include "controls/pulApplication.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "controls/pulFormRender.h"
#include "runtime/pulStrUtils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds plain copies of what the form showed, so the checks can run after the box has closed. A
// control that was not found leaves its field at the default: an empty string, false or 0.
struct TSeenForm {
  std::string Title;
  std::string Message;
  std::vector<std::string> Buttons; // names in order, left to right
  std::string Default;
  std::string Cancel;
  bool HasImage = false;
  QRect Geometry;
  int MessageWidth = 0;
};

// Finds the controls by object name, so renaming a control in the dialogs breaks these tests. Call
// it from the answer callback, while the form still exists.
TSeenForm Inspect(TpulForm& f) {
  TSeenForm s;
  s.Title = f.windowTitle().toStdString();
  if (auto* m = f.findChild<QLabel*>("Message")) {
    s.Message = m->text().toStdString();
    s.MessageWidth = m->width();
  }
  auto buttons = f.findChildren<TpulButton*>();
  // findChildren gives the buttons in child order, which need not be their order on the form;
  // sorting by x gives the order the user sees.
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  for (auto* b : buttons) {
    s.Buttons.push_back(b->objectName().toStdString());
    if (b->isDefault()) s.Default = b->objectName().toStdString();
  }
  // A form without a cancel button gives null here, and the name stays empty.
  if (f.CancelButton()) s.Cancel = f.CancelButton()->objectName().toStdString();
  s.HasImage = f.findChild<QLabel*>("Image") != nullptr;
  s.Geometry = QRect(f.pos(), f.size()); // the window's position, the client size
  return s;
}

} // namespace

// Passing -1 for both coordinates asks for a centred box. The text goes in without a full stop and
// must come out with one, and the single OK button must serve Return as well as Escape.
TEST(MessageBoxes, WarningHasItsCaptionFullStopAndOneOkButtonThatIsDefaultAndCancel) {
  TSeenForm seen;
  TModalAnswer answer([&](TpulForm& f) {
    seen = Inspect(f);
    PressKey(f, Qt::Key_Return);
    // The result is read inside the callback, where the form is still alive; the key press must
    // already have set it.
    EXPECT_EQ(f.ModalResult(), mrOk);
  });
  ShowWarning("Не найдено поле Id", -1, -1);
  EXPECT_EQ(answer.Calls(), 1);
  EXPECT_EQ(seen.Title, "Предупреждение");
  EXPECT_EQ(seen.Message, "Не найдено поле Id.");
  EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(seen.Default, "OK");
  EXPECT_EQ(seen.Cancel, "OK");
  EXPECT_TRUE(seen.HasImage);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Both halves are cut to whole pixels before the subtraction, and the order matters: a screen of
  // 800 and a box of 301 give 400 - 150 = 250, while (800 - 301) / 2 would give 249.
  EXPECT_EQ(seen.Geometry.left(), screen.width() / 2 - seen.Geometry.width() / 2);
  EXPECT_EQ(seen.Geometry.top(), screen.height() / 2 - seen.Geometry.height() / 2);
}

TEST(MessageBoxes, CaptionsByDialogType) {
  struct Case {
    // A call through a function pointer cannot use default arguments, so the text and both
    // coordinates are passed in full.
    void (*Show)(const std::string&, int, int);
    const char* Title;
  } cases[] = {{ShowInformation, "Информация"}, {ShowWarning, "Предупреждение"}, {ShowError, "Ошибка"}};
  for (const auto& c : cases) {
    std::string title;
    TModalAnswer answer([&](TpulForm& f) { title = f.windowTitle().toStdString(); });
    c.Show("Текст", -1, -1);
    EXPECT_EQ(title, c.Title);
  }
  std::string title;
  // The answers made in the loop ended with their turns, so the confirmation box needs one of its
  // own.
  TModalAnswer answer([&](TpulForm& f) { title = f.windowTitle().toStdString(); });
  MessageFormPosHelp("Вопрос?", mtConfirmation, MsgDlgButtons({mbYes, mbNo}), 0, -1, -1, "");
  EXPECT_EQ(title, "Подтверждение");
}

// Trailing blanks and tabs are cut first, then the last character decides. A text ending in a
// letter gets a full stop, one ending in ? : ! ; or - stays as it is, and an empty one stays
// empty. So "Текст  \t" becomes "Текст.", while three spaces become "" and not a lone full stop.
TEST(MessageBoxes, FullStopRule) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {{"Готово", "Готово."}, {"Продолжить?", "Продолжить?"}, {"Поля:", "Поля:"}, {"", ""},
               {"Стоп!  ", "Стоп!"},  {"а;", "а;"},                   {"x -", "x -"},     {"Текст  \t", "Текст."},
               {"   ", ""}};
  for (const auto& c : cases) EXPECT_EQ(AppendFullStop(c.In), c.Out) << c.In;
}

TEST(MessageBoxes, FormattedVariants) {
  std::vector<std::string> texts;
  // One answer serves the three calls below, and each box adds its text to the same list, so the
  // list also proves their order.
  TModalAnswer answer([&](TpulForm& f) {
    texts.push_back(f.findChild<QLabel*>("Message")->text().toStdString());
    f.findChild<TpulButton*>("OK")->click();
  });
  ShowErrorFmt("Поле %s не найдено в наборе %d", {Variant("Id"), Variant(3)});
  ShowInformationFmt("Записей: %d", {Variant(12)});
  // Clicking OK is what makes this true. The full stop rule works on the formatted text: "Записей:
  // %d" with 12 gains a stop, and this question keeps its question mark.
  EXPECT_TRUE(ConfirmWarningFmt("Удалить %s?", {Variant("тур")}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Поле Id не найдено в наборе 3.", "Записей: 12.", "Удалить тур?"}));
}

// Return takes the default button, while Escape means refusal whichever button is the default. The
// last row shows the difference: OK has the focus, yet Escape still gives false. mbDefault leaves
// the choice to the dialog, which takes OK.
TEST(MessageBoxes, ConfirmWarningDefaultsAndAnswers) {
  struct Case {
    uint8_t DefaultButton;
    Qt::Key Key;
    bool Result;
    const char* Focused;
  } cases[] = {
      {mbCancel, Qt::Key_Return, false, "Cancel"}, {mbCancel, Qt::Key_Escape, false, "Cancel"},
      {mbDefault, Qt::Key_Return, true, "OK"},     {mbOK, Qt::Key_Escape, false, "OK"},
  };
  for (const auto& c : cases) {
    std::string focused, title;
    TModalAnswer answer([&](TpulForm& f) {
      title = f.windowTitle().toStdString();
      // The focus settles on the default button once the window is active and its pending events
      // have run; read earlier, focusWidget could still be null.
      f.activateWindow();
      QApplication::processEvents();
      focused = f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "";
      PressKey(f, c.Key);
    });
    EXPECT_EQ(ConfirmWarning("Удалить запись", -1, -1, c.DefaultButton), c.Result);
    EXPECT_EQ(focused, c.Focused);
    EXPECT_EQ(title, "Предупреждение");
  }
}

// No default button is named here, so the dialog picks both roles itself: without OK and Cancel
// among the buttons, Yes becomes the default and No answers Escape.
TEST(MessageBoxes, StandardRuleWithYesAndNo) {
  TSeenForm seen;
  TModalAnswer answer([&](TpulForm& f) {
    seen = Inspect(f);
    PressKey(f, Qt::Key_Escape);
  });
  EXPECT_EQ(MessageFormPosHelp("Сохранить?", mtConfirmation, MsgDlgButtons({mbYes, mbNo}), 0, -1, -1, ""), mrNo);
  EXPECT_EQ(seen.Buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(seen.Default, "Yes");
  EXPECT_EQ(seen.Cancel, "No");
}

// The letter after the & decides, not the first letter of the caption: "Д" picks "&Да", but "а"
// picks "Д&а для всех". The letter is typed without Alt, in lower or upper case.
TEST(MessageBoxes, AcceleratorLettersAnswerInEitherCase) {
  struct Case {
    Qt::Key Key;
    const char* Text;
    int Result;
  } cases[] = {
      {Qt::Key(0x0425), "н", mrNo},          // "&Нет"
      {Qt::Key(0x0414), "Д", mrYes},         // "&Да"
      {Qt::Key(0x0410), "а", mrYesToAll},    // "Д&а для всех"
      {Qt::Key(0x0415), "е", mrNoToAll},     // "Н&ет для всех"
  };
  for (const auto& c : cases) {
    TModalAnswer answer([&](TpulForm& f) {
      f.activateWindow();
      QApplication::processEvents();
      // Sent to the focused control as a real key press would be, or to the form when nothing has
      // the focus. The typed letter travels as the event's text.
      QTest::sendKeyEvent(QTest::Click, f.focusWidget() ? f.focusWidget() : &f, c.Key, QString::fromUtf8(c.Text),
                          Qt::NoModifier);
    });
    EXPECT_EQ(MessageFormPosHelp("Заменить?", mtConfirmation,
                                 MsgDlgButtons({mbYes, mbNo, mbYesToAll, mbNoToAll}), 0, -1, -1, ""),
              c.Result)
        << c.Text;
  }
}

TEST(MessageBoxes, EveryButtonHasItsNameCaptionAndResult) {
  // The eleven lowest bits are set, 2^11 - 1 = 2047, one for each of the eleven names below.
  const TMsgDlgButtons all = 0x7FF;
  auto form = CreateMessageForm("Все кнопки", mtCustom, all, mbDefault);
  const char* names[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll", "Help"};
  const char* captions[] = {"&Да", "&Нет", "OK", "Отмена", "П&рервать", "&Повторить", "Про&должить", "&Все",
                            "Н&ет для всех", "Д&а для всех", "&Справка"};
  // Written as numbers instead of the mr constants, so a change to the constants' values shows up
  // here. The three arrays share one index: entry 3 is Cancel, "Отмена", 2.
  const int results[] = {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 0};
  // Starts left of the form's edge, so a first button at x = 0 still passes.
  int lastX = -1;
  for (int i = 0; i < 11; ++i) {
    auto* b = form->findChild<TpulButton*>(names[i]);
    // Must be an ASSERT: the next lines use the pointer.
    ASSERT_NE(b, nullptr) << names[i];
    EXPECT_EQ(b->text().toStdString(), captions[i]);
    EXPECT_EQ(b->ModalResult(), results[i]);
    EXPECT_GT(b->x(), lastX); // in index order, left to right
    lastX = b->x();
  }
  // With the full set present, OK and Cancel take the two roles ahead of Yes and No, which hold
  // them when they stand alone.
  EXPECT_TRUE(form->findChild<TpulButton*>("OK")->isDefault());
  EXPECT_EQ(form->CancelButton()->objectName(), "Cancel");
  EXPECT_FALSE(RenderWidgetToPng(form.get(), "TpulMessageForm_AllButtons").empty());
}

// Asking for a default button that is not in the set does not fall back to another one. In the
// second form no default is named, and Abort with Ignore offers neither a default nor a cancel
// button, so CancelButton is null.
TEST(MessageBoxes, DefaultButtonThatIsNotRequestedMarksNothing) {
  auto form = CreateMessageForm("Только OK", mtWarning, MsgDlgButtons({mbOK}), mbCancel);
  EXPECT_FALSE(form->findChild<TpulButton*>("OK")->isDefault());
  auto retry = CreateMessageForm("Без кнопок по правилу", mtError, MsgDlgButtons({mbAbort, mbIgnore}));
  EXPECT_FALSE(retry->findChild<TpulButton*>("Abort")->isDefault());
  EXPECT_EQ(retry->CancelButton(), nullptr);
}

TEST(MessageBoxes, LongSingleWordIsNotWrapped) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // 400 letters without a space leave no place to break the line, so the label must grow past half
  // the screen and stay one text line high.
  const std::string word(400, 'W');
  auto form = CreateMessageForm(word, mtInformation, MsgDlgButtons({mbOK}));
  auto* message = form->findChild<QLabel*>("Message");
  ASSERT_NE(message, nullptr);
  EXPECT_GT(message->width(), screen.width() / 2);
  EXPECT_EQ(message->height(), message->fontMetrics().height());
}

TEST(MessageBoxes, CustomTypeWithoutImagesHasNoIconAndTheApplicationTitle) {
  auto form = CreateMessageForm("Текст", mtCustom, MsgDlgButtons({mbOK}));
  EXPECT_EQ(form->findChild<QLabel*>("Image"), nullptr);
  EXPECT_EQ(form->windowTitle().toStdString(), ApplicationTitle());
  auto message = form->findChild<QLabel*>("Message");
  // The left margin is 8 horizontal dialog units, a unit being a quarter of the average letter
  // width. That average is the width of the 52 letters divided by 52: with 364 pixels it is 7, and
  // MulDiv(8, 7, 4) gives a margin of 14.
  EXPECT_EQ(message->x(), MulDiv(8, form->fontMetrics().horizontalAdvance(
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52, 4));
}

// Each axis is decided separately: 15 is taken as it stands, while -1 still centres the box
// vertically.
TEST(MessageBoxes, PositionGivenOnOneAxisKeepsTheCentreOnTheOther) {
  QRect geometry;
  TModalAnswer answer([&](TpulForm& f) { geometry = QRect(f.pos(), f.size()); });
  ShowInformation("Сдвиг", 15, -1);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(geometry.left(), 15);
  EXPECT_EQ(geometry.top(), screen.height() / 2 - geometry.height() / 2);
}

TEST(MessageBoxes, ExceptionMessageSilentForAbortAndShownWhileTerminating) {
  {
    // The inner block ends this answer before the next one is set up. Its callback fails the test
    // if a box appears for the silent EAbort.
    TModalAnswer answer([](TpulForm&) { ADD_FAILURE() << "abort must show nothing"; });
    ShowExceptionMessage(std::make_exception_ptr(EAbort()));
    EXPECT_EQ(answer.Calls(), 0);
  }
  // An error raised while the program is ending must still be readable. The flag has to be off
  // while the box is up and on again after it, which the two checks below verify.
  SetApplicationTerminated(true);
  TSeenForm seen;
  // Starts as true, so the check also fails if the callback never runs.
  bool terminatedWhileShown = true;
  TModalAnswer answer([&](TpulForm& f) {
    seen = Inspect(f);
    terminatedWhileShown = ApplicationTerminated();
  });
  ShowExceptionMessage(std::make_exception_ptr(Exception("Нет связи с сервером")), "Ошибка запроса: %s");
  EXPECT_EQ(answer.Calls(), 1);
  EXPECT_FALSE(terminatedWhileShown);
  EXPECT_TRUE(ApplicationTerminated());
  // The flag belongs to the whole process; left on, it would reach the tests that follow.
  SetApplicationTerminated(false);
  // The exception's message replaces %s first, and the full stop is added to the finished text.
  EXPECT_EQ(seen.Message, "Ошибка запроса: Нет связи с сервером.");
  EXPECT_EQ(seen.Title, ApplicationTitle());
  EXPECT_EQ(seen.Buttons, std::vector<std::string>{"OK"});
}

TEST(InputForm, OkReplacesTheValueAndCancelKeepsIt) {
  // Shared by both blocks: the first changes it to "Казань", and the second must leave that value
  // alone although "Сочи" was typed.
  Variant value("Москва");
  {
    TModalAnswer answer([](TpulForm& f) {
      auto* prompt = f.findChild<QLabel*>("Prompt");
      // Inside a lambda an ASSERT leaves just the lambda; the modal call and the checks after it
      // still run.
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->text().toStdString(), "Город:");
      EXPECT_EQ(f.windowTitle().toStdString(), "Поиск");
      // The static_cast relies on InputValueQuery showing a TpulEditForm; the qobject_cast then
      // gives null if the editor is not a line edit.
      auto* edit = qobject_cast<QLineEdit*>(static_cast<TpulEditForm&>(f).Editor);
      ASSERT_NE(edit, nullptr);
      // The old text opens selected, so typing replaces it at once.
      EXPECT_EQ(edit->selectedText().toStdString(), "Москва");
      EXPECT_EQ(prompt->buddy(), edit);
      EXPECT_EQ(f.findChild<TpulButton*>("Cancel")->text().toStdString(), "Отмена");
      edit->setText("Казань");
      PressKey(f, Qt::Key_Return);
    });
    EXPECT_TRUE(InputValueQuery("Поиск", "Город:", value));
    EXPECT_EQ(VarToStr(value), "Казань");
  }
  {
    TModalAnswer answer([](TpulForm& f) {
      qobject_cast<QLineEdit*>(static_cast<TpulEditForm&>(f).Editor)->setText("Сочи");
      PressKey(f, Qt::Key_Escape);
    });
    EXPECT_FALSE(InputValueQuery("Поиск", "Город:", value));
    EXPECT_EQ(VarToStr(value), "Казань");
  }
}

// The first proc builds the editor and loads the value into it; the second reads the editor back
// into the value when OK is pressed.
TEST(InputForm, ReplaceableEditorFactory) {
  SetEditControlProcs(
      [](TpulEditForm* f, const Variant& v) {
        auto* e = new QLineEdit(f);
        e->setObjectName("Number");
        // Turns 21 into 42, so the final "42" proves that both procs ran: the first got the
        // caller's value and the second returned the editor's.
        e->setText(QString::number(VarToStr(v) == "21" ? 42 : 0));
        return e;
      },
      [](QWidget* c, Variant& v) { v = Variant(qobject_cast<QLineEdit*>(c)->text().toInt()); });
  Variant value(21);
  TModalAnswer answer([](TpulForm& f) { f.findChild<TpulButton*>("OK")->click(); });
  EXPECT_TRUE(InputValueQuery("Число", "Значение:", value));
  // The procs are global, so they are reset before the next form is built; that form is then drawn
  // with the default editor.
  RestoreDefaultEditControlProcs();
  EXPECT_EQ(VarToStr(value), "42");
  auto form = CreateInputForm("Поиск", "Город:", Variant("Москва"));
  EXPECT_FALSE(RenderWidgetToPng(form.get(), "TpulEditForm").empty());
}

TEST(VisualStyle, RowsAndThemedWithoutThemesFallsBackToStandard) {
  // The style and the theme switch are global; the style found here is put back at the end.
  const TpulVisualStyle saved = VisualStyle();
  SetVisualStyle(vsUltraFlat, true);
  EXPECT_EQ(VisualStyleSettings().ButtonStyle, bsUltraFlat);
  EXPECT_EQ(VisualStyleSettings().BevelStyle, blFlat);
  EXPECT_TRUE(VisualStyleSettings().LabelFlat);
  EXPECT_FALSE(VisualStyleSettings().LabelTransparent);
  // With themes off, asking for vsThemed must give the standard buttons and lowered bevels
  // instead.
  SetThemeServicesEnabled(false);
  SetVisualStyle(vsThemed, true);
  EXPECT_EQ(VisualStyleSettings().ButtonStyle, bsStandard);
  EXPECT_EQ(VisualStyleSettings().BevelStyle, blLowered);
  // Themes must be on again before the themed style is applied, or it would fall back once more.
  SetThemeServicesEnabled(true);
  ApplyVisualStyle(vsThemed);
  EXPECT_EQ(VisualStyleSettings().ButtonStyle, bsXPTheme);
  EXPECT_TRUE(VisualStyleSettings().LabelTransparent);
  // Leaving the themed style switches the program's theme use off, coming back on.
  SetVisualStyle(vsFlat, false);
  EXPECT_FALSE(ThemeServicesEnabled());
  SetVisualStyle(vsThemed, false);
  EXPECT_TRUE(ThemeServicesEnabled());
  SetVisualStyle(saved, true);
}

// A short message does not cut its title: the title bar shows the caption and the program's name.
TEST(MessageBoxes, WideEnoughForTheirTitle) {
  // Kept to be restored at the end, since the display name is shared by the whole program.
  const QString Before = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName(QString::fromUtf8("Стенд на 127.0.0.1:8211 (стенд)"));
  struct Case {
    TMsgDlgType Type;
    const char* Caption;
    const char* Shown;
  };
  // An empty caption takes the title of the dialog type. The expected strings spell out the full
  // title: caption, dash, program name.
  const Case Cases[] = {{mtWarning, "", "Предупреждение \u2014 Стенд на 127.0.0.1:8211 (стенд)"},
                        {mtInformation, "Доступ запрещен", "Доступ запрещен \u2014 Стенд на 127.0.0.1:8211 (стенд)"}};
  for (const Case& C : Cases) {
    auto Form = CreateMessageForm("Да", C.Type, MsgDlgButtons({mbOK}), mbDefault, C.Caption);
    // Measured in bold, which is usually wider, so a title bar that draws its text in bold has
    // room too. The message is a mere "Да", so the title has to set the width.
    QFont Bold = Form->font();
    Bold.setBold(true);
    EXPECT_GE(Form->width(), QFontMetrics(Bold).horizontalAdvance(QString::fromUtf8(C.Shown))) << C.Shown;
  }
  QGuiApplication::setApplicationDisplayName(Before);
}
