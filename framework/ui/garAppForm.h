// The base of every top-level window of the program (desktops, edit forms, dialogs): the
// framework's standard actions and bar items, the list of open application forms and the window
// menu, window placement in the user profile, the language lists, the close protocol (close
// query, close action) and the context menus that editors and grids borrow.
#pragma once

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "controls/garFrameInterfaces.h"
#include "controls/pulActions.h"
#include "controls/pulBar.h"
#include "controls/pulForms.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulXmlUtils.h"

// Popup menus that editors and grids borrow from their form.
enum TgarEditorPopupMenuKind : uint8_t {
  pmkDocument, pmkEdit, pmkLookupEdit, pmkExtLookupEdit, pmkOleContainer, pmkDocumentGrid, pmkSubDocumentGrid, pmkGrid,
  pmkImage
};

class IgarEditorPopupMenuProvider {
public:
  virtual TpulBarPopupMenu* GetPopupMenu(int Kind) = 0;

protected:
  ~IgarEditorPopupMenuProvider() = default;
};

// What a form does when it closes.
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

class TgarApplicationForm : public TpulForm,
                            public IgarMultiLanguageSupport,
                            public IgarProfileParent,
                            public IgarEditorPopupMenuProvider {
  Q_OBJECT
public:
  explicit TgarApplicationForm(QWidget* Owner = nullptr);
  ~TgarApplicationForm() override;
  bool HasTaskbarButton() const override { return true; }

  TpulActionList* alApplication;
  TpulAction *aUndo, *aCut, *aCopy, *aPaste, *aDelete, *aRefresh, *aPrint, *aPrintPreview, *aSearch, *aSearchAgain,
      *aExit, *aSelectAll, *aRename, *aWindowNext, *aWindowPrevious, *aForward, *aBack, *aUp, *aOpen, *aLoadFromFile,
      *aSaveToFile, *aNewObject, *aProperties, *aExpandAll, *aCollapseAll, *aExportExcel, *aExportHTML, *aExportText,
      *aExportXML, *aLanguage, *aLanguageOverride, *aRefreshList, *aClearParams, *aSaveView, *aRestoreView,
      *aRestoreDefault, *aDocumentNew, *aDocumentOpen, *aDocumentEdit, *aDocumentSave, *aDocumentDelete,
      *aDocumentActions, *aDocumentNewSub, *aDocumentOpenSub, *aDocumentEditSub, *aDocumentSaveSub,
      *aDocumentDeleteSub, *aDocumentFillPrint, *aDocumentCopy, *aDocumentCopySub, *aDocumentCancel,
      *aDocumentCancelSub, *aDocumentNext, *aDocumentPrior, *aDocumentLanguage, *aDocumentLanguageOverride, *aAbout,
      *aSaveProfile, *aSaveProfileAs, *aDeleteProfile;
  TpulCustomAction* aLanguageHint;
  TpulBarManager* bmApplication;
  TpulBarSubItem *bbFileExport, *bbLanguage, *bbDocumentLanguage, *bsiSubDocument, *bsiService;
  TpulBarListItem *bbLanguageList, *bbDocumentLanguageList;
  TpulBarPopupMenu *bpmDocumentActions, *bpmDocumentNew, *bpmSubDocumentNew, *bpmDocument, *bpmSubDocumentGrid,
      *bpmEdit, *bpmLookupEdit, *bpmExtLookupEdit, *bpmOleContainer, *bpmDocumentGrid, *bpmGrid, *bmpDocumentExport,
      *bpmDocumentPrint, *bpmDocumentLanguage, *bpmImage;
  // The bar button of an action ("bb" + the action's name without its "a").
  TpulBarButton* BarButton(const std::string& Name) const;

  // IgarEditorPopupMenuProvider
  TpulBarPopupMenu* GetPopupMenu(int Kind) override;

  // IgarMultiLanguageSupport: a form's language is the session's data language.
  void LanguageChanging() override {}
  void LanguageChanged() override {}
  void SetLanguage(TpulLanguageId) override {}
  TpulLanguageId GetLanguage() override;

  // IgarProfileParent
  bool UsesProfile() override { return false; }
  TpulXMLNode GetProfileNode(bool) override { return {}; }
  void SaveProfile(bool Closing) override;
  void LoadProfile() override;
  virtual void LoadFromProfile(const TpulXMLNode& Node) { (void)Node; }
  virtual void SaveToProfile(const TpulXMLNode& Node, bool Closing) {
    (void)Node;
    (void)Closing;
  }
  void LoadWindowPlacement(const TpulXMLNode& Node);
  void SaveWindowPlacement(const TpulXMLNode& Node);

  virtual TCloseAction GetCloseAction() { return caFree; }
  // The links that get the window list, and the sub-menu that takes a frame's view actions.
  virtual TpulBarItemLinks* GetWindowMenu() { return nullptr; }
  virtual TpulBarItemLinks* GetViewMenu() { return nullptr; }
  // True when the form closed and freed itself; a modal form answers False.
  virtual bool TryClose();
  virtual void UpdateWindowList(bool Rebuild);

  // The close protocol: the close query, then the close action. True when the form closed.
  bool Close();
  virtual bool CloseQuery();
  std::function<void(QObject* Sender, bool& CanClose)> OnCloseQuery;
  std::function<void(QObject* Sender, TCloseAction& Action)> OnClose;
  bool ClosedAndFreed() const { return FClosedAndFreed; }

  void RefreshLanguageLists();
  // Selects the language in the document-language list and pops up its menu.
  void SelectDocumentLanguage(TpulLanguageId Code);

  void MergeViewActions(TpulActionList* ActionList, bool Reorder);
  void MergeServiceActions(TpulActionList* ActionList, bool Reorder);
  void UnmergeActionBarItems(TgarApplicationForm* Form, TpulActionList* ActionList, bool Reorder);

  bool UpdateAction(QAction* Action) override;
  bool ExecuteAction(QAction* Action) override;
  void done(int r) override;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  // Runs the close query and, when it agrees, the close action (done: the modal result).
  bool DoCloseProtocol();
  bool FClosing = false;

private:
  void ProfileChanged();
  void CreateComponents();
  TpulAction* MakeAction(const char* Name, int Event, const char* Category = nullptr);
  void ActivateWindowButton(TgarApplicationForm* Form);
  void WindowNext();
  void WindowPrevious();
  bool FClosedAndFreed = false;
  bool FReloadingProfile = false;
  bool FProfileRegistered = false;
  bool FShownOnce = false;
  int FViewMergeBound = -1;
  // The window order: the most recently activated form is on top.
  uint64_t FActivation = 0;
  friend std::vector<TgarApplicationForm*> GetApplicationForms(bool ZOrder);
};

// The live application forms: in creation order, or (ZOrder) from the top of the window order.
std::vector<TgarApplicationForm*> GetApplicationForms(bool ZOrder);
void ForEachApplicationForm(bool ZOrder, const std::function<void(int Index, TgarApplicationForm* Form)>& Proc);
TgarApplicationForm* GetTopApplicationForm(bool ZOrder, TgarApplicationForm* Except);
void RefreshAllLanguageLists();
