// The order book's protocol dialog: the title and the enabled buttons follow the protocol's kinds
// and the user's right to pass over critical warnings ("asoOrderBookErrorsIgnore").
#pragma once

#include <functional>

#include "orders/verify/ui/vkcLogDlg.h"

class TvkoOrderBookLogDialog : public TvkcLogDialog {
  Q_OBJECT
public:
  explicit TvkoOrderBookLogDialog(QWidget* Owner = nullptr);
  bool CanIgnore() override;
  void UpdateState() override;
  // Whether the user may pass over critical warnings (the session's privilege; tests set theirs).
  static std::function<bool()>& ErrorsIgnoreRightHook();
};

inline constexpr const char* SvkoLogTitleErrors =
    "При проверке заявки были найдены ошибки, перечисленные ниже в таблице. Для их исправления нужно перейти по ссылке в "
    "форму заявки. После завершения исправления рекомендуется выполнить операцию перепроверки.";
inline constexpr const char* SvkoLogTitleWarnings =
    "При проверке были найдены заказы, требующие Вашего внимания. Некоторые из них должны быть исправлены до формирования "
    "счета. Для исправления нужно перейти по ссылке в форму заявки. После завершения рекомендуется выполнить операцию "
    "перепроверки.";
