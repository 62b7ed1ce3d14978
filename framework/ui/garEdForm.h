// The window around one document editor: it takes the frame's size, commands and language,
// shows the document's name and state in its caption, keeps its placement in the user profile
// and decides, when the user closes it, whether the document is saved or its changes dropped.
#pragma once

#include <QPointer>

#include "framework/ui/garAppForm.h"
#include "framework/ui/garForms.h"

class QVBoxLayout;

class TgarEditForm : public TgarApplicationForm {
  Q_OBJECT
public:
  explicit TgarEditForm(QWidget* Owner = nullptr);
  ~TgarEditForm() override;

  TgarCustomEditFrame* EditFrame() const { return FEditFrame.data(); }
  void SetEditFrame(TgarCustomEditFrame* Frame);
  // The area the frame fills (the whole client area by default).
  virtual QRect GetFrameRect();
  virtual void FrameAssigned(TgarCustomEditFrame* Frame) { (void)Frame; }
  // Modal edit forms save on OK and ask before dropping changes; the others ask to save.
  virtual bool IsModalEditForm() const { return false; }
  bool EditClosing() const { return FEditClosing; }
  void RefreshCaption();

  TpulLanguageId GetLanguage() override;
  void LanguageChanged() override;
  bool UsesProfile() override { return true; }
  TpulXMLNode GetProfileNode(bool Create) override;
  void LoadFromProfile(const TpulXMLNode& Node) override;
  void SaveToProfile(const TpulXMLNode& Node, bool Closing) override;
  bool TryClose() override;
  bool CloseQuery() override;

protected:
  // The widget the frame is placed in (its layout holds the frame alone).
  virtual QWidget* FrameHost() { return this; }
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  void FrameStateChanged(QObject* Sender);
  void FrameCloseRequest(QObject* Sender);
  QPointer<TgarCustomEditFrame> FEditFrame;
  bool FEditClosing = false;
};

// "Name - record [state]" of an edit frame; empty without a frame.
std::string BuildEditFrameCaption(TgarCustomEditFrame* Frame);
// The state words of the caption.
std::string EditFrameStateText(TgarDataFrameState State);

// An add-on may add service actions to every new edit form (nothing here installs one).
using TgarEditFormHook = std::function<void(TgarEditForm* Form)>;
TgarEditFormHook& EditFormHook();

// The form classes document opening creates: modal and non-modal.
using TgarEditFormFactory = std::function<TgarEditForm*()>;
TgarEditFormFactory& ModalEditFormClass();
TgarEditFormFactory& NonModalEditFormClass();
