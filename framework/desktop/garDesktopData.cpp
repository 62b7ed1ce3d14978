/*
 * Supplies what the desktop's views share: a table of document action templates turned into an
 * action list, and a data module with the settings suite and the named styles. The module
 * publishes itself through a static pointer while it lives, so DesktopData() is null before the
 * first one is made and after the current one goes. It listens for theme changes and recolours the
 * disabled editors' style then. InitializeDesktopData registers the module's class and
 * FinalizeDesktopData takes the registration back.
 */
#include "framework/desktop/garDesktopData.h"

#include <QApplication>
#include <QPalette>

#include "framework/garAppFramework.h"
#include "session/garClientApplication.h"
#include "controls/grid/garCtrls.h"
#include "framework/ui/garWinAppFramework.h"
#include "controls/pulCommImgs.h"
#include "controls/pulControls.h"

namespace {
// One row of the table below. Hint holds two texts split by a bar, the short one first; Image is
// an index into the common 16x16 images; an empty ShortCut means none.
struct TDocTemplate {
  const char* Name;
  int Event;
  const char* Caption;
  const char* Hint;
  int Image;
  const char* ShortCut;
  const char* Path;
};
// Path is the key of a template, in the same form as the paths handed to SetTemplate elsewhere, so
// renaming one cuts off the actions that refer to it. Event numbers skip 1012 and 1013. Several
// row actions use the document action's image plus 30, for example 0 and 30 for a new one, 4 and
// 34 for deletion.
const TDocTemplate DocTemplates[] = {
    {"aDocumentNew", 1001, "Новый...", "Новый|Создать новый документ", 0, "Ctrl+N", "Desktop\\Document\\New"},
    {"aDocumentOpen", 1002, "Открыть...", "Открыть|Открыть документ", 1, "Ctrl+O", "Desktop\\Document\\Open"},
    {"aDocumentEdit", 1003, "Изменить...", "Изменить|Изменить документ", 2, "Ctrl+E", "Desktop\\Document\\Edit"},
    {"aDocumentSave", 1004, "Сохранить", "Сохранить|Сохранить документ", 3, "Ctrl+S", "Desktop\\Document\\Save"},
    {"aDocumentDelete", 1005, "Удалить", "Удалить|Удалить документ", 4, "Ctrl+D", "Desktop\\Document\\Delete"},
    {"aDocumentActions", 1006, "Действия", "Действия|Дополнительные действия над документами", 5, "",
     "Desktop\\Document\\Actions"},
    {"aDocumentNewSub", 1007, "Новая строка...", "Новая строка|Создать новую строку документа", 30, "Shift+Ctrl+N",
     "Desktop\\Document\\NewSub"},
    {"aDocumentOpenSub", 1008, "Открыть строку...", "Открыть строку|Открыть строку документ", 31, "Shift+Ctrl+O",
     "Desktop\\Document\\OpenSub"},
    {"aDocumentEditSub", 1009, "Изменить строку...", "Изменить строку|Изменить строку документа", 32, "Shift+Ctrl+E",
     "Desktop\\Document\\EditSub"},
    {"aDocumentSaveSub", 1010, "Сохранить строку", "Сохранить строку|Сохранить строку документа", 33, "Shift+Ctrl+S",
     "Desktop\\Document\\SaveSub"},
    {"aDocumentDeleteSub", 1011, "Удалить строку", "Удалить строку|Удалить строку документа", 34, "Shift+Ctrl+D",
     "Desktop\\Document\\DeleteSub"},
    {"aDocumentCopy", 1014, "Копия документа...", "Копия документа|Создать копию текущего документа", 11,
     "Ctrl+Alt+C", "Desktop\\Document\\Copy"},
    {"aDocumentCopySub", 1015, "Копия строки...", "Копия стоки|Создать копию текущей строки документа", 41,
     "Shift+Ctrl+C", "Desktop\\Document\\CopySub"},
    {"aDocumentCancel", 1016, "Отменить", "Отменить|Отменить изменения документа", 39, "Ctrl+F3",
     "Desktop\\Document\\Cancel"},
    {"aDocumentCancelSub", 1017, "Отменить строку", "Отменить строку|Отменить изменения строки документа", 40,
     "Shift+Ctrl+F3", "Desktop\\Document\\CancelSub"},
    {"aDocumentNext", 1018, "Следующий", "Следующий|Открыть следующий документ", 24, "Ctrl+Down",
     "Desktop\\Document\\Next"},
    {"aDocumentPrior", 1019, "Предыдущий", "Предыдущий|Открыть предыдущий документ", 23, "Ctrl+Up",
     "Desktop\\Document\\Prior"},
    {"aDocumentLanguage", 1020, "Язык", "Язык|Выбор языка отображения данных документа", 51, "",
     "Desktop\\Document\\Language"},
};
}  // namespace

// The templates belong to alDesktop, which belongs to this object, so the whole set goes with it.
// The literals of the table are handed over row by row, and a new document action needs just a new
// row.
TgarDesktopActions::TgarDesktopActions(QObject* Owner) : QObject(Owner) {
  setObjectName("TgarDesktopActions");
  alDesktop = new TpulActionList(this);
  alDesktop->setObjectName("alDesktop");
  alDesktop->SetImages(CommonImages()->Images16x16);
  for (const TDocTemplate& D : DocTemplates) {
    auto* T = new TpulActionTemplate(alDesktop);
    T->setObjectName(D.Name);
    T->SetPath(D.Path);
    T->SetEvent(D.Event);
    T->SetCategory("Document");
    T->SetCaption(D.Caption);
    T->SetHint(D.Hint);
    T->SetImageIndex(D.Image);
    T->SetShortCut(D.ShortCut);
  }
}

// ---- TgarDesktopData ------------------------------------------------------------------------------

namespace {

// Hands out the pointer by reference, so the constructor and the destructor can set it through the
// same function that DesktopData() reads.
TgarDesktopData*& DesktopDataInstance() {
  static TgarDesktopData* P = nullptr;
  return P;
}

// The colours are left unset, which means the control's own; the caller fills in those that
// matter.
TgarStyle* NewStyle(QObject* Owner, const char* Name) {
  auto* S = new TgarStyle(Owner);
  S->setObjectName(Name);
  return S;
}

// Read from the palette at the moment of the call, so a colour stored from it is a snapshot that a
// later theme change doesn't touch.
QColor BtnFace() { return QApplication::palette().color(QPalette::Active, QPalette::Button); }

}  // namespace

TgarEditStyleController::TgarEditStyleController(QObject* Owner)
    : QObject(Owner), LookAndFeel(new TgarLookAndFeel(this)) {}

TgarDesktopData* DesktopData() { return DesktopDataInstance(); }

// FObjects is the parent of the style objects, which are QObjects owned through it; they are
// destroyed with the module when the unique pointer goes.
TgarDesktopData::TgarDesktopData(TComponent* Owner) : TComponent(Owner), FObjects(std::make_unique<QObject>()) {
  SetName("garDesktopData");
  asSetup = new TgarWinApplicationSuite(this);
  asSetup->SetName("asSetup");
  asSetup->SetCaption("Настройка");
  // The settings modules below decide who sees what: the suite itself is everyone's (a suite
  // gives nothing by default, and this program keeps no rights of single objects from the server).
  asSetup->SetDefaultPrivileges(spView);
  QObject* O = FObjects.get();
  escEditStyle = new TgarEditStyleController(O);
  escEditStyle->setObjectName("escEditStyle");
  // Borrowed, not made here. It must be set before ThemeChanged runs, which asks it for the native
  // style.
  lfcLookAndFeel = RootLookAndFeel();
  srStyles = new QObject(O);
  srStyles->setObjectName("srStyles");
  slBtnFaceBackground = NewStyle(srStyles, "slBtnFaceBackground");
  slBtnFaceBackground->Color = BtnFace();
  slDisabledEditBackground = NewStyle(srStyles, "slDisabledEditBackground");
  slWarningText = NewStyle(srStyles, "slWarningText");
  slWarningText->TextColor = QColor(0x80, 0, 0);  // maroon
  slApprovedText = NewStyle(srStyles, "slApprovedText");
  slApprovedText->TextColor = QColor(0, 0x80, 0);  // green
  // Published once the styles exist but before the suite joins the tree and the theme handler is
  // registered, so code reached from there already finds the module.
  DesktopDataInstance() = this;
  if (TgarCustomApplicationFramework* F = GetApplicationFramework()) asSetup->AttachToTree(F, nullptr);
  // The handler is registered under this pointer and captures it; the destructor unregisters by
  // the same key.
  RegisterThemeChangeHandler(this, [this] { ThemeChanged(); });
  // Called once by hand, because slDisabledEditBackground has been given no colour yet.
  ThemeChanged();
}

// The handler goes first, as a theme change would otherwise call into a destroyed module. The
// pointer is cleared just when it still names this module: if a newer one has taken it over, that
// one stays published.
TgarDesktopData::~TgarDesktopData() {
  UnregisterThemeChangeHandler(this);
  if (DesktopDataInstance() == this) DesktopDataInstance() = nullptr;
}

void TgarDesktopData::ThemeChanged() {
  slDisabledEditBackground->Color = lfcLookAndFeel->NativeStyle() && ThemeServicesEnabled()
                                        ? QApplication::palette().color(QPalette::Disabled, QPalette::Base)
                                        : BtnFace();
}

void InitializeDesktopData() { RegisterPermanentComponentClass(PermanentComponentClassOf<TgarDesktopData>()); }

void FinalizeDesktopData() { UnregisterPermanentComponentClass(PermanentComponentClassOf<TgarDesktopData>()); }
