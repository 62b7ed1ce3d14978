// Every message the program shows to the user goes through these routines: information,
// warnings, confirmations, errors and the display of unhandled exceptions. They build a message
// form in code, size it from the text and show it modally. Also the one-value input form and
// the library's visual style.
#pragma once

#include "controls/pulControls.h"
#include "controls/pulForms.h"

#include "runtime/Variant.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class TpulImageList;

// The platform's message-dialog types (callers pass the numbers).
enum TMsgDlgType : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
// Dialog buttons; a set of them is a bit mask (bit = index).
enum TMsgDlgBtn : uint8_t {
  mbYes = 0, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons MsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
  TMsgDlgButtons set = 0;
  for (TMsgDlgBtn b : Buttons) set |= static_cast<TMsgDlgButtons>(1u << b);
  return set;
}
// The standard default-button rule: OK, else Yes, else Retry.
constexpr uint8_t mbDefault = 255;

// The fixed name, caption and modal result of each dialog button.
struct TMsgDlgButtonInfo {
  const char* Name;
  const char* Caption;
  int ModalResult;
};
const TMsgDlgButtonInfo& MsgDlgButtonInfo(TMsgDlgBtn Button);
// The window caption of a dialog type (custom: the application's title).
std::string MsgDlgCaption(TMsgDlgType DlgType);

class TpulMessageForm : public TpulForm {
  Q_OBJECT
public:
  explicit TpulMessageForm(QWidget* Owner = nullptr);
  int HelpContext = 0;
  std::string HelpFile;
  // Brings the program to the front first, then shows modally.
  TModalResult ShowModal() override;
};

// Builds the message form (the caller shows and frees it). Caption empty: by dialog type.
// Images and ImageIndex >= 0 give the icon of a custom dialog.
std::unique_ptr<TpulMessageForm> CreateMessageForm(const std::string& Msg, TMsgDlgType DlgType,
                                                   TMsgDlgButtons Buttons, uint8_t DefaultButton = mbDefault,
                                                   const std::string& Caption = "",
                                                   TpulImageList* Images = nullptr, int ImageIndex = -1);
// Shows a message form at X, Y (negative: centred on that axis) and returns its modal result.
int MessageFormPosHelp(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X,
                       int Y, const std::string& HelpFileName, uint8_t DefaultButton = mbDefault);
int MessageFormPosHelpEx(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                         const std::string& Caption, TpulImageList* Images, int ImageIndex, int HelpCtx, int X,
                         int Y, const std::string& HelpFileName, uint8_t DefaultButton = mbDefault);

void ShowInformation(const std::string& Msg, int X = -1, int Y = -1);
void ShowWarning(const std::string& Msg, int X = -1, int Y = -1);
void ShowError(const std::string& Msg, int X = -1, int Y = -1);
// OK and Cancel; DefaultButton mbOK, mbCancel or mbDefault. True exactly when OK was chosen.
bool ConfirmWarning(const std::string& Msg, int X = -1, int Y = -1, uint8_t DefaultButton = mbDefault);
// The same with the message formatted from Fmt and Args (the runtime's Format).
void ShowInformationFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X = -1, int Y = -1);
void ShowWarningFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X = -1, int Y = -1);
void ShowErrorFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X = -1, int Y = -1);
bool ConfirmWarningFmt(const std::string& Fmt, std::initializer_list<Variant> Args, int X = -1, int Y = -1,
                       uint8_t DefaultButton = mbDefault);

// The program's display of an exception: nothing for the silent abort; else an error box
// captioned with the application's title, shown even while the program is closing. Fmt, when
// given, takes the message for its "%s".
void ShowExceptionMessage(std::exception_ptr E, const std::string& Fmt = "");

// ---- input form ----

class TpulEditForm : public TpulForm {
  Q_OBJECT
public:
  explicit TpulEditForm(QWidget* Owner = nullptr);
  QWidget* Editor = nullptr;
};

// The input form's editor factory, replaceable by the client application. The default is a
// single-line text editor holding the value as text, all of it selected; it returns a string.
using TCreateEditControlProc = std::function<QWidget*(TpulEditForm* Form, const Variant& Value)>;
using TGetEditControlValueProc = std::function<void(QWidget* Control, Variant& Value)>;
void SetEditControlProcs(TCreateEditControlProc Create, TGetEditControlValueProc GetValue);
// Back to the single-line text editor.
void RestoreDefaultEditControlProcs();

std::unique_ptr<TpulEditForm> CreateInputForm(const std::string& Caption, const std::string& Prompt,
                                               const Variant& Value);
// Asks for one value; on OK Value takes the editor's value and the result is True.
bool InputValueQuery(const std::string& Caption, const std::string& Prompt, Variant& Value);

// ---- visual style ----

enum TpulVisualStyle : uint8_t { vsStandard = 0, vsFlat = 1, vsUltraFlat = 2, vsThemed = 3 };

struct TpulVisualStyleSettings {
  TpulButtonStyle ButtonStyle;
  TpulBevelStyle BevelStyle;
  bool LabelFlat;
  bool LabelTransparent;
};

TpulVisualStyle VisualStyle();
// Stores and applies a new style; unless KeepThemeUse, a change from or to the themed style
// switches the program's use of themes and tells every window.
void SetVisualStyle(TpulVisualStyle Style, bool KeepThemeUse);
// Copies the style's row of settings into the current settings (themed without themes: standard).
void ApplyVisualStyle(TpulVisualStyle Style);
const TpulVisualStyleSettings& VisualStyleSettings();

void InstallDialogs();
void UninstallDialogs();
