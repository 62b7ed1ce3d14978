// The protocol between a desktop view and the desktop that hosts it: the view implements
// IbifExecutiveFrame, the desktop IbifDesktop. TbifExecutiveFrame and TbifBaseExecutiveFrame are
// the two view bases that answer it with defaults; the registry of view descriptions (caption
// and images by frame class name) is filled by the navigation bar and read by views; the frame
// storage is the desktop's owner of the views it holds.
#pragma once

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "framework/ui/garExctvFrame.h"
#include "runtime/pulClassRegistry.h"

#include <type_traits>

class TpulImageList;
class TpulActionList;
class TpulBarPopupMenu;
class TbifNavBarGroup;
class IbifDesktop;

struct TbifFrameImages {
  TpulImageList* SmallImages = nullptr;
  TpulImageList* LargeImages = nullptr;
  int ImageIndex = -1;
};

struct TbifExctvFrameInfo {
  std::string Caption;
  std::string Hint;
  // 0 common, 1 warning, 2 strong warning.
  uint8_t HeaderStyle = 0;
  TbifFrameImages Images;
  bool Reusable = false;
};

struct TbifAppExecutiveInfo {
  std::string Caption;
  TpulImageList* SmallImages = nullptr;
  TpulImageList* LargeImages = nullptr;
  int ImageIndex = -1;
};

// System buttons of a view (GetSystemButtons).
constexpr uint8_t sbNewWindow = 1, sbHide = 2, sbApply = 4, sbClose = 8;

class IbifExecutiveFrame {
public:
  virtual ~IbifExecutiveFrame() = default;
  // Queues the view's close through its desktop and returns at once.
  virtual void PostClose() = 0;
  virtual bool KeepOnLeave() = 0;
  virtual bool CanClose() = 0;
  virtual bool Apply() = 0;
  virtual QWidget* GetFrame() = 0;
  virtual std::string GetCaption() = 0;
  virtual void GetFrameInfo(TbifExctvFrameInfo& Info) = 0;
  virtual TbifNavBarGroup* GetTaskGroup() = 0;
  virtual void SetTaskGroup(TbifNavBarGroup* Group) = 0;
  virtual TpulActionList* GetMenuActions() = 0;
  virtual TpulActionList* GetToolActions() = 0;
  virtual uint8_t GetSystemButtons() = 0;
  virtual uint16_t GetToolbarFlags() = 0;
};

using TbifCreateFrameCallback = std::function<void(void* Data, IbifExecutiveFrame* Frame)>;

class IbifDesktop {
public:
  virtual ~IbifDesktop() = default;
  virtual void SetFrameInfoText(const std::string& Text, const TbifFrameImages& Images) = 0;
  virtual void FrameClosing(IbifExecutiveFrame* Frame, bool& CanClose) = 0;
  virtual void SetFrameMenu(TpulActionList* Actions, int SelectedIndex) = 0;
  virtual void FocusNavBar() = 0;
  virtual IbifExecutiveFrame* GetCurrentFrame() = 0;
  virtual bool ShowFrame(IbifExecutiveFrame* Frame) = 0;
  virtual void CreateExecutiveFrame(const std::string& ClassName, IbifExecutiveFrame*& Frame,
                                    TbifCreateFrameCallback Callback, void* Data) = 0;
  virtual bool CloseFrame(IbifExecutiveFrame* Frame) = 0;
  virtual bool UpdateFrameInfo(IbifExecutiveFrame* Frame, bool RefreshActions) = 0;
  virtual void RefreshActions() = 0;
  // Kind 0 document, 1 service, 2 view actions.
  virtual void MergeFrameActions(int Kind, TpulActionList* Actions) = 0;
  virtual TpulBarPopupMenu* GetDocumentPopupMenu() = 0;
  virtual TbifNavBarGroup* FindDocumentGroup(QWidget* EditFrame) = 0;
};

// ---- view descriptions --------------------------------------------------------------------------

// The first registration of a name wins; names compare with regard to case.
void RegisterAppExecutiveInfo(const std::string& Name, const TbifAppExecutiveInfo& Info);
void GetAppExecutiveInfo(const std::string& Name, TbifAppExecutiveInfo& Info);
std::string GetAppExecutiveCaption(const std::string& Name);
TbifFrameImages GetAppExecutiveImages(const std::string& Name);
// The registry is made by InitializeDesktop and emptied by FinalizeDesktop.
void ClearAppExecutiveInfos();

// ---- reaching the desktop from a frame ----------------------------------------------------------

IbifDesktop* GetFrameDesktop(QWidget* Frame);
// Always False when the desktop was reached (its UpdateFrameInfo's answer), False without one.
bool RefreshFrameInDesktop(QWidget* Control, bool RefreshActions);
void CreateFrameInDesktop(QWidget* Frame, const std::string& ClassName, IbifExecutiveFrame*& NewFrame,
                          TbifCreateFrameCallback Callback, void* CallbackData);
bool ShowFrameInDesktop(QWidget* Frame);
bool CloseFrameInDesktop(QWidget* Frame, IbifExecutiveFrame* FrameIntf);
bool HasActions(TpulActionList* ActionList);

// ---- view bases ---------------------------------------------------------------------------------

class TbifExecutiveFrame : public TgarExecutiveFrame, public IbifExecutiveFrame {
  Q_OBJECT
public:
  explicit TbifExecutiveFrame(QWidget* Owner = nullptr);

  void PostClose() override;
  QWidget* GetFrame() override { return this; }
  TbifNavBarGroup* GetTaskGroup() override { return FTaskGroup; }
  void SetTaskGroup(TbifNavBarGroup* Group) override { FTaskGroup = Group; }

  TpulActionList* GetMenuActions() override { return nullptr; }
  TpulActionList* GetToolActions() override { return nullptr; }
  bool KeepOnLeave() override { return true; }
  // An exception of the close question is shown and counts as a refusal.
  bool CanClose() override;
  bool Apply() override { return true; }
  void GetFrameInfo(TbifExctvFrameInfo& Info) override;
  std::string GetCaption() override { return std::string(); }
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  uint16_t GetToolbarFlags() override { return 0; }
  virtual TbifFrameImages GetImages() { return {}; }

private:
  TbifNavBarGroup* FTaskGroup = nullptr;
};

class TbifBaseExecutiveFrame : public TgarExecutiveFrame, public IbifExecutiveFrame {
  Q_OBJECT
public:
  explicit TbifBaseExecutiveFrame(QWidget* Owner = nullptr);

  void PostClose() override;
  QWidget* GetFrame() override { return this; }
  TbifNavBarGroup* GetTaskGroup() override { return FTaskGroup; }
  void SetTaskGroup(TbifNavBarGroup* Group) override { FTaskGroup = Group; }

  bool Apply() override { return true; }
  TpulActionList* GetMenuActions() override { return nullptr; }
  TpulActionList* GetToolActions() override { return nullptr; }
  bool KeepOnLeave() override { return false; }
  // The registered caption of the frame's class.
  std::string GetCaption() override;
  void GetFrameInfo(TbifExctvFrameInfo& Info) override;
  uint16_t GetToolbarFlags() override { return 8; }
  uint8_t GetSystemButtons() override { return sbNewWindow | sbHide | sbClose; }
  bool CanClose() override { return TgarCustomExecutiveFrame::CanClose(); }
  virtual TbifFrameImages GetImages();

  // The class name the frame was registered and created under.
  std::string FrameClassName() const;

private:
  TbifNavBarGroup* FTaskGroup = nullptr;
};

// The class name a frame was created under by the storage (its metaobject's name otherwise).
std::string ExecutiveFrameClassName(QWidget* Frame);

// What a registered class is known to be without making one.
void NoteViewClassKind(const std::string& Name, bool IsExecutiveFrame, bool IsDesktopView);
// Registers a view class under its name (its constructor takes the owner).
template <class T>
void RegisterExecutiveFrameClass(const std::string& Name) {
  RegisterClassFactory(Name, typeid(QWidget), [](void* Owner) -> void* {
    return static_cast<QWidget*>(new T(static_cast<QWidget*>(Owner)));
  });
  NoteViewClassKind(Name, std::is_base_of_v<TgarExecutiveFrame, T>, std::is_base_of_v<IbifExecutiveFrame, T>);
}
// The class is registered, a TgarExecutiveFrame and an IbifExecutiveFrame (a class registered
// otherwise is made once to find out).
bool IsDesktopViewClass(const std::string& ClassName);

// ---- frame storage ------------------------------------------------------------------------------

class TbifExecutiveFrameStorage : public QObject {
  Q_OBJECT
public:
  // Desktop must implement IbifDesktop.
  explicit TbifExecutiveFrameStorage(QWidget* Desktop);
  ~TbifExecutiveFrameStorage() override;

  IbifExecutiveFrame* CreateFrame(const std::string& ClassName);
  void AddFrame(QWidget* Frame);
  IbifExecutiveFrame* FindFrameByClassName(const std::string& ClassName);
  IbifExecutiveFrame* FindFrameByTaskGroup(TbifNavBarGroup* Group);
  bool CloseFrame(IbifExecutiveFrame* Frame);
  bool CloseFrameAt(int Index);
  bool CloseAllFrames();
  int Count() const { return static_cast<int>(FFrames.size()); }
  IbifExecutiveFrame* Frames(int Index) const;
  int IndexOfFrame(IbifExecutiveFrame* Frame) const;
  void MoveFrameTo(IbifExecutiveFrame* Frame, TbifExecutiveFrameStorage* Other);
  QWidget* DesktopComponent() const { return FDesktopComponent; }
  // A held frame freed by anybody but CloseFrame: the desktop forgets it (the object is gone).
  std::function<void(QWidget* Frame)> OnFrameGone;

private:
  void Watch(QWidget* Frame);
  void FrameDestroyed(QObject* Frame);
  QWidget* FClosingFrame = nullptr;
  QWidget* FDesktopComponent;
  IbifDesktop* FDesktop;
  std::vector<QWidget*> FFrames;
};

// Registers the desktop's own classes and clears the registry again.
void InitializeDesktopFrames();
void FinalizeDesktopFrames();
