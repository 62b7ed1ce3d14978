// The events of the whole application that the client application answers while it lives: a
// modal window opening closes the wait form and shows on the taskbar, a change of the system's
// regional settings re-applies the format language, and keys go to the shortcut hooks before any
// window's shortcuts see them.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class TbifApplicationEvents : public QObject {
  Q_OBJECT
public:
  using TShortcutHook = std::function<bool(int Key)>;
  // Hooks: the first that reports a key (Qt key code with its modifiers) handled ends the search.
  explicit TbifApplicationEvents(std::vector<TShortcutHook>& Hooks);
  ~TbifApplicationEvents() override;
  // Modal windows showing now (the begin handler runs for the first, the end handler after the last).
  int ModalDepth() const { return FModalDepth; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ModalBegin(QWidget* Window);
  void ModalEnd();
  std::vector<TShortcutHook>& FHooks;
  int FModalDepth = 0;
  bool FSwallowKey = false;
};
