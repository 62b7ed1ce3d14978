/*
 * Builds message boxes and a one-value input form at run time, sizes them in dialog units taken
 * from the form's font, and runs them modally. The show and confirm calls pass through
 * MessageFormPosHelp to MessageFormPosHelpEx, which creates the form, places it, shows it and
 * returns its modal result. The visual style, its settings and the editor functions live in
 * function-local statics shared by the whole program. Forms read them while being built, so a
 * style or editor must be set before the form is created.
 */
#include "controls/pulDialogs.h"

#include "controls/pulApplication.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulExcepts.h"
#include "controls/pulImageList.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "controls/pulWindowUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>

#include <array>
#include <cstdio>

namespace {

// Rows are indexed by TMsgDlgBtn, so their order must match the enum, from mbYes = 0 to mbHelp =
// 10. The captions are UTF-8 and "&" marks the shortcut letter.
const std::array<TMsgDlgButtonInfo, 11> ButtonTable = {{
    {"Yes", "&Да", 6},
    {"No", "&Нет", 7},
    {"OK", "OK", 1},
    {"Cancel", "Отмена", 2},
    {"Abort", "П&рервать", 3},
    {"Retry", "&Повторить", 4},
    {"Ignore", "Про&должить", 5},
    {"All", "&Все", 8},
    {"NoToAll", "Н&ет для всех", 9},
    {"YesToAll", "Д&а для всех", 10},
    {"Help", "&Справка", 0},
}};

// Dialog-unit constants of the message form.
constexpr int mcHorzMargin = 8, mcVertMargin = 8, mcHorzSpacing = 10, mcVertSpacing = 10, mcButtonWidth = 50,
              mcButtonHeight = 14, mcButtonSpacing = 4;

// Bit b stands for button b: {mbOK, mbCancel} is 4 + 8 = 12, so testing 12 for mbCancel (3) gives
// true and for mbNo (1) false.
bool Has(TMsgDlgButtons set, int b) { return set & (1u << b); }

// The average width over the 52 Latin letters, rounded down. Callers treat it as 4 horizontal
// dialog units, and the font height as 8 vertical ones.
QSize AverageCharSize(const QFontMetrics& fm) {
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return QSize(fm.horizontalAdvance(letters) / 52, fm.height());
}

// The caption width of each button plus 16, measured once for the life of the program.
int CachedButtonWidth(int index, const QFontMetrics& fm) {
  // Zero means not measured yet; the 16 added below keeps a stored width from being zero. Later
  // calls get the first measurement, whatever font they pass.
  static std::array<int, 11> widths{};
  if (widths[index] == 0) {
    QString caption = QString::fromUtf8(ButtonTable[index].Caption);
    // Drops the shortcut marks, which take no room on the button: "&Да" is measured as "Да". Of a
    // doubled "&&" one stays, as it is drawn as a literal ampersand.
    caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    widths[index] = fm.horizontalAdvance(caption) + 16;
  }
  return widths[index];
}

// The fixed rectangle keeps the size and position arithmetic usable when there is no primary
// screen.
QRect ScreenRect() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

// A negative coordinate keeps the position the form got when it was built. X = 100, Y = -1 moves
// it sideways only, and it stays centred vertically.
void PlaceForm(QWidget* form, int X, int Y) {
  if (X < 0 && Y < 0) return; // already centred on the screen
  QPoint pos = form->pos();
  if (X >= 0) pos.setX(X);
  if (Y >= 0) pos.setY(Y);
  form->move(pos);
}

// Starts with the same values as the themed row, so a form built before any style is applied still
// has settings to read.
TpulVisualStyleSettings& CurrentSettings() {
  static TpulVisualStyleSettings settings{bsXPTheme, blFlat, true, true};
  return settings;
}

// The style asked for, kept apart from the settings in force. With themes off it can stay vsThemed
// while the settings hold the standard row, so the themed row can come back later.
TpulVisualStyle& CurrentStyle() {
  static TpulVisualStyle style = vsThemed;
  return style;
}

// Indexed by TpulVisualStyle, so the rows must keep the enum's order.
constexpr std::array<TpulVisualStyleSettings, 4> StyleRows = {{
    {bsStandard, blLowered, false, false},
    {bsFlat, blLowered, false, false},
    {bsUltraFlat, blFlat, true, false},
    {bsXPTheme, blFlat, true, true},
}};

// The two work as a pair: GetValue receives the widget that Create made, so it has to understand
// that kind of control.
struct TEditProcs {
  TCreateEditControlProc Create;
  TGetEditControlValueProc GetValue;
};

QWidget* DefaultCreateEditControl(TpulEditForm* Form, const Variant& Value) {
  auto* edit = new QLineEdit(Form);
  edit->setObjectName("Edit");
  edit->setText(QString::fromStdString(VarToStr(Value)));
  edit->selectAll();
  return edit;
}

// Leaves Value as it was when Control is null or not a QLineEdit.
void DefaultGetEditControlValue(QWidget* Control, Variant& Value) {
  if (auto* edit = qobject_cast<QLineEdit*>(Control)) Value = Variant(edit->text().toStdString());
}

TEditProcs& EditProcs() {
  static TEditProcs procs{DefaultCreateEditControl, DefaultGetEditControlValue};
  return procs;
}

// Only the address matters: it is a key unique in the program, used to register the theme handler
// and to remove the same one later.
const void* const StyleThemeTag = &StyleRows;

} // namespace

// An index above mbHelp throws std::out_of_range.
const TMsgDlgButtonInfo& MsgDlgButtonInfo(TMsgDlgBtn Button) { return ButtonTable.at(Button); }

std::string MsgDlgCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
  case mtWarning: return "Предупреждение";
  case mtError: return "Ошибка";
  case mtInformation: return "Информация";
  case mtConfirmation: return "Подтверждение";
  default: return ApplicationTitle();
  }
}

// ================================================================ message form

TpulMessageForm::TpulMessageForm(QWidget* Owner) : TpulForm(Owner) {}

// Activating the application's window can take activation from the window the user was in, so that
// one is noted first and activated again afterwards. QPointer turns null if it is destroyed in
// between.
TModalResult TpulMessageForm::ShowModal() {
  QPointer<QWidget> active = QApplication::activeWindow();
  if (TpulWindow app = FindThreadWindow()) ActivateAppWindow(app);
  if (active) active->activateWindow();
  return TpulForm::ShowModal();
}

// Measures everything first, as the widest of text, buttons and title decides the client width,
// then creates the child widgets at computed positions. The form owns them as their Qt parent.
std::unique_ptr<TpulMessageForm> CreateMessageForm(const std::string& Msg, TMsgDlgType DlgType,
                                                   TMsgDlgButtons Buttons, uint8_t DefaultButton,
                                                   const std::string& Caption, TpulImageList* Images,
                                                   int ImageIndex) {
  // Any failure frees the half-built form (unique_ptr) and passes the error on.
  auto form = std::unique_ptr<TpulMessageForm>(TpulForm::Create<TpulMessageForm>());
  form->setObjectName("MessageForm");
  // No layout manager mirrors the children, so each position below is mirrored by hand when rtl is
  // set.
  form->setLayoutDirection(QGuiApplication::layoutDirection());
  const bool rtl = form->layoutDirection() == Qt::RightToLeft;
  const QFontMetrics fm(form->font());
  const QSize avg = AverageCharSize(fm);
  // With an average character of 8 x 16 pixels, hu(50) is 50 * 8 / 4 = 100 and vu(14) is 14 * 16 /
  // 8 = 28.
  auto hu = [&](int n) { return MulDiv(n, avg.width(), 4); };
  auto vu = [&](int n) { return MulDiv(n, avg.height(), 8); };

  // All buttons share one width: at least 50 units, more if a requested caption needs it.
  int buttonWidth = hu(mcButtonWidth);
  int buttonCount = 0;
  for (int b = 0; b <= mbHelp; ++b)
    if (Has(Buttons, b)) {
      ++buttonCount;
      buttonWidth = std::max(buttonWidth, CachedButtonWidth(b, fm));
    }

  const QString text = QString::fromStdString(Msg);
  const QRect screen = ScreenRect();
  int flags = Qt::TextWordWrap | Qt::TextExpandTabs | (rtl ? Qt::AlignRight : Qt::AlignLeft);
  // Text wraps at half the screen width; the zero height is no limit, as the returned rectangle
  // grows to fit the text.
  QRect textRect = text.isEmpty() ? QRect() : fm.boundingRect(QRect(0, 0, screen.width() / 2, 0), flags, text);
  const int textWidth = std::max(0, textRect.width()), textHeight = std::max(0, textRect.height());

  QPixmap icon;
  switch (DlgType) {
  case mtWarning: icon = LoadSystemIconSized(TpulSystemIcon::Exclamation, 32); break;
  case mtError: icon = LoadSystemIconSized(TpulSystemIcon::Hand, 32); break;
  case mtInformation: icon = LoadSystemIconSized(TpulSystemIcon::Asterisk, 32); break;
  case mtConfirmation: icon = LoadSystemIconSized(TpulSystemIcon::Question, 32); break;
  case mtCustom:
    if (Images && ImageIndex >= 0) icon = Images->GetPixmap(ImageIndex);
    break;
  }
  // The layout depends on the pixmap, not on the dialog type, so an icon that could not be had
  // leaves no gap beside the text.
  const bool hasIcon = !icon.isNull();
  int iconTextWidth = textWidth, iconTextHeight = textHeight;
  if (hasIcon) {
    iconTextWidth += 32 + hu(mcHorzSpacing);
    iconTextHeight = std::max(iconTextHeight, 32);
  }
  const int buttonSpacing = hu(mcButtonSpacing), buttonHeight = vu(mcButtonHeight);
  // Three buttons of 100 pixels with gaps of 8 give 3 * 100 + 2 * 8 = 316. Without buttons the
  // width is 0, not a negative gap.
  const int groupWidth = buttonCount ? buttonCount * buttonWidth + (buttonCount - 1) * buttonSpacing : 0;
  // Wide enough for its title too, as the title bar shows it (with the program's name after it),
  // so that a short message does not cut its caption.
  const QString caption = QString::fromStdString(Caption.empty() ? MsgDlgCaption(DlgType) : Caption);
  QString titleShown = caption;
  const QString displayName = QGuiApplication::applicationDisplayName();
  if (!displayName.isEmpty() && displayName != caption) titleShown += QStringLiteral(" \u2014 ") + displayName;
  QFont titleFont = form->font();
  titleFont.setBold(true);
  // Measured in bold with 96 pixels to spare, but capped at three quarters of the screen so that a
  // long title cannot stretch the form past it.
  const int titleWidth = std::min(QFontMetrics(titleFont).horizontalAdvance(titleShown) + 96, screen.width() * 3 / 4);
  // Text 300 wide with an icon and its gap (32 + 20) makes 352; two buttons make 208. The wider
  // one plus two margins of 16 gives 384, unless the title needs more.
  const int clientWidth = std::max(std::max(iconTextWidth, groupWidth) + 2 * hu(mcHorzMargin), titleWidth);
  const int clientHeight = iconTextHeight + buttonHeight + vu(mcVertSpacing) + 2 * vu(mcVertMargin);
  form->setFixedSize(clientWidth, clientHeight);
  // PlaceForm relies on this centring for each axis the caller leaves negative.
  form->move(screen.left() + screen.width() / 2 - clientWidth / 2, screen.top() + screen.height() / 2 - clientHeight / 2);

  form->setWindowTitle(caption);

  if (hasIcon) {
    auto* image = new QLabel(form.get());
    image->setObjectName("Image");
    image->setPixmap(icon);
    image->setGeometry(rtl ? clientWidth - hu(mcHorzMargin) - 32 : hu(mcHorzMargin), vu(mcVertMargin), 32, 32);
  }

  auto* message = new TpulLabel(form.get());
  message->setObjectName("Message");
  message->setWordWrap(true);
  message->SetHotTrack(false);
  message->SetTransparent(VisualStyleSettings().LabelTransparent);
  message->setText(text);
  // Plain text shows markup in a message literally, and matches the way the text was measured
  // above.
  message->setTextFormat(Qt::PlainText);
  message->setAlignment(rtl ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
  // The difference is the icon plus its gap, or 0 without an icon: 16 + 352 - 300 = 68. Mirrored
  // in a form 384 wide, it becomes 384 - 68 - 300 = 16.
  int messageLeft = hu(mcHorzMargin) + iconTextWidth - textWidth;
  if (rtl) messageLeft = clientWidth - messageLeft - textWidth;
  message->setGeometry(messageLeft, vu(mcVertMargin), textWidth, textHeight);

  // The standard rule picks the default and cancel buttons; one not requested marks nothing.
  int defaultButton = DefaultButton;
  // mbRetry may be missing from the set; then no button in the loop below matches and none becomes
  // the default.
  if (defaultButton == mbDefault)
    defaultButton = Has(Buttons, mbOK) ? mbOK : Has(Buttons, mbYes) ? mbYes : mbRetry;
  // Cancel, else No, else OK. In a box with OK alone, the same button is both default and cancel
  // button.
  const int cancelButton = Has(Buttons, mbCancel) ? mbCancel : Has(Buttons, mbNo) ? mbNo : mbOK;

  // x advances from the left in both directions and is mirrored only when used. With 384 and 208,
  // x starts at 88; right to left, the first button of 100 lands at 384 - 88 - 100 = 196.
  int x = (clientWidth - groupWidth) / 2;
  const int y = vu(mcVertMargin) + iconTextHeight + vu(mcVertSpacing);
  for (int b = 0; b <= mbHelp; ++b) {
    if (!Has(Buttons, b)) continue;
    auto* button = new TpulButton(form.get());
    button->setObjectName(ButtonTable[b].Name);
    button->setText(QString::fromUtf8(ButtonTable[b].Caption));
    button->SetStyle(VisualStyleSettings().ButtonStyle);
    button->SetModalResult(ButtonTable[b].ModalResult);
    // In a Qt dialog an auto-default button becomes the default when it gets the focus; turning
    // that off keeps the default on the button chosen above.
    button->setAutoDefault(false);
    button->setGeometry(rtl ? clientWidth - x - buttonWidth : x, y, buttonWidth, buttonHeight);
    x += buttonWidth + buttonSpacing;
    if (b == defaultButton) {
      button->setDefault(true);
      button->setFocus(Qt::OtherFocusReason);
    }
    if (b == cancelButton) form->SetCancelButton(button);
    if (b == mbHelp) {
      TpulMessageForm* f = form.get();
      QObject::connect(button, &QPushButton::clicked, f, [f] {
        // No help system on this platform: the help context is all there is to show.
        (void)f->HelpContext;
      });
    }
  }
  return form;
}

// The form lives for this call only: unique_ptr frees it after the result is taken, or when
// ShowModal throws.
int MessageFormPosHelpEx(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                         const std::string& Caption, TpulImageList* Images, int ImageIndex, int HelpCtx, int X,
                         int Y, const std::string& HelpFileName, uint8_t DefaultButton) {
  auto form = CreateMessageForm(Msg, DlgType, Buttons, DefaultButton, Caption, Images, ImageIndex);
  form->HelpContext = HelpCtx;
  form->HelpFile = HelpFileName;
  PlaceForm(form.get(), X, Y);
  return form->ShowModal();
}

// The empty caption selects the one of the dialog type, and without an image list a custom dialog
// gets no icon.
int MessageFormPosHelp(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X,
                       int Y, const std::string& HelpFileName, uint8_t DefaultButton) {
  return MessageFormPosHelpEx(Msg, DlgType, Buttons, "", nullptr, -1, HelpCtx, X, Y, HelpFileName, DefaultButton);
}

// The full stop is added at this level, so direct callers of MessageFormPosHelp get their text
// shown unchanged.
void ShowInformation(const std::string& Msg, int X, int Y) {
  MessageFormPosHelp(AppendFullStop(Msg), mtInformation, MsgDlgButtons({mbOK}), 0, X, Y, "");
}

void ShowWarning(const std::string& Msg, int X, int Y) {
  MessageFormPosHelp(AppendFullStop(Msg), mtWarning, MsgDlgButtons({mbOK}), 0, X, Y, "");
}

void ShowError(const std::string& Msg, int X, int Y) {
  MessageFormPosHelp(AppendFullStop(Msg), mtError, MsgDlgButtons({mbOK}), 0, X, Y, "");
}

// Any result other than mrOk, however the form was closed, counts as a refusal.
bool ConfirmWarning(const std::string& Msg, int X, int Y, uint8_t DefaultButton) {
  return MessageFormPosHelp(AppendFullStop(Msg), mtWarning, MsgDlgButtons({mbOK, mbCancel}), 0, X, Y, "",
                            DefaultButton) == mrOk;
}

// Formatting comes first, so the full stop is decided on the finished text, not on the pattern.
void ShowInformationFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X, int Y) {
  ShowInformation(Format(Fmt, Args), X, Y);
}

void ShowWarningFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X, int Y) {
  ShowWarning(Format(Fmt, Args), X, Y);
}

void ShowErrorFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X, int Y) {
  ShowError(Format(Fmt, Args), X, Y);
}

bool ConfirmWarningFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X, int Y,
                       uint8_t DefaultButton) {
  return ConfirmWarning(Format(Fmt, Args), X, Y, DefaultButton);
}

void ShowExceptionMessage(std::exception_ptr E, const std::string& Fmt) {
  if (!E) return;
  // A widget holding the mouse grab would go on receiving the clicks meant for the error box.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  try {
    // Rethrown only to learn its type; anything but EAbort falls through to the display below.
    std::rethrow_exception(E);
  } catch (const EAbort&) {
    return; // the silent exception shows nothing
  } catch (...) {
  }
  // Declared outside the try so that the fallback can print whatever text was ready when a step
  // failed.
  std::string text;
  try {
    text = GetExceptionText(E);
    if (!Fmt.empty()) text = Format(Fmt, {Variant(text)});
    text = AppendFullStop(text);
    auto form = CreateMessageForm(text, mtError, MsgDlgButtons({mbOK}), mbDefault, ApplicationTitle());
    // Seen even while the program is closing.
    const bool terminated = ApplicationTerminated();
    // The flag is cleared only while the box is shown and put back on both ways out. An error from
    // ShowModal then goes on to the outer handler, which writes the text to stderr.
    SetApplicationTerminated(false);
    try {
      form->ShowModal();
    } catch (...) {
      SetApplicationTerminated(terminated);
      throw;
    }
    SetApplicationTerminated(terminated);
  } catch (...) {
    // The last resort when even the message form fails.
    std::fprintf(stderr, "%s\n", text.empty() ? GetExceptionText(E).c_str() : text.c_str());
  }
}

// ================================================================ input form

TpulEditForm::TpulEditForm(QWidget* Owner) : TpulForm(Owner) {}

// A null argument selects the default for that function alone, so passing just one replaces one
// half of the pair.
void SetEditControlProcs(TCreateEditControlProc Create, TGetEditControlValueProc GetValue) {
  EditProcs().Create = Create ? std::move(Create) : TCreateEditControlProc(DefaultCreateEditControl);
  EditProcs().GetValue = GetValue ? std::move(GetValue) : TGetEditControlValueProc(DefaultGetEditControlValue);
}

void RestoreDefaultEditControlProcs() { SetEditControlProcs(nullptr, nullptr); }

// A fixed layout of 200 x 63 dialog units: with 8 x 16 characters that is 400 x 126 pixels. The
// buttons span units 48 to 98 and 102 to 152, which leaves 48 free on each side.
std::unique_ptr<TpulEditForm> CreateInputForm(const std::string& Caption, const std::string& Prompt,
                                               const Variant& Value) {
  auto form = std::unique_ptr<TpulEditForm>(TpulForm::Create<TpulEditForm>());
  form->setObjectName("EditForm");
  form->setWindowTitle(QString::fromStdString(Caption));
  const QFontMetrics fm(form->font());
  const QSize avg = AverageCharSize(fm);
  auto hu = [&](int n) { return MulDiv(n, avg.width(), 4); };
  auto vu = [&](int n) { return MulDiv(n, avg.height(), 8); };
  form->setFixedSize(hu(200), vu(63));
  const QRect screen = ScreenRect();
  form->move(screen.left() + (screen.width() - form->width()) / 2, screen.top() + (screen.height() - form->height()) / 2);

  auto* prompt = new TpulLabel(form.get());
  prompt->setObjectName("Prompt");
  prompt->setText(QString::fromStdString(Prompt));
  prompt->SetTransparent(VisualStyleSettings().LabelTransparent);
  prompt->move(hu(8), vu(8));
  prompt->adjustSize();

  // The factory may return null, and the form then has just the prompt and the buttons. A control
  // made without this parent is adopted below, so the form frees it.
  QWidget* editor = EditProcs().Create(form.get(), Value);
  form->Editor = editor;
  if (editor) {
    editor->setParent(form.get());
    editor->setGeometry(hu(8), vu(19), hu(184), editor->sizeHint().height());
    prompt->SetFocusControl(editor);
    editor->setFocus(Qt::OtherFocusReason);
  }

  auto addButton = [&](const char* name, const char* caption, int result, int left) {
    auto* button = new TpulButton(form.get());
    button->setObjectName(name);
    button->setText(QString::fromUtf8(caption));
    button->SetModalResult(result);
    button->SetStyle(VisualStyleSettings().ButtonStyle);
    button->setAutoDefault(false);
    button->setGeometry(hu(left), vu(41), hu(50), vu(14));
    return button;
  };
  addButton("OK", "OK", mrOk, 48)->setDefault(true);
  form->SetCancelButton(addButton("Cancel", "Отмена", mrCancel, 102));
  return form;
}

// Value supplies the initial content and is left alone unless OK was chosen. The editor is read
// before the form goes out of scope, as it is destroyed with it.
bool InputValueQuery(const std::string& Caption, const std::string& Prompt, Variant& Value) {
  auto form = CreateInputForm(Caption, Prompt, Value);
  if (form->ShowModal() != mrOk) return false;
  EditProcs().GetValue(form->Editor, Value);
  return true;
}

// ================================================================ visual style

TpulVisualStyle VisualStyle() { return CurrentStyle(); }
// Returns a reference to the shared settings, so its contents change with the next
// ApplyVisualStyle; copy them if the old values are needed.
const TpulVisualStyleSettings& VisualStyleSettings() { return CurrentSettings(); }

// Changes the settings but not the stored style. A value beyond the table makes at() throw before
// anything is overwritten.
void ApplyVisualStyle(TpulVisualStyle Style) {
  TpulVisualStyle row = Style;
  if (row == vsThemed && !ThemeServicesEnabled()) row = vsStandard;
  CurrentSettings() = StyleRows.at(row);
}

void SetVisualStyle(TpulVisualStyle Style, bool KeepThemeUse) {
  // Asking for the current style does nothing, even if KeepThemeUse differs from the previous
  // call.
  if (Style == CurrentStyle()) return;
  const TpulVisualStyle old = CurrentStyle();
  CurrentStyle() = Style;
  ApplyVisualStyle(Style);
  if (!KeepThemeUse && (old == vsThemed || Style == vsThemed)) {
    SetThemeServicesEnabled(Style == vsThemed);
    // Applied again because the row depends on whether themes are on. Going from vsFlat to
    // vsThemed with themes off, the first call picks the standard row; once they are on, this one
    // picks the themed row.
    ApplyVisualStyle(Style);
    NotifyThemeChanged();
    for (QWidget* w : QApplication::allWidgets()) w->update();
  }
}

void InstallDialogs() {
  ApplyVisualStyle(CurrentStyle());
  // The handler reads the stored style when it runs, so after a theme change it applies the style
  // chosen last, not the one in force at installation.
  RegisterThemeChangeHandler(StyleThemeTag, [] { ApplyVisualStyle(CurrentStyle()); });
}

// Also drops the client's editor functions, so nothing they captured is kept by the static pair
// afterwards.
void UninstallDialogs() {
  UnregisterThemeChangeHandler(StyleThemeTag);
  RestoreDefaultEditControlProcs();
}
