// A document as a desktop page: the view TbifExecutiveEditFrame hosts a document's edit frame,
// takes part in the desktop's protocol (task bar, system buttons, close questions) and adds the
// Apply button that saves and closes. The routines below open documents as pages.
#pragma once

#include <QPointer>

#include "framework/desktop/bifExctvFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garEdFrame.h"

class IbifEditFrameHost {
public:
  virtual ~IbifEditFrameHost() = default;
  virtual bool IsEditing() = 0;
  virtual void Show() = 0;
  virtual void Close() = 0;
  // Closes without the save question.
  virtual void CloseDiscarding() = 0;
};

// What an edit frame on a page may add to its page (the agent client's edit frames).
class IbifDesktopEditFrame {
public:
  virtual ~IbifDesktopEditFrame() = default;
  virtual TpulActionList* GetMenuActions() = 0;
  virtual void AdjustFrameInfo(TbifExctvFrameInfo& Info) = 0;
  virtual void SystemButtonsAsked() = 0;
};
// An edit frame on a page that follows the desktop's navigation menu (the agent client's).
class TbifNavBarGroup;
class IbifNavigationMenuClient {
public:
  virtual ~IbifNavigationMenuClient() = default;
  // The control whose mouse-move handling also follows moves over the navigation menu.
  virtual QWidget* GetNavigationMouseControl() = 0;
  // The menu group that lists the page's menu actions.
  virtual void SetNavigationMenuGroup(TbifNavBarGroup* Group) = 0;
};
class IbifDesktopToolbarFlags {
public:
  virtual ~IbifDesktopToolbarFlags() = default;
  virtual uint16_t GetToolbarFlags() = 0;
};

class TbifExecutiveEditFrame : public TbifExecutiveFrame, public IbifEditFrameHost {
  Q_OBJECT
public:
  explicit TbifExecutiveEditFrame(QWidget* Owner = nullptr);
  ~TbifExecutiveEditFrame() override;

  TgarCustomEditFrame* EditFrame() const { return FEditFrame; }
  void SetEditFrame(TgarCustomEditFrame* EditFrame);

  // IbifEditFrameHost
  bool IsEditing() override;
  void Show() override;
  void Close() override;
  void CloseDiscarding() override;

  TpulActionList* GetMenuActions() override;
  TpulActionList* GetToolActions() override { return nullptr; }
  bool KeepOnLeave() override { return true; }
  bool CanClose() override;
  bool Apply() override;
  void GetFrameInfo(TbifExctvFrameInfo& Info) override;
  std::string GetCaption() override;
  uint8_t GetSystemButtons() override;
  uint16_t GetToolbarFlags() override;
  virtual QRect GetWorkRect() { return contentsRect(); }

protected:
  // The hosted edit frame is offered the popup request first.
  void contextMenuEvent(QContextMenuEvent* e) override;

private:
  void EditFrameStateChanged(QObject* Sender);
  void EditFrameCloseRequest(QObject* Sender);
  void MergeEditFrameActions();
  QPointer<TgarCustomEditFrame> FEditFrame;
  bool FClosing = false;
  bool FDiscard = false;
};

using TbifEditFrameCallback = std::function<void(void* CallbackData, TgarCustomEditFrame* EditFrame)>;

void OpenDocumentInDesktop(IbifDesktop* Desktop, const std::string& EditFrameClass, const Variant& KeyValues,
                           IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool AsEdit,
                           bool ReadOnly, bool NoCreate, bool AsNew, bool AsCopy, TbifEditFrameCallback Callback,
                           void* CallbackData, IbifExecutiveFrame*& Page);
bool EditDocumentInDesktop(IbifDesktop* Desktop, const std::string& EditFrameClass, const Variant& KeyValues,
                           IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool AsEdit,
                           bool ReadOnly, bool NoCreate, bool AsNew, bool AsCopy, TbifEditFrameCallback Callback,
                           void* CallbackData);
bool EditDocumentInDesktopEx(IbifDesktop* Desktop, const std::string& EditFrameClass, const Variant& KeyValues,
                             IgarParentContextPtr ParentContext, TgarApplicationDocument* Document, bool AsEdit,
                             bool ReadOnly, bool NoCreate, bool AsNew, bool AsCopy, TbifEditFrameCallback Callback,
                             void* CallbackData, IbifExecutiveFrame*& Page);

void InitializeDocumentPages();
void FinalizeDocumentPages();
