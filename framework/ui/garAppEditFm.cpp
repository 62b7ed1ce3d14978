/*
 * Assembles the non-modal edit window from the commands its base class has already created: main
 * menu, document bar, frame area and status bar, from top to bottom. Afterwards it keeps the
 * status bar current: the user panel follows language changes, status tips go to the hint panel,
 * and that panel is resized to fill the width the others leave. When a frame is assigned, the
 * window takes its icon from the document's tree.
 */
#include "framework/ui/garAppEditFm.h"

#include <QStatusTipEvent>
#include <QVBoxLayout>

#include "framework/garAppFramework.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulAboutDlg.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"

TgarApplicationEditForm::TgarApplicationEditForm(QWidget* Owner) : TgarEditForm(Owner) {
  setObjectName("TgarApplicationEditForm");
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);

  MainMenu = bmApplication->AddBar("MainMenu");
  auto Sub = [this](const char* Name, const char* Caption) {
    auto* S = new TpulBarSubItem(this, bmApplication);
    S->setObjectName(Name);
    S->SetCaption(Caption);
    return S;
  };
  bsiDocument = Sub("bsiDocument", "&Документ");
  bsiView = Sub("bsiView", "&Вид");
  bsiWindow = Sub("bsiWindow", "&Окно");
  bsiHelp = Sub("bsiHelp", "&Справка");
  // These buttons already exist: the base constructor made them through MakeAction, and BarButton
  // finds them by name.
  for (const char* B : {"bbDocumentNew", "bbDocumentSave", "bbDocumentDelete", "bbDocumentCancel", "bbPrint",
                        "bbPrintPreview", "bbRefresh", "bbExit"})
    bsiDocument->ItemLinks()->Add(BarButton(B));
  aShowHideStatus = new TpulAction(alApplication);
  aShowHideStatus->setObjectName("aShowHideStatus");
  aShowHideStatus->SetCaption("Строка состояния");
  aShowHideStatus->SetAutoCheck(true);
  aShowHideStatus->SetChecked(true);
  aShowHideStatus->OnExecute = [this](QObject*) {
    StatusBar->SetVisible(aShowHideStatus->isChecked());
    // LayoutHint does nothing while the bar is hidden, so a resize made in the meantime is caught
    // up with here.
    LayoutHint();
  };
  bbShowHideStatus = new TpulBarButton(this, bmApplication);
  bbShowHideStatus->setObjectName("bbShowHideStatus");
  bbShowHideStatus->SetAction(aShowHideStatus);
  bbShowHideStatus->SetButtonStyle(bsChecked);
  bsiView->ItemLinks()->Add(bbShowHideStatus);
  bsiView->ItemLinks()->Add(bbLanguage)->SetBeginGroup(true);
  bsiHelp->ItemLinks()->Add(BarButton("bbAbout"));
  for (TpulBarItem* I : {static_cast<TpulBarItem*>(bsiDocument), static_cast<TpulBarItem*>(bsiView),
                         static_cast<TpulBarItem*>(bsiService), static_cast<TpulBarItem*>(bsiWindow),
                         static_cast<TpulBarItem*>(bsiHelp)})
    MainMenu->ItemLinks()->Add(I);
  Layout->addWidget(MainMenu->Control(this));

  DocumentBar = bmApplication->AddBar("Document");
  for (const char* B : {"bbDocumentNew", "bbDocumentSave", "bbDocumentDelete", "bbPrint", "bbRefresh"})
    DocumentBar->ItemLinks()->Add(BarButton(B));
  DocumentBar->ItemLinks()->Add(BarButton("bbDocumentActions"))->SetBeginGroup(true);
  Layout->addWidget(DocumentBar->Control(this));

  bSpace = new QWidget(this);
  bSpace->setObjectName("bSpace");
  Layout->addWidget(bSpace, 1);

  StatusBar = bmApplication->AddBar("Status");
  bsHint = StatusBar->AddStatic(this, "bsHint", 200);
  bsLanguage = StatusBar->AddStatic(this, "bsLanguage", 40);
  bsLanguage->SetAction(aLanguageHint);
  bsUser = StatusBar->AddStatic(this, "bsUser", 120);
  bsServer = StatusBar->AddStatic(this, "bsServer", 160);
  Layout->addWidget(StatusBar->Control(this));

  // Without a framework bsServer gets no caption here. With one it reads server, backslash,
  // database, as in SRV\Docs.
  if (TgarCustomApplicationFramework* Fw = GetApplicationFramework()) {
    bsServer->SetCaption(WideToUtf8(Fw->ServerName) + "\\" + WideToUtf8(Fw->DatabaseName));
    bsServer->GrowToCaption(300);
  }
  // While a base constructor runs, virtual calls cannot reach this class's LanguageChanged, so the
  // user panel gets its first text here.
  RefreshUser();
  aLanguageHint->Update();
  // Widens the form when the menu needs more room: 640 against a menu hint of 720 gives 720, while
  // 900 stays 900.
  resize(std::max(width(), MainMenu->Control()->sizeHint().width()), height());
  aAbout->OnExecute = [](QObject*) {
    TpulApplicationVersionInfos AddOns;
    TpulApplicationVersionInfo Info;
    if (TgarCustomApplicationFramework* Fw = GetApplicationFramework()) {
      Fw->GetApplicationVersion(Info);
      Fw->GetPublishedVersions(Fw, AddOns);
    }
    ShowAboutDialog(Info, &AddOns);
  };
}

// Without a framework the panel is left as it is. Empty UserData also leaves the previous hint in
// place, since SetHint is then skipped.
void TgarApplicationEditForm::RefreshUser() {
  TgarCustomApplicationFramework* Fw = GetApplicationFramework();
  if (!Fw) return;
  bsUser->SetCaption(WideToUtf8(GetMLText(Fw->UserName, GetLanguage(), false)));
  if (!VarIsEmptyValue(Fw->UserData)) bsUser->SetHint(WideToUtf8(GetMLText(Fw->UserData, GetLanguage(), false)));
  bsUser->GrowToCaption(220);
}

void TgarApplicationEditForm::LanguageChanged() {
  TgarEditForm::LanguageChanged();
  RefreshUser();
}

void TgarApplicationEditForm::FrameAssigned(TgarCustomEditFrame* Frame) {
  TgarEditForm::FrameAssigned(Frame);
  // The window shows the icon of the document's tree (its nearest item with an icon).
  if (!Frame) return;
  if (TgarApplicationDocument* D = Frame->GetApplicationDocument()) {
    // Starts at the document itself and climbs through TreeParent. The first icon that is not null
    // ends the search; DefaultDocumentIcon serves when the walk finds none or the frame has no
    // document.
    for (TgarApplicationItem* I = D; I; I = I->TreeParent()) {
      const QIcon Icon = ApplicationItemIcon(I);
      if (!Icon.isNull()) {
        setWindowIcon(Icon);
        return;
      }
    }
  }
  setWindowIcon(DefaultDocumentIcon());
}

bool TgarApplicationEditForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    QString Text = static_cast<QStatusTipEvent*>(e)->tip();
    // The two-character line end is replaced first so that it becomes one space, not two.
    Text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    bsHint->SetCaption(Text.toStdString());
    return true;
  }
  return TgarEditForm::event(e);
}

void TgarApplicationEditForm::resizeEvent(QResizeEvent* e) {
  TgarEditForm::resizeEvent(e);
  LayoutHint();
}

void TgarApplicationEditForm::LayoutHint() {
  if (!StatusBar->Visible()) return;
  // What the other panels leave, less 16 pixels: a form 1000 wide with panels of 120, 160 and 40
  // gives 664. On a narrow form the result stops at 0 instead of going negative.
  const int Rest = std::max(0, width() - bsUser->Width() - bsServer->Width() - bsLanguage->Width() - 16);
  if (Rest != bsHint->Width()) bsHint->SetWidth(Rest);
}
