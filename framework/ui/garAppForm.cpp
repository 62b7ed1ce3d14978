/*
 * Supplies the shared base of the program's windows: commands and menus, language lists, stored
 * layout, closing and the window list. A form enters a static list on construction and leaves it
 * on destruction; that list and the activation stamps drive window order, the window menus and
 * language refreshes. The first show loads the profile and subscribes to its changes. Close, done
 * and the close event lead to one protocol that asks, saves the layout and then hides, frees or
 * minimizes the form. Frames add their own actions to the menus through the merge methods.
 */
#include "framework/ui/garAppForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "framework/garLanguageManager.h"
#include "framework/garProfileManager.h"
#include "controls/pulApplication.h"
#include "runtime/pulCodePage.h"
#include "controls/pulCommImgs.h"
#include "controls/pulDialogs.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

// Holds the forms in order of construction and does not own them. Being a local static, it is
// built on first use, so the start-up order of source files does not matter.
std::vector<TgarApplicationForm*>& LiveForms() {
  static std::vector<TgarApplicationForm*> Forms;
  return Forms;
}

// Stamps start at 1 and rise, so a larger one means a later activation. WindowNext relies on 0 not
// being handed out here: it uses 0 to place a form below the rest.
uint64_t NextActivation() {
  static uint64_t Counter = 0;
  return ++Counter;
}

// Walks a copy because F may create or close forms. Each pointer is looked up in the live list
// again just before use, so a form destroyed by an earlier call is skipped without being touched.
// An exception is reported for its form and the walk goes on.
template <class Fn>
void ForAllLive(Fn F) {
  const std::vector<TgarApplicationForm*> Forms = LiveForms();
  for (TgarApplicationForm* Form : Forms) {
    if (std::find(LiveForms().begin(), LiveForms().end(), Form) == LiveForms().end()) continue;
    try {
      F(Form);
    } catch (...) {
      ApplicationHandleCurrentException();
    }
  }
}

}  // namespace

std::vector<TgarApplicationForm*> GetApplicationForms(bool ZOrder) {
  std::vector<TgarApplicationForm*> Forms = LiveForms();
  // Newest stamp first: stamps 3, 7 and 5 come out as 7, 5, 3. The stable sort leaves equal stamps
  // in construction order, which is also the order returned without ZOrder.
  if (ZOrder)
    std::stable_sort(Forms.begin(), Forms.end(),
                     [](TgarApplicationForm* A, TgarApplicationForm* B) { return A->FActivation > B->FActivation; });
  return Forms;
}

void ForEachApplicationForm(bool ZOrder, const std::function<void(int, TgarApplicationForm*)>& Proc) {
  const auto& Live = LiveForms();
  for (TgarApplicationForm* F : GetApplicationForms(ZOrder)) {
    const int Index = static_cast<int>(std::find(Live.begin(), Live.end(), F) - Live.begin());
    Proc(Index, F);
  }
}

TgarApplicationForm* GetTopApplicationForm(bool ZOrder, TgarApplicationForm* Except) {
  for (TgarApplicationForm* F : GetApplicationForms(ZOrder))
    if (F != Except) return F;
  return nullptr;
}

void RefreshAllLanguageLists() {
  ForAllLive([](TgarApplicationForm* F) { F->RefreshLanguageLists(); });
}

// ---- creation -------------------------------------------------------------------------------------

namespace {
// Captions of the framework's own commands (events without a template).
const char* FrameworkCaption(int Event) {
  switch (Event) {
    case 38: return "Язык";
    case 1001: return "Создать";
    case 1002: return "Открыть";
    case 1003: return "Изменить";
    case 1004: return "Сохранить";
    case 1005: return "Удалить";
    case 1006: return "Действия";
    case 1007: return "Создать строку";
    case 1008: return "Открыть строку";
    case 1009: return "Изменить строку";
    case 1010: return "Сохранить строку";
    case 1011: return "Удалить строку";
    case 1012: return "Печатные формы";
    case 1014: return "Копировать";
    case 1015: return "Копировать строку";
    case 1016: return "Отменить изменения";
    case 1017: return "Отменить изменения строки";
    case 1018: return "Следующий";
    case 1019: return "Предыдущий";
    case 1020: return "Язык документа";
    case 1021: return "Язык документа";
    default: return nullptr;
  }
}
}  // namespace

// Creates an action and, except for event 37, a button named with bb in place of the first letter:
// aDocumentNew gives bbDocumentNew, the name BarButton later looks up. With event 0 no event is
// set. The caption table is consulted only when the action still has no caption after SetEvent.
TpulAction* TgarApplicationForm::MakeAction(const char* Name, int Event, const char* Category) {
  auto* A = new TpulAction(alApplication);
  A->setObjectName(Name);
  if (Category) A->SetCategory(Category);
  if (Event) A->SetEvent(Event);
  if (A->Caption().empty())
    if (const char* Caption = FrameworkCaption(Event)) A->SetCaption(Caption);
  // The language command's item is the language sub-menu.
  if (Event == 37) return A;
  auto* B = new TpulBarButton(this, bmApplication);
  B->setObjectName(QString("bb") + (Name + 1));
  B->SetAction(A);
  return A;
}

void TgarApplicationForm::CreateComponents() {
  alApplication = new TpulActionList(this);
  alApplication->setObjectName("alApplication");
  alApplication->SetImages(CommonImages()->Images16x16);
  bmApplication = new TpulBarManager(this);
  bmApplication->setObjectName("bmApplication");
  aUndo = MakeAction("aUndo", 1);
  aCut = MakeAction("aCut", 2);
  aCopy = MakeAction("aCopy", 3);
  aPaste = MakeAction("aPaste", 4);
  aDelete = MakeAction("aDelete", 5);
  aRefresh = MakeAction("aRefresh", 6);
  aPrint = MakeAction("aPrint", 7);
  aPrintPreview = MakeAction("aPrintPreview", 8);
  aSearch = MakeAction("aSearch", 9);
  aSearchAgain = MakeAction("aSearchAgain", 10);
  aExit = MakeAction("aExit", 11);
  aSelectAll = MakeAction("aSelectAll", 12);
  aRename = MakeAction("aRename", 15);
  aWindowNext = MakeAction("aWindowNext", 16);
  aWindowPrevious = MakeAction("aWindowPrevious", 17);
  aForward = MakeAction("aForward", 18);
  aBack = MakeAction("aBack", 19);
  aUp = MakeAction("aUp", 22);
  aOpen = MakeAction("aOpen", 25);
  aLoadFromFile = MakeAction("aLoadFromFile", 27);
  aSaveToFile = MakeAction("aSaveToFile", 28);
  aNewObject = MakeAction("aNewObject", 29);
  aProperties = MakeAction("aProperties", 30);
  aExpandAll = MakeAction("aExpandAll", 31);
  aCollapseAll = MakeAction("aCollapseAll", 32);
  aExportExcel = MakeAction("aExportExcel", 33);
  aExportHTML = MakeAction("aExportHTML", 34);
  aExportText = MakeAction("aExportText", 35);
  aExportXML = MakeAction("aExportXML", 36);
  aLanguage = MakeAction("aLanguage", 37);
  aLanguageOverride = MakeAction("aLanguageOverride", 38, "View");
  aRefreshList = MakeAction("aRefreshList", 39);
  aClearParams = MakeAction("aClearParams", 40);
  aSaveView = MakeAction("aSaveView", 41);
  aRestoreView = MakeAction("aRestoreView", 42);
  aRestoreDefault = MakeAction("aRestoreDefault", 43);
  aRestoreDefault->SetCaption("Вернуть значение по умолчанию");
  aDocumentNew = MakeAction("aDocumentNew", 1001);
  aDocumentOpen = MakeAction("aDocumentOpen", 1002);
  aDocumentEdit = MakeAction("aDocumentEdit", 1003);
  aDocumentSave = MakeAction("aDocumentSave", 1004);
  aDocumentDelete = MakeAction("aDocumentDelete", 1005);
  aDocumentActions = MakeAction("aDocumentActions", 1006);
  aDocumentNewSub = MakeAction("aDocumentNewSub", 1007);
  aDocumentOpenSub = MakeAction("aDocumentOpenSub", 1008);
  aDocumentEditSub = MakeAction("aDocumentEditSub", 1009);
  aDocumentSaveSub = MakeAction("aDocumentSaveSub", 1010);
  aDocumentDeleteSub = MakeAction("aDocumentDeleteSub", 1011);
  aDocumentFillPrint = MakeAction("aDocumentFillPrint", 1012, "Document");
  aDocumentCopy = MakeAction("aDocumentCopy", 1014);
  aDocumentCopySub = MakeAction("aDocumentCopySub", 1015);
  aDocumentCancel = MakeAction("aDocumentCancel", 1016);
  aDocumentCancelSub = MakeAction("aDocumentCancelSub", 1017);
  aDocumentNext = MakeAction("aDocumentNext", 1018);
  aDocumentPrior = MakeAction("aDocumentPrior", 1019);
  aDocumentLanguage = MakeAction("aDocumentLanguage", 1020);
  aDocumentLanguageOverride = MakeAction("aDocumentLanguageOverride", 1021, "Document");
  aAbout = MakeAction("aAbout", 0);
  aAbout->SetTemplate("");
  if (FindActionTemplate("Standard\\Help\\About")) aAbout->SetTemplate("Standard\\Help\\About");
  else aAbout->SetCaption("О программе...");
  aSaveProfile = MakeAction("aSaveProfile", 0, "View");
  aSaveProfile->SetCaption("Сохранить профиль");
  aSaveProfileAs = MakeAction("aSaveProfileAs", 0, "View");
  aSaveProfileAs->SetCaption("Сохранить профиль как...");
  aDeleteProfile = MakeAction("aDeleteProfile", 0, "View");
  aDeleteProfile->SetCaption("Удалить профиль");
  aLanguageHint = new TpulCustomAction(alApplication);
  aLanguageHint->setObjectName("aLanguageHint");
  aLanguageHint->SetCategory("View");

  auto Sub = [this](const char* Name, const char* Caption, const char* Hint = nullptr) {
    auto* S = new TpulBarSubItem(this, bmApplication);
    S->setObjectName(Name);
    if (Caption) S->SetCaption(Caption);
    if (Hint) S->SetHint(Hint);
    return S;
  };
  bbFileExport = Sub("bbFileExport", "Экспорт", "Экспорт|Передать данные");
  bbLanguage = Sub("bbLanguage", "Язык");
  bbDocumentLanguage = Sub("bbDocumentLanguage", "Язык");
  bsiSubDocument = Sub("bsiSubDocument", "Строка документа");
  bsiService = Sub("bsiService", "С&ервис");
  // Hidden until MergeServiceActions finds links to show in it.
  bsiService->SetVisible(false);
  auto List = [this](const char* Name) {
    auto* L = new TpulBarListItem(this, bmApplication);
    L->setObjectName(Name);
    L->SetCaption("Список языков");
    return L;
  };
  bbLanguageList = List("bbLanguageList");
  bbDocumentLanguageList = List("bbDocumentLanguageList");
  bbLanguage->ItemLinks()->Add(bbLanguageList);
  bbDocumentLanguage->ItemLinks()->Add(bbDocumentLanguageList);
  for (TpulAction* A : {aExportExcel, aExportHTML, aExportXML, aExportText})
    bbFileExport->ItemLinks()->Add(BarButton("bb" + A->Name().substr(1)));
  auto Popup = [this](const char* Name) {
    auto* P = new TpulBarPopupMenu(this, bmApplication);
    P->setObjectName(Name);
    return P;
  };
  bpmDocumentActions = Popup("bpmDocumentActions");
  bpmDocumentNew = Popup("bpmDocumentNew");
  bpmSubDocumentNew = Popup("bpmSubDocumentNew");
  bpmDocument = Popup("bpmDocument");
  bpmSubDocumentGrid = Popup("bpmSubDocumentGrid");
  bpmEdit = Popup("bpmEdit");
  bpmLookupEdit = Popup("bpmLookupEdit");
  bpmExtLookupEdit = Popup("bpmExtLookupEdit");
  bpmOleContainer = Popup("bpmOleContainer");
  bpmDocumentGrid = Popup("bpmDocumentGrid");
  bpmGrid = Popup("bpmGrid");
  bmpDocumentExport = Popup("bmpDocumentExport");
  bpmDocumentPrint = Popup("bpmDocumentPrint");
  bpmDocumentLanguage = Popup("bpmDocumentLanguage");
  bpmImage = Popup("bpmImage");
  bpmDocumentLanguage->ItemLinks()->Add(bbDocumentLanguageList);
  // The row menus of grids and trees: the document's commands, then the list's.
  auto Fill = [this](TpulBarPopupMenu* Menu, std::initializer_list<const char*> Names) {
    // Group waits for the next item that is really added. An entry without text sets it, and a
    // name that matches no item is skipped with the flag still set, so the separator goes to the
    // item after it.
    bool Group = false;
    for (const char* Name : Names) {
      if (!*Name) {
        Group = true;
        continue;
      }
      TpulBarItem* Item = std::string(Name) == "bbFileExport" ? static_cast<TpulBarItem*>(bbFileExport)
                                                             : static_cast<TpulBarItem*>(BarButton(Name));
      if (!Item) continue;
      TpulBarItemLink* Link = Menu->ItemLinks()->Add(Item);
      if (Group) Link->SetBeginGroup(true);
      Group = false;
    }
  };
  Fill(bpmDocumentGrid, {"bbDocumentNew", "bbDocumentCopy", "bbDocumentOpen", "bbDocumentEdit", "bbDocumentDelete", "",
                         "bbDocumentActions", "", "bbRefresh", "bbExpandAll", "bbCollapseAll", "", "bbFileExport",
                         "bbPrint", "", "bbSaveView", "bbRestoreView"});
  Fill(bpmSubDocumentGrid, {"bbDocumentNewSub", "bbDocumentCopySub", "bbDocumentOpenSub", "bbDocumentEditSub",
                            "bbDocumentDeleteSub", "", "bbRefresh", "bbExpandAll", "bbCollapseAll", "", "bbFileExport",
                            "", "bbSaveView", "bbRestoreView"});
  Fill(bpmGrid, {"bbCopy", "bbSelectAll", "", "bbRefresh", "bbExpandAll", "bbCollapseAll", "", "bbFileExport", "",
                 "bbSaveView", "bbRestoreView"});
  // The drop-down buttons of the framework's document commands.
  auto DropDown = [](TpulBarButton* B, TpulBarPopupMenu* Menu) {
    B->SetButtonStyle(bsDropDown);
    B->SetDropDownMenu(Menu);
  };
  // DropDown needs a real button, so these names must belong to buttons made by MakeAction above.
  // bbPrint and bbPrintPreview share one menu.
  DropDown(BarButton("bbDocumentNew"), bpmDocumentNew);
  DropDown(BarButton("bbDocumentNewSub"), bpmSubDocumentNew);
  DropDown(BarButton("bbDocumentActions"), bpmDocumentActions);
  DropDown(BarButton("bbPrint"), bpmDocumentPrint);
  DropDown(BarButton("bbPrintPreview"), bpmDocumentPrint);
  bpmDocumentPrint->OnPopup = [this](QObject*) {
    if (aDocumentFillPrint) aDocumentFillPrint->Update();
  };

  bbLanguageList->OnClick = [this](QObject*) {
    // An index below 0 means nothing is chosen, the state RefreshLanguageLists leaves. The
    // language code stored in the item travels in the action's Tag, so the tag is set before
    // Execute.
    if (bbLanguageList->ItemIndex < 0) return;
    aLanguageOverride->SetTag(bbLanguageList->Items[static_cast<size_t>(bbLanguageList->ItemIndex)].Object);
    aLanguageOverride->Execute();
  };
  bbDocumentLanguageList->OnClick = [this](QObject*) {
    if (bbDocumentLanguageList->ItemIndex < 0) return;
    aDocumentLanguageOverride->SetTag(
        bbDocumentLanguageList->Items[static_cast<size_t>(bbDocumentLanguageList->ItemIndex)].Object);
    aDocumentLanguageOverride->Execute();
  };
  aLanguageHint->OnUpdate = [this](QObject*) {
    const TpulLanguageId Code = GetLanguage();
    aLanguageHint->SetCaption(LanguageIdToCode(Code));
    std::u16string Name;
    TpulLanguageId C = Code, UI = 0, Fmt = 0;
    if (TgarLanguageManager* M = GetLanguageManager()) M->FindAvailableLanguageName(C, true, UI, Fmt, Name);
    aLanguageHint->SetHint(WideToUtf8(Name));
  };
  aLanguageHint->OnExecute = [this](QObject*) { SelectDocumentLanguage(GetLanguage()); };
  // The user's profiles: an explicit save keeps every window's layout, then the profile.
  auto SaveAllForms = [] {
    // Closing is false because the windows stay open. ForAllLive reports a form that fails and
    // goes on, so the others are still saved.
    ForAllLive([](TgarApplicationForm* F) { F->SaveProfile(false); });
  };
  aSaveProfile->OnExecute = [SaveAllForms](QObject*) {
    if (TgarProfileManager* M = GetProfileManager()) {
      // Window layouts are written first; in the other order the stored profile would miss the
      // latest ones.
      SaveAllForms();
      M->SaveUserProfile();
    }
  };
  aSaveProfileAs->OnExecute = [SaveAllForms](QObject*) {
    TgarProfileManager* M = GetProfileManager();
    if (!M) return;
    Variant Name(M->NewProfileName());
    if (!InputValueQuery("Сохранить профиль как...", "Имя профиля", Name) || VarToStr(Name).empty()) return;
    SaveAllForms();
    M->SaveCurrentAs(VarToStr(Name));
  };
  aDeleteProfile->OnUpdate = [this](QObject*) {
    TgarProfileManager* M = GetProfileManager();
    aDeleteProfile->setEnabled(M && !M->IsCurrentNone());
  };
  aDeleteProfile->OnExecute = [](QObject*) {
    if (TgarProfileManager* M = GetProfileManager(); M && !M->IsCurrentNone()) M->DeleteCurrent();
  };
  aWindowNext->OnUpdate = [this](QObject*) { aWindowNext->setEnabled(LiveForms().size() > 1); };
  aWindowNext->OnExecute = [this](QObject*) { WindowNext(); };
  aWindowPrevious->OnUpdate = [this](QObject*) { aWindowPrevious->setEnabled(LiveForms().size() > 1); };
  aWindowPrevious->OnExecute = [this](QObject*) { WindowPrevious(); };
}

// CreateComponents must come first: once the form is in the live list, walks over that list use
// its menus and lists. Virtual calls made here stay at this class, so RefreshLanguageLists does
// not run a derived LanguageChanged before the derived members exist.
TgarApplicationForm::TgarApplicationForm(QWidget* Owner) : TpulForm(Owner) {
  CreateComponents();
  FActivation = NextActivation();
  LiveForms().push_back(this);
  ForAllLive([](TgarApplicationForm* F) { F->UpdateWindowList(true); });
  RefreshLanguageLists();
}

// The change handler captures this, so it has to go before the object does. The form also leaves
// the live list before the other windows rebuild their menus; otherwise they would get a button
// pointing at a dying form.
TgarApplicationForm::~TgarApplicationForm() {
  if (FProfileRegistered)
    if (TgarProfileManager* M = GetProfileManager()) M->RemoveChangeHandler(this);
  auto& Live = LiveForms();
  Live.erase(std::remove(Live.begin(), Live.end(), this), Live.end());
  ForAllLive([](TgarApplicationForm* F) { F->UpdateWindowList(true); });
}

TpulBarButton* TgarApplicationForm::BarButton(const std::string& Name) const {
  return qobject_cast<TpulBarButton*>(bmApplication->ItemByName(Name));
}

TpulBarPopupMenu* TgarApplicationForm::GetPopupMenu(int Kind) {
  switch (Kind) {
    case pmkDocument: return bpmDocument;
    case pmkEdit: return bpmEdit;
    case pmkLookupEdit: return bpmLookupEdit;
    case pmkExtLookupEdit: return bpmExtLookupEdit;
    case pmkOleContainer: return bpmOleContainer;
    case pmkDocumentGrid: return bpmDocumentGrid;
    case pmkSubDocumentGrid: return bpmSubDocumentGrid;
    case pmkGrid: return bpmGrid;
    case pmkImage: return bpmImage;
    default: return nullptr;
  }
}

TpulLanguageId TgarApplicationForm::GetLanguage() { return GetCurrentLanguage(); }

// ---- profile --------------------------------------------------------------------------------------

void TgarApplicationForm::LoadProfile() {
  if (!UsesProfile()) return;
  TpulXMLNode Node = GetProfileNode(false);
  if (!Node) return;
  BeginControlUpdate(this);
  // The exception is handled here so that EndControlUpdate still runs and pairs with the call
  // above.
  try {
    LoadFromProfile(Node);
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  EndControlUpdate(this);
}

void TgarApplicationForm::SaveProfile(bool Closing) {
  if (!UsesProfile()) return;
  if (TpulXMLNode Node = GetProfileNode(true)) SaveToProfile(Node, Closing);
}

void TgarApplicationForm::ProfileChanged() {
  // The flag is set while LoadProfile runs, so code reached from it can tell a reload from the
  // load at first show.
  FReloadingProfile = true;
  LoadProfile();
  FReloadingProfile = false;
}

void TgarApplicationForm::LoadWindowPlacement(const TpulXMLNode& Node) {
  // Values missing from the node fall back to the present ones. For a maximized window those are
  // its normal bounds, because the bounds are applied before the state.
  const QRect Current = isMaximized() ? normalGeometry() : geometry();
  int Left = ReadXMLInteger(Node, "Left", "", false, Current.left());
  int Top = ReadXMLInteger(Node, "Top", "", false, Current.top());
  int Width = ReadXMLInteger(Node, "Width", "", false, Current.width());
  int Height = ReadXMLInteger(Node, "Height", "", false, Current.height());
  const int CurrentState = isMaximized() ? 3 : isMinimized() ? 2 : 1;
  const int State = ReadXMLInteger(Node, "WindowState", "", false, CurrentState);
  QScreen* S = screen() ? screen() : QGuiApplication::primaryScreen();
  QRect Area = S ? S->availableGeometry() : QRect(0, 0, 1024, 768);
  // Keep the caption reachable: the area starts a caption button and a sizing frame in.
  const int Dx = style()->pixelMetric(QStyle::PM_TitleBarHeight) + style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  // setLeft and setTop move one edge only, so the area also shrinks. With Dx 30 on a screen 1920
  // wide it spans 30 to 1919, a width of 1890.
  Area.setLeft(Area.left() + Dx);
  Area.setTop(Area.top() + Dx);
  Width = std::min(Width, Area.width());
  Height = std::min(Height, Area.height());
  // With that area, Left 1500 and Width 800 end at 2300, past 1920, so Left becomes 1120. Left
  // -900 and Width 800 end at -100, so Left becomes -770 and a strip 30 pixels wide stays on the
  // screen.
  if (Left + Width <= Area.left()) Left = Area.left() - Width;
  else if (Left + Width > Area.right() + 1) Left = Area.right() + 1 - Width;
  if (Top + Height <= Area.top()) Top = Area.top() - Height;
  else if (Top + Height > Area.bottom() + 1) Top = Area.bottom() + 1 - Height;
  setGeometry(Left, Top, Width, Height);
  // Only state 3 is acted on; a stored 2, minimized, does not minimize the form.
  if (State == 3) setWindowState(windowState() | Qt::WindowMaximized);
  else setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TgarApplicationForm::SaveWindowPlacement(const TpulXMLNode& Node) {
  // A maximized or minimized form stores the bounds it returns to, not those it has now.
  const QRect Normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  WriteXMLInteger(Node, "Left", "", Normal.left(), false);
  WriteXMLInteger(Node, "Top", "", Normal.top(), false);
  WriteXMLInteger(Node, "Width", "", Normal.width(), false);
  WriteXMLInteger(Node, "Height", "", Normal.height(), false);
  WriteXMLInteger(Node, "WindowState", "", isMaximized() ? 3 : isMinimized() ? 2 : 1, false);
}

// ---- life ------------------------------------------------------------------------------------------

void TgarApplicationForm::showEvent(QShowEvent* e) {
  TpulForm::showEvent(e);
  // The profile waits for the first show because the derived constructors have run by then and
  // their overrides can be reached. Later shows stop here.
  if (FShownOnce) return;
  FShownOnce = true;
  FActivation = NextActivation();
  LoadProfile();
  if (TgarProfileManager* M = GetProfileManager()) {
    M->AddChangeHandler(this, [this] { ProfileChanged(); });
    FProfileRegistered = true;
  }
}

bool TgarApplicationForm::CloseQuery() {
  bool CanClose = true;
  if (OnCloseQuery) OnCloseQuery(this, CanClose);
  return CanClose;
}

// Shared by Close and done. True means the caller may go on and end the dialog. False means it
// must not: a close is already under way, the query refused, the action was caNone, or the form
// was only minimized. The layout is saved only after the query has agreed.
bool TgarApplicationForm::DoCloseProtocol() {
  if (FClosing) return false;
  if (!CloseQuery()) return false;
  SaveProfile(true);
  if (FProfileRegistered) {
    if (TgarProfileManager* M = GetProfileManager()) M->RemoveChangeHandler(this);
    FProfileRegistered = false;
  }
  TCloseAction Action = GetCloseAction();
  if (OnClose) OnClose(this, Action);
  if (Action == caNone) return false;
  if (Action == caFree) {
    // deleteLater frees the form only once control is back in the event loop, so the callers can
    // still use its members. Until then FClosedAndFreed tells the other close methods that the
    // protocol has already run.
    FClosedAndFreed = true;
    deleteLater();
  }
  if (Action == caMinimize) {
    showMinimized();
    return false;
  }
  return true;
}

bool TgarApplicationForm::Close() {
  if (FClosedAndFreed) return true;
  if (FClosing) return false;
  // A close without a chosen result counts as Cancel, so the query sees mrCancel; a refusal puts
  // back mrNone.
  if (ModalResult() == mrNone) SetModalResultValue(mrCancel);
  if (!DoCloseProtocol()) {
    SetModalResultValue(mrNone);
    return false;
  }
  // While FClosing is set, a close event or a nested done arriving during TpulForm::done passes
  // straight through instead of asking again.
  FClosing = true;
  TpulForm::done(ModalResult());
  FClosing = false;
  return true;
}

void TgarApplicationForm::done(int r) {
  if (FClosing || FClosedAndFreed) {
    TpulForm::done(r);
    return;
  }
  SetModalResultValue(r);  // the close query reads how the form is being closed
  bool Agreed = false;
  try {
    Agreed = DoCloseProtocol();
  } catch (...) {
    ApplicationHandleCurrentException();  // the form stays open
  }
  if (!Agreed) {
    SetModalResultValue(mrNone);
    return;
  }
  FClosing = true;
  TpulForm::done(r);
  FClosing = false;
}

// An exception leaves Closed false, so the event is ignored and the window stays.
void TgarApplicationForm::closeEvent(QCloseEvent* e) {
  if (FClosing || FClosedAndFreed) {
    e->accept();
    return;
  }
  bool Closed = false;
  try {
    Closed = Close();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  if (Closed) e->accept();
  else e->ignore();
}

// Reports whether the form is on its way to being freed. A modal form is only brought to the front
// and gives false, and so does a form whose close action merely hides it.
bool TgarApplicationForm::TryClose() {
  if (FClosedAndFreed) return true;
  raise();
  activateWindow();
  if (isModal()) return false;
  try {
    Close();
  } catch (...) {
    ApplicationHandleCurrentException();
  }
  return FClosedAndFreed;
}

void TgarApplicationForm::changeEvent(QEvent* e) {
  TpulForm::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Stamped before the lists are refreshed. Rebuild is false because the set of forms has not
    // changed, only captions and the pressed state.
    FActivation = NextActivation();
    ForAllLive([](TgarApplicationForm* F) { F->UpdateWindowList(false); });
  } else if (e->type() == QEvent::WindowTitleChange) {
    ForAllLive([](TgarApplicationForm* F) { F->UpdateWindowList(false); });
  }
}

bool TgarApplicationForm::event(QEvent* e) { return TpulForm::event(e); }

// ---- window list ----------------------------------------------------------------------------------

void TgarApplicationForm::ActivateWindowButton(TgarApplicationForm* Form) {
  if (std::find(LiveForms().begin(), LiveForms().end(), Form) == LiveForms().end()) return;
  if (Form->isMinimized()) Form->showNormal();
  Form->raise();
  Form->activateWindow();
  Form->FActivation = NextActivation();
}

void TgarApplicationForm::UpdateWindowList(bool Rebuild) {
  TpulBarItemLinks* Menu = GetWindowMenu();
  if (!Menu) return;
  if (Rebuild) {
    for (TpulBarItemLink* L : Menu->Links())
      if (L->Item()->property("WindowListButton").toBool()) delete L->Item();
    bool First = true;
    for (TgarApplicationForm* F : LiveForms()) {
      auto* B = new TpulBarButton(this, bmApplication);
      B->setProperty("WindowListButton", true);
      B->SetButtonStyle(bsChecked);
      B->SetGroupIndex(1000);
      // The tag keeps the raw form pointer, which the loop below reads on every call. That is why
      // the constructor and destructor rebuild the lists as soon as the set of forms changes. The
      // click uses a QPointer, which turns null when the form is gone.
      B->SetTag(reinterpret_cast<intptr_t>(F));
      QPointer<TgarApplicationForm> Target(F);
      B->OnClick = [this, Target](QObject*) {
        if (Target) ActivateWindowButton(Target);
      };
      Menu->Add(B)->SetBeginGroup(First);
      First = false;
    }
  }
  int Position = 1;
  for (TpulBarItemLink* L : Menu->Links()) {
    auto* B = qobject_cast<TpulBarButton*>(L->Item());
    if (!B || !B->property("WindowListButton").toBool()) continue;
    auto* F = reinterpret_cast<TgarApplicationForm*>(B->Tag());
    // Numbers follow the live list from 1 on, as in &1 Orders and &2 Clients, where & marks the
    // shortcut key. Other links in the menu are skipped and use up no number.
    B->SetCaption("&" + std::to_string(Position++) + " " + F->windowTitle().toStdString());
    B->SetDown(F->isActiveWindow());
  }
}

void TgarApplicationForm::WindowNext() {
  std::vector<TgarApplicationForm*> Order = GetApplicationForms(true);
  if (Order.size() < 2) return;
  TgarApplicationForm* Active = Order.front();
  TgarApplicationForm* Next = Order[1];
  ActivateWindowButton(Next);
  // The active form goes below the last one, so repeated use cycles through all.
  Active->FActivation = 0;
  // Say A, B and C have stamps 9, 7 and 5. The first call gives B 10 and A 0, so the order is B,
  // C, A. The second gives C 11 and B 0 and lifts A from 0 to 1, so the order is C, A, B and A is
  // next.
  for (TgarApplicationForm* F : Order)
    if (F != Active && F != Next) F->FActivation = std::max<uint64_t>(F->FActivation, 1);
}

// Takes the form with the lowest stamp. Right after WindowNext that is the form just left, so this
// goes back to it.
void TgarApplicationForm::WindowPrevious() {
  std::vector<TgarApplicationForm*> Order = GetApplicationForms(true);
  if (Order.size() < 2) return;
  ActivateWindowButton(Order.back());
}

// ---- languages ------------------------------------------------------------------------------------

void TgarApplicationForm::RefreshLanguageLists() {
  std::vector<std::pair<std::u16string, TpulLanguageId>> Languages;
  if (TgarLanguageManager* M = GetLanguageManager()) M->GetLanguageList(Languages);
  for (TpulBarListItem* L : {bbLanguageList, bbDocumentLanguageList}) {
    L->Items.clear();
    for (const auto& [Name, Code] : Languages) L->Items.push_back({WideToUtf8(Name), static_cast<intptr_t>(Code)});
    L->ItemIndex = -1;
    L->NotifyChanged();
  }
  const TpulLanguageId Current = GetLanguage();
  const bool Known = std::any_of(Languages.begin(), Languages.end(), [&](const auto& L) { return L.second == Current; });
  // A current language missing from a filled list runs the override action with tag 0 instead of a
  // listed code. An empty list gives nothing to compare with, so then the form and its child
  // widgets are simply notified.
  if (!Known && !Languages.empty()) {
    aDocumentLanguageOverride->SetTag(0);
    aDocumentLanguageOverride->Execute();
  } else {
    LanguageChanged();
    for (QWidget* W : findChildren<QWidget*>())
      if (auto* M = dynamic_cast<IgarMultiLanguageSupport*>(W)) M->LanguageChanged();
  }
}

// Marks the entry for Code and opens the menu at the mouse pointer; nothing is applied until the
// list's OnClick runs. A code that is not in the list leaves the earlier selection.
void TgarApplicationForm::SelectDocumentLanguage(TpulLanguageId Code) {
  for (size_t I = 0; I < bbDocumentLanguageList->Items.size(); ++I)
    if (static_cast<TpulLanguageId>(bbDocumentLanguageList->Items[I].Object) == Code)
      bbDocumentLanguageList->ItemIndex = static_cast<int>(I);
  bbDocumentLanguageList->NotifyChanged();
  bpmDocumentLanguage->Popup(QCursor::pos());
}

// ---- merging a frame's action lists ---------------------------------------------------------------

namespace {
// Moves each new link up while the item above belongs to another list and the bound allows.
void ReorderLink(TpulBarItemLinks* Links, TpulBarItemLink* Link, TpulActionList* List, int LowerBound) {
  // With links A1, X, Y, A2, where A1 and A2 come from List, A2 passes Y and X and stops below A1,
  // giving A1, A2, X, Y. The list's own order is kept this way. An item without an action counts
  // as foreign and is passed too.
  int Index = Link->Index();
  while (Index > LowerBound) {
    TpulBarItem* Above = (*Links)[Index - 1]->Item();
    auto* A = qobject_cast<TpulCustomAction*>(Above->Action());
    if (A && A->ActionList() == List) break;
    Links->Move(Link, Index - 1);
    --Index;
  }
}
}  // namespace

void TgarApplicationForm::MergeViewActions(TpulActionList* ActionList, bool Reorder) {
  TpulBarItemLinks* Menu = GetViewMenu();
  if (!Menu || !ActionList || ActionList->ActionCount() == 0) return;
  int Insert = 0;
  while (Insert < Menu->Count() && (*Menu)[Insert]->Item()->Tag() < 0) ++Insert;
  // The bound lies one place before the insertion point, so with Reorder a new link may pass the
  // last merged item: after two merged items Insert is 2 and new links can climb to index 1.
  const int Bound = Insert > 0 ? Insert - 1 : Insert;
  bool First = true;
  for (QAction* A : ActionList->Actions()) {
    TpulBarItemLink* L = AddActionBarItem(Menu, A);
    L->SetBeginGroup(First);
    First = false;
    L->Item()->SetCategory(2);
    // A negative tag marks a merged item. The search above counts the leading run of them, which
    // puts a later list after earlier ones.
    L->Item()->SetTag(-1);
    // A link that AddActionBarItem returns from another menu is not moved and takes no place in
    // this one.
    if (L->Owner() == Menu) {
      Menu->Move(L, Insert);
      if (Reorder) ReorderLink(Menu, L, ActionList, Bound);
      ++Insert;
    }
  }
}

void TgarApplicationForm::MergeServiceActions(TpulActionList* ActionList, bool Reorder) {
  if (!ActionList) return;
  bool First = true;
  for (QAction* A : ActionList->Actions()) {
    TpulBarItemLink* L = AddActionBarItem(bsiService->ItemLinks(), A);
    L->SetBeginGroup(First);
    First = false;
    L->Item()->SetCategory(3);
    if (Reorder && L->Owner() == bsiService->ItemLinks()) ReorderLink(bsiService->ItemLinks(), L, ActionList, 0);
  }
  bsiService->SetVisible(bsiService->ItemLinks()->Count() > 0);
}

// Adds each action to Form's document actions menu and gives its item category 0, in place of the
// 2 and 3 that the two merge methods set. Only links directly in that menu are reordered, and they
// may climb to the top.
void TgarApplicationForm::UnmergeActionBarItems(TgarApplicationForm* Form, TpulActionList* ActionList, bool Reorder) {
  if (!Form || !ActionList) return;
  for (QAction* A : ActionList->Actions()) {
    TpulBarItemLink* L = AddActionBarItem(Form->bpmDocumentActions->ItemLinks(), A);
    L->Item()->SetCategory(0);
    if (Reorder && L->Owner() == Form->bpmDocumentActions->ItemLinks())
      ReorderLink(Form->bpmDocumentActions->ItemLinks(), L, ActionList, 0);
  }
}

// ---- actions --------------------------------------------------------------------------------------

namespace {
// A form handles the actions of non-application forms and its own, not another form's.
bool BelongsToOtherForm(TgarApplicationForm* Self, QAction* Action) {
  // An action with no owner form, or one owned by a form of another class, gives null in the cast
  // and so does not count as another form's.
  QWidget* Owner = GetOwnerForm(Action);
  auto* Form = qobject_cast<TgarApplicationForm*>(Owner);
  return Form && Form != Self;
}
}  // namespace

bool TgarApplicationForm::UpdateAction(QAction* Action) {
  if (BelongsToOtherForm(this, Action)) return false;
  return TpulForm::UpdateAction(Action);
}

bool TgarApplicationForm::ExecuteAction(QAction* Action) {
  if (BelongsToOtherForm(this, Action)) return false;
  return TpulForm::ExecuteAction(Action);
}
