// The framework's frame bases. Every view is a TgarCustomExecutiveFrame (the desktop's page for
// an application executive) and every document editor a TgarCustomEditFrame hosted in an edit
// form or on a desktop page; both are TgarCustomFrame: a frame with a data language, an owning
// application form, profile hooks for its child controls, printing and change-log actions.
// An editor reports to whatever opened it through IgarParentContext.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "framework/garAppFramework.h"
#include "controls/garFrameInterfaces.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulForms.h"
#include "controls/pulMethod.h"
#include "runtime/pulMultiLanguage.h"
#include "framework/pulNavHistory.h"
#include "runtime/pulXmlUtils.h"

class QAction;
class TgarApplicationForm;
class TgarCustomFrame;
class TgarCustomEditFrame;
class TgarCustomExecutiveFrame;
class TgarPrintRoot;
class TgarPrintItem;
class TgarPrintForm;
class TgarPrintTech;
class TpulBarPopupMenu;
class TpulCustomAction;

// ---- interfaces -----------------------------------------------------------------------------------

using IgarParentContextPtr = std::shared_ptr<IgarParentContext>;
// A context that an object (a frame) implements and keeps alive itself.
IgarParentContextPtr UnownedParentContext(IgarParentContext* Context);

using TgarDocumentNewEvent = TpulMethod<void(QObject* Sender, TgarApplicationDocument* Document)>;
using TgarDocumentSavedEvent =
    TpulMethod<void(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew)>;
using TgarDocumentDeletedEvent =
    TpulMethod<void(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues)>;

// A parent context made of three callbacks (each dropped when its object goes away).
class TgarParentContextStub : public QObject, public IgarParentContext {
  Q_OBJECT
public:
  TgarParentContextStub(TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved, TgarDocumentDeletedEvent OnDeleted);
  static IgarParentContextPtr Create(TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                                     TgarDocumentDeletedEvent OnDeleted);
  QObject* GetContextObject() override { return this; }
  TgarNewDocumentList* GetAllowedNewDocuments() override { return nullptr; }
  bool GetParentObject(Variant&) override { return false; }
  bool NewDocument(TgarApplicationDocument* Document) override;
  bool GetParentValue() override { return false; }
  void DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) override;
  void DocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues,
                     bool IsNew) override;
  void DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document,
                       const Variant& KeyValues) override;

protected:
  virtual void DoDocumentSaved(QObject* Sender, TgarApplicationDocument* Document,
                               const Variant& KeyValues, bool IsNew);
  virtual void DoDocumentDeleted(QObject* Sender, TgarApplicationDocument* Document,
                                 const Variant& KeyValues);

private:
  TgarDocumentNewEvent FOnNew;
  TgarDocumentSavedEvent FOnSaved;
  TgarDocumentDeletedEvent FOnDeleted;
};

// What a lookup editor offers to document opening (the data-aware editors implement it).
class IgarLinkedEditor {
public:
  virtual Variant GetEditValue() = 0;
  // Writes the value as if the user typed it.
  virtual void SetEditValueByUser(const Variant& Value) = 0;
  // Validates pending input; False when the editor refused it.
  virtual bool ValidateEdit() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsInplace() = 0;
  // A lock count while a document opened from the editor starts (the editor ignores focus).
  virtual void LockFocus(bool Lock) = 0;
  virtual int FocusLockCount() = 0;
  // The editor's inner control has the focus; SelectAll reselects its text.
  virtual bool InnerHasFocus() = 0;
  virtual void SelectAll() = 0;

protected:
  ~IgarLinkedEditor() = default;
};

// A stub that also writes a saved key into a lookup editor and clears it after a delete.
class TgarEditLinkedParentContextStub : public TgarParentContextStub {
  Q_OBJECT
public:
  TgarEditLinkedParentContextStub(QWidget* Editor, TgarDocumentNewEvent OnNew, TgarDocumentSavedEvent OnSaved,
                                  TgarDocumentDeletedEvent OnDeleted);
  QWidget* Editor() const { return FEditor; }

protected:
  void DoDocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues,
                       bool IsNew) override;
  void DoDocumentDeleted(QObject* Sender, TgarApplicationDocument* Document,
                         const Variant& KeyValues) override;

private:
  bool EditorUsable() const;
  QPointer<QWidget> FEditor;
};

// ---- TgarCustomFrame ------------------------------------------------------------------------------

using TgarPrintNotifyEvent = std::function<void(TgarCustomFrame* Sender, bool Designing, bool Preview,
                                                const std::vector<TgarPrintForm*>& PrintForms)>;
using TgarCanShowPrintItemEvent = std::function<void(TgarPrintItem* Sender, bool& Allow)>;

class TgarCustomFrame : public TpulFrame, public IgarMultiLanguageSupport {
  Q_OBJECT
public:
  explicit TgarCustomFrame(QWidget* Owner = nullptr);
  ~TgarCustomFrame() override;

  // IgarMultiLanguageSupport
  void LanguageChanging() override {}
  void LanguageChanged() override;
  void SetLanguage(TpulLanguageId Code) override;
  // The frame's own language, else its container's (without a form), else the session's.
  TpulLanguageId GetLanguage() override;
  TpulLanguageId OwnLanguage() const { return FLanguage; }

  TgarApplicationForm* ApplicationForm() const;
  void SetApplicationForm(TgarApplicationForm* Form);

  // The tracked control inside the frame (the first that can take the focus, up from the last
  // focused one; the frame itself at worst).
  QWidget* ActiveControl();
  void SetActiveControl(QWidget* Control);
  // The start control named by the frame's definition.
  QWidget* StartControl() const { return FStartControl; }
  void SetStartControl(QWidget* Control) { FStartControl = Control; }
  bool IsActiveEditorModified();
  // The tab page that holds the start control; ActivatePage makes it current.
  QWidget* GetPageSheet();
  void ActivatePage();
  void SetPopupMenu(TpulBarPopupMenu* Menu);
  TpulBarPopupMenu* FramePopupMenu() const;

  // The print root of the frame's item, made on first use.
  TgarPrintRoot* GetPrintRoot();
  bool PrintMenuStale() const { return FPrintMenuStale; }
  void SetPrintMenuStale(bool Value) { FPrintMenuStale = Value; }

  void SaveChildrenToProfile(bool Flag);
  void LoadChildrenFromProfile();

  // Virtual operations.
  virtual std::unique_ptr<TgarPrintRoot> CreatePrintRoot() = 0;
  virtual bool CanPrint() { return false; }
  virtual bool CanShowPrintItem(TgarPrintItem* Item);
  virtual bool HasChangeLog() { return !GetProviderName().empty(); }
  virtual bool IsChangeLogEnabled() { return false; }
  virtual std::string GetProviderName() { return std::string(); }
  virtual Variant GetRecordKey() { return Variant::Null(); }
  virtual void Print(const std::vector<TgarPrintForm*>& Forms, bool Preview);
  virtual void Design(TgarPrintTech* Tech, bool Flag);
  virtual void EditBeforePrint(TgarPrintForm* Form);
  virtual bool PrintToStream(const std::vector<TgarPrintForm*>& Forms, const std::string& Filter,
                             std::ostream& Stream);
  virtual void ShowAndFocus();
  virtual void DoFormAssigned();
  virtual void DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms);
  virtual void DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms);
  virtual void SetChangeLogEnabled(bool Enable);
  virtual void ShowChangeLog(const std::string& ProviderName, const Variant& Key);
  virtual void ShowDeletedRecords(const std::string& ProviderName);
  // 0 not yet read, 1 off, 2 on.
  int ChangeLogState() const { return FLogState; }

  TNotifyEvent BeforePrint, AfterPrint;
  TgarPrintNotifyEvent BeforePrintEx, AfterPrintEx;
  TNotifyEvent OnFormAssigned;
  TgarCanShowPrintItemEvent OnCanShowPrintItem;

  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;
  // After the frame's creation step a view opens on the page of its start control.
  void DoCreate() override;

  // Runs the language change-start step (form, then child controls), and the end step.
  void BeginLanguageChange();
  void EndLanguageChange();

protected:
  // The frame's own handling of the framework's actions (after the base frame's events).
  virtual bool HandleActionUpdate(TpulCustomAction* Action);
  virtual bool HandleActionExecute(TpulCustomAction* Action);
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool event(QEvent* e) override;

private:
  void FocusChanged(QWidget* Old, QWidget* Now);
  TpulLanguageId ContainerLanguage();
  QPointer<QWidget> FActiveControl;
  QPointer<QWidget> FStartControl;
  QPointer<TpulBarPopupMenu> FPopupMenu;
  std::unique_ptr<TgarPrintRoot> FPrintRoot;
  bool FPrintMenuStale = true;
  QPointer<TgarApplicationForm> FApplicationForm;
  TpulLanguageId FLanguage = 0;
  bool FLanguageLookup = false;
  int FLogState = 0;
  TpulLanguageId FLanguageBeforeChange = 0;
};

// ---- executive frames -----------------------------------------------------------------------------

using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;

class TgarCustomExecutiveFrame : public TgarCustomFrame, public IgarProfileParent, public IgarParentContext {
  Q_OBJECT
public:
  explicit TgarCustomExecutiveFrame(QWidget* Owner = nullptr);
  ~TgarCustomExecutiveFrame() override;

  TgarApplicationExecutive* ApplicationExecutive() const { return FApplicationExecutive.get(); }
  void SetApplicationExecutive(TgarApplicationExecutive* Value);
  bool DefaultNewDocuments() const { return FDefaultNewDocuments; }
  void SetDefaultNewDocuments(bool Value) { FDefaultNewDocuments = Value; }
  TgarNewDocumentList& AllowedNewDocuments() { return FAllowedNewDocuments; }
  // The allowed new documents again: the defaults (when asked for), without in-place documents.
  void RefreshAllowedNewDocuments();

  TNotifyEvent OnOpen;
  TCloseQueryEvent OnClose;
  TNotifyEvent OnClearParams;

  // Refreshes the allowed new documents, runs OnOpen and shows the frame.
  void Open();
  bool CanClose();
  // The nearest suite above the executive.
  TgarCustomApplicationSuite* GetSuite() const;
  std::unique_ptr<TgarPrintRoot> CreatePrintRoot() override;
  bool CanPrint() override;
  // Runs the merge dialog of GetMergeRowsDialogClass; True when it closed with OK.
  bool MergeRows();

  // IgarProfileParent
  bool UsesProfile() override { return true; }
  TpulXMLNode GetProfileNode(bool Create) override;
  void SaveProfile(bool Flag) override;
  void LoadProfile() override;

  virtual TgarNewDocumentList* GetDefaultNewDocuments() { return nullptr; }
  // The control (grid level, tree) whose parent context fills the new-document menu.
  virtual QWidget* GetParentContextControl() { return nullptr; }
  // The registered class name of the merge dialog (empty: none).
  virtual std::string GetMergeRowsDialogClass() { return std::string(); }
  virtual QObject* GetMergeRowsSource() { return nullptr; }
  virtual void MergeRowsPrepared(const Variant& DestKey, const Variant& MergeResult) {
    (void)DestKey;
    (void)MergeResult;
  }
  virtual bool CanClearParams() { return false; }
  virtual void ResetParams() {}
  virtual bool CanMergeRows() { return false; }
  virtual bool ParamsModified() { return false; }
  virtual void ClearParams();
  virtual void DoOpen();
  virtual bool DoClose();

  // IgarParentContext
  QObject* GetContextObject() override { return this; }
  TgarNewDocumentList* GetAllowedNewDocuments() override { return &FAllowedNewDocuments; }
  bool GetParentObject(Variant&) override { return false; }
  bool NewDocument(TgarApplicationDocument* Document) override;
  bool GetParentValue() override { return false; }
  void DocumentCreated(QObject*, TgarApplicationDocument*) override {}
  void DocumentCopied(QObject*, TgarApplicationDocument*) override {}
  void DocumentSaved(QObject*, TgarApplicationDocument*, const Variant&, bool) override {}
  void DocumentDeleted(QObject*, TgarApplicationDocument*, const Variant&) override {}

protected:
  bool HandleActionUpdate(TpulCustomAction* Action) override;
  bool HandleActionExecute(TpulCustomAction* Action) override;

private:
  TComponentPtr<TgarApplicationExecutive> FApplicationExecutive;
  bool FDefaultNewDocuments = true;
  TgarNewDocumentList FAllowedNewDocuments;
};

// ---- edit frames ----------------------------------------------------------------------------------

using TgarDataFrameState = TpulDataFrameState;

class TgarCustomEditFrame : public TgarCustomFrame, public IgarProfileParent {
  Q_OBJECT
public:
  explicit TgarCustomEditFrame(QWidget* Owner = nullptr);
  ~TgarCustomEditFrame() override;

  TgarDataFrameState State() const { return FState; }
  // Called by subclasses when their data frame changes state: reports to the parent context.
  void SetState(TgarDataFrameState State);
  bool Closing() const { return FClosing; }
  void SetClosing(bool Value) { FClosing = Value; }
  IgarParentContextPtr ParentContext() const;
  // The nearest frame at or above the context's object.
  TgarCustomFrame* GetContextControl() const;

  TNotifyEvent OnStateChanged;
  // Set by the hosting form: the frame asks to be closed.
  TNotifyEvent OnCloseRequest;

  virtual std::string GetCaption() = 0;
  virtual std::string GetIdentityText() = 0;
  virtual void SetApplicationDocument(TgarApplicationDocument* Document) = 0;
  virtual TgarApplicationDocument* GetApplicationDocument() = 0;
  virtual void SetParentContext(IgarParentContextPtr Context);
  virtual bool CanNew() { return false; }
  virtual bool CanCopy() { return false; }
  virtual std::string GetKeyFieldNames() = 0;
  virtual Variant GetIdentityValue() = 0;
  // IgarProfileParent
  bool UsesProfile() override { return true; }
  TpulXMLNode GetProfileNode(bool Create) override;
  void SaveProfile(bool Flag) override;
  void LoadProfile() override;
  virtual bool New() = 0;
  virtual bool Copy(const Variant& KeyValues) = 0;
  virtual bool Edit(const Variant& KeyValues, bool NoCreate) = 0;
  virtual bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) = 0;
  virtual bool Close() { return true; }
  virtual bool IsModified() { return false; }
  virtual bool Apply() { return true; }
  virtual bool IsEmpty() { return false; }
  virtual void DoStateChanged();
  virtual void DoCloseRequest();

  std::unique_ptr<TgarPrintRoot> CreatePrintRoot() override;
  bool CanPrint() override;

protected:
  bool HandleActionUpdate(TpulCustomAction* Action) override;

private:
  TgarDataFrameState FState = TgarDataFrameState::dsInactive;
  bool FClosing = false;
  bool FDestroying = false;
  IgarParentContextPtr FParentContext;
  QPointer<QObject> FContextObject;
  Variant FDeletedKey;
};

// ---- bookmarks of views ---------------------------------------------------------------------------

// A view in a window's history: the view frame's owner and name.
class TgarCustomExecutiveBookmark : public TpulNavigationBookmark {
public:
  // False when the frame's owner keeps no history.
  bool Init(TgarCustomExecutiveFrame* Frame);
  TgarCustomExecutiveFrame* GetFrame() const;
  bool IsEqual(TpulNavigationBookmark* Other) override;
  bool ReturnFromSlave() override;
  void GetCaption(std::string& Text) override;
  bool GoTo() override;
  std::string ClassName() const override { return "TgarCustomExecutiveBookmark"; }

protected:
  QPointer<QObject> FOwner;
  std::string FFrameName;
};

// A tab page of a view.
class TgarExecutiveTabSheetBookmark : public TgarCustomExecutiveBookmark {
public:
  std::string SheetName;
  void GetCaption(std::string& Text) override;
  bool IsEqual(TpulNavigationBookmark* Other) override;
  bool GoTo() override;
  bool ReturnFromSlave() override;
  std::string ClassName() const override { return "TgarExecutiveTabSheetBookmark"; }
};

// The bookmark list of a view's owner (a window that keeps a history), or nullptr.
IpulNavigationBookmarkList* BookmarkListOf(QObject* Owner);
// nullptr when the frame's owner keeps no history.
TgarExecutiveTabSheetBookmark* CreateTabSheetBookmark(TgarCustomExecutiveFrame* Frame, QWidget* Sheet);
void DropSlaveBookmarks(TgarCustomExecutiveFrame* Frame);

// The preview flag of the last print command (the preview action or button).
bool& PrintPreviewFlag();
