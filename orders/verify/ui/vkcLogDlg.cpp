/*
 * Shows a check protocol as a grid in a dialog and returns the user's answer. ShowProtocolDialog
 * reuses the opener's dialog or makes one, loads it, clears the old answer and calls Refresh,
 * which sets the buttons, fills the grid and shows the window. TDescDataSource turns records into
 * cells and TKindSort orders them, so a grid row must pass through RecordOfRow to become a record
 * index. Handlers store their answer in Result before closing. The protocol is not owned here:
 * ProtocolChanging detaches the grid before the records change, and Forget cuts the ties on
 * closing.
 */
#include "orders/verify/ui/vkcLogDlg.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "controls/pulControls.h"
#include "controls/pulVclUtils.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/verify/vkcCommonClientProtocol.h"
#include "runtime/pulMultiLanguage.h"

namespace {
// These numbers serve both as grid columns and as the Item of GetValue, so a new one also needs a
// change to the 4 in columnCount.
enum { gcIconId = 0, gcLevel = 1, gcDesc = 2, gcLink = 3 };
// Carries the raw kind, so sorting compares numbers and not displayed texts.
constexpr int KindRole = Qt::UserRole + 1;

// Any kind other than 0, 1 or 2 gets the error icon, unlike ProtocolKindImageIndex, which answers
// an unknown kind with -1.
QIcon KindIcon(uint8_t Kind) {
  QStyle* S = QApplication::style();
  switch (Kind) {
    case 0: return S->standardIcon(QStyle::SP_MessageBoxInformation);
    case 1: return S->standardIcon(QStyle::SP_MessageBoxWarning);
    case 2: return S->standardIcon(QStyle::SP_MessageBoxCritical);
    default: return S->standardIcon(QStyle::SP_DialogCancelButton);
  }
}
}  // namespace

// The indexes do not rise with the kind (26, 54, 53, 48), so they cannot serve as a sort key.
int32_t ProtocolKindImageIndex(uint8_t Kind) {
  switch (Kind) {
    case 0: return 26;
    case 1: return 54;
    case 2: return 53;
    case 3: return 48;
    default: return -1;
  }
}

// ---- the grid's data ----------------------------------------------------------------------------
TDescDataSource::TDescDataSource(TvkcLogDialog* Dialog) : QAbstractTableModel(Dialog), FDialog(Dialog) {}

// A null Protocol counts as empty. The cell readers check their index against this count first, so
// a detached grid never reaches a record.
int32_t TDescDataSource::GetRecordCount() const { return Protocol ? Protocol->GetRecordCount() : 0; }

// Record is an index in the protocol, not a grid row. Text and caption are asked of the record on
// each call, in the dialog's current language.
Variant TDescDataSource::GetValue(int32_t Record, int32_t Item) const {
  if (Record < 0 || Record >= GetRecordCount()) return Variant::Null();
  TvkcProtocolRecord* R = Protocol->GetRecord(Record);
  const std::string Language = LanguageIdToCode(FDialog->GetLanguage());
  std::string Text;
  switch (Item) {
    case gcIconId: return Variant(ProtocolKindImageIndex(R->Kind()));
    case gcLevel: return Variant(ProtocolRecordKindName(R->Kind()));
    case gcDesc: R->GetText(Language, Text); return Variant(Text);
    case gcLink: R->GetCaption(Language, Text); return Variant(Text);
    default: return Variant::Null();
  }
}

// Called after the protocol pointer or its records changed; the full reset makes the sorting model
// and the grid drop all their old indexes.
void TDescDataSource::DataChanged() {
  beginResetModel();
  endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children.
int TDescDataSource::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : GetRecordCount(); }
int TDescDataSource::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 4; }

QVariant TDescDataSource::data(const QModelIndex& Index, int Role) const {
  const int32_t Record = Index.row();
  if (Record < 0 || Record >= GetRecordCount()) return {};
  const uint8_t Kind = Protocol->GetRecord(Record)->Kind();
  // Answered before the column is looked at, so the sort gets the kind from whichever column it is
  // given.
  if (Role == KindRole) return int(Kind);
  switch (Index.column()) {
    case gcIconId:
      if (Role == Qt::DecorationRole) return KindIcon(Kind);
      // The level column is hidden, so its name is offered as the icon's tooltip.
      if (Role == Qt::ToolTipRole) return QString::fromStdString(VarToStr(GetValue(Record, gcLevel)));
      return {};
    case gcLink:
      if (Role == Qt::DisplayRole) return QString::fromStdString(VarToStr(GetValue(Record, gcLink)));
      if (Role == Qt::ForegroundRole) return QColor(Qt::blue);
      if (Role == Qt::FontRole) {
        QFont F;
        F.setUnderline(true);
        return F;
      }
      return {};
    default:
      if (Role == Qt::DisplayRole || Role == Qt::ToolTipRole)
        return QString::fromStdString(VarToStr(GetValue(Record, Index.column())));
      return {};
  }
}

QVariant TDescDataSource::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  switch (Section) {
    case gcLevel: return QStringLiteral("Важность");
    case gcDesc: return QStringLiteral("Описание");
    case gcLink: return QStringLiteral("Переход к объекту");
    default: return QString();
  }
}

// ---- the dialog -----------------------------------------------------------------------------------
namespace {
// Errors first, then critical warnings, warnings and information; equal kinds keep their order.
class TKindSort : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
  // Orders by rising kind; Refresh asks for descending order, so kinds 1, 3, 0, 2 come out as 3,
  // 2, 1, 0.
  bool lessThan(const QModelIndex& A, const QModelIndex& B) const override {
    return A.data(KindRole).toInt() < B.data(KindRole).toInt();
  }
};
}  // namespace

TvkcLogDialog::TvkcLogDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkcLogDlg");
  setWindowTitle(QStringLiteral("Протокол"));
  resize(718, 546);
  setMinimumSize(429, 229);
  auto* Layout = new QVBoxLayout(ClientArea());
  Layout->setContentsMargins(8, 0, 8, 0);
  // Despite its name, this panel holds the heading and the grid as well as the empty text; Refresh
  // chooses which of them are seen.
  pEmptyCaption = new QWidget(ClientArea());
  pEmptyCaption->setObjectName("pEmptyCaption");
  Layout->addWidget(pEmptyCaption, 1);
  auto* Inner = new QVBoxLayout(pEmptyCaption);
  Inner->setContentsMargins(0, 0, 0, 0);
  pInfo = new QWidget(pEmptyCaption);
  pInfo->setObjectName("pInfo");
  pInfo->setMinimumHeight(41);
  auto* InfoRow = new QHBoxLayout(pInfo);
  InfoRow->setContentsMargins(0, 0, 0, 0);
  pIcon = new QWidget(pInfo);
  pIcon->setObjectName("pIcon");
  pIcon->setFixedWidth(57);
  iIcon = new QLabel(pIcon);
  iIcon->setObjectName("iIcon");
  iIcon->setGeometry(12, 4, 32, 32);
  iIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lTitle = new QLabel(pInfo);
  lTitle->setObjectName("lTitle");
  lTitle->setWordWrap(true);
  lTitle->setAlignment(Qt::AlignCenter);
  InfoRow->addWidget(pIcon);
  InfoRow->addWidget(lTitle, 1);
  Inner->addWidget(pInfo);
  dgLog = new QTableView(pEmptyCaption);
  dgLog->setObjectName("dgLog");
  Inner->addWidget(dgLog, 1);
  lEmptyCaption = new QLabel(pEmptyCaption);
  lEmptyCaption->setObjectName("lEmptyCaption");
  lEmptyCaption->setAlignment(Qt::AlignCenter);
  lEmptyCaption->setWordWrap(true);
  Inner->addWidget(lEmptyCaption, 1);

  // The grid reads through the sorting model, so the indexes in its signals are sorted rows.
  FDataSource = new TDescDataSource(this);
  FSorted = new TKindSort(this);
  FSorted->setSourceModel(FDataSource);
  dgLog->setModel(FSorted);
  dgLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgLog->setSelectionMode(QAbstractItemView::SingleSelection);
  dgLog->setSelectionBehavior(QAbstractItemView::SelectRows);
  dgLog->setWordWrap(true);
  // Without tracking, the grid would emit entered only while a mouse button is held, and the hand
  // cursor would not follow the pointer.
  dgLog->setMouseTracking(true);
  dgLog->verticalHeader()->hide();
  dgLog->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  dgLog->setColumnHidden(gcLevel, true);
  QHeaderView* H = dgLog->horizontalHeader();
  H->setSectionResizeMode(gcIconId, QHeaderView::Fixed);
  H->resizeSection(gcIconId, 24);
  H->setSectionResizeMode(gcDesc, QHeaderView::Stretch);
  H->setSectionResizeMode(gcLink, QHeaderView::Fixed);
  H->resizeSection(gcLink, 130);
  // Header clicks must not re-sort the grid: the order comes from Refresh alone.
  H->setSectionsClickable(false);
  dgLog->setSortingEnabled(false);
  connect(dgLog, &QTableView::clicked, this, [this](const QModelIndex& Index) {
    if (Index.column() == gcLink) LinkClicked(RecordOfRow(Index.row()));
  });
  connect(dgLog, &QTableView::entered, this, [this](const QModelIndex& Index) {
    if (Index.column() == gcLink) dgLog->viewport()->setCursor(Qt::PointingHandCursor);
    else dgLog->viewport()->unsetCursor();
  });

  // OK, Ignore, Re-check and Cancel in the button row (Ignore stands where OK would).
  bOK->setText(QStringLiteral("ОК"));
  // With no modal result of its own the button leaves closing to aOkExecute, which may refuse it.
  bOK->SetModalResult(0);
  bOK->setDefault(false);
  bIgnore = new TpulButton(this);
  bIgnore->setObjectName("bIgnore");
  bIgnore->setText(QStringLiteral("Игнорировать"));
  // Enter goes to Ignore, since OK gave up being the default above.
  bIgnore->setDefault(true);
  bReCheck = new TpulButton(this);
  bReCheck->setObjectName("bReCheck");
  bReCheck->setText(QStringLiteral("Перепроверить"));
  bCancel->SetModalResult(0);
  ButtonRow()->insertWidget(ButtonRow()->indexOf(bOK) + 1, bIgnore);
  ButtonRow()->insertWidget(ButtonRow()->indexOf(bIgnore) + 1, bReCheck);
  ButtonRow()->setSpacing(8);
  // Wide enough for their captions.
  for (TpulButton* B : {bIgnore, bReCheck})
    B->setMinimumWidth(std::max(B->minimumWidth(), B->fontMetrics().horizontalAdvance(B->text()) + 24));
  connect(bOK, &QPushButton::clicked, this, [this] { aOkExecute(); });
  connect(bIgnore, &QPushButton::clicked, this, [this] { aIgnoreExecute(); });
  connect(bReCheck, &QPushButton::clicked, this, [this] { aReCheckExecute(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });
  SetCancelButton(nullptr);
  // A closed dialog frees itself; the opener forgets it at once.
  OnClose = [this](QObject*, TCloseAction&) { Forget(); };
}

TvkcLogDialog::~TvkcLogDialog() {
  // The grid asks its data while the window goes: it must find none by then.
  ProtocolChanging();
  // Matters for a dialog destroyed without being closed, whose opener would otherwise keep a
  // dangling pointer; after a normal close it returns at once.
  Forget();
}

// Call before the records change or go away. Only the grid's pointer is cleared; the dialog keeps
// its own, so Refresh can attach the grid again.
void TvkcLogDialog::ProtocolChanging() {
  if (!FDataSource->Protocol) return;
  FDataSource->Protocol = nullptr;
  FDataSource->DataChanged();
}

void TvkcLogDialog::DoCreate() {
  TgarApplicationSizeableDialog::DoCreate();
  Result = ldrNone;
}

// An error (kind 3) blocks OK and Ignore, which ask this first. Cancel and links do not ask, so
// the user can still leave; a dialog without a protocol may close.
bool TvkcLogDialog::CanClose() { return !(Protocol && Protocol->HasKind(3)); }

// Reached from OnClose, closeEvent and the destructor; the flag lets only the first call act.
void TvkcLogDialog::Forget() {
  if (FForgotten) return;
  FForgotten = true;
  // A closed dialog waits to be freed: it reads its opener's protocol no more.
  ProtocolChanging();
  if (auto N = Navigation) {
    // The local N keeps the opener alive through the calls below while the dialog already counts
    // as detached.
    Navigation.reset();
    try {
      // The opener may hold another dialog by now, and that pointer must stay. Exceptions are
      // caught because this also runs in the destructor, where an escaping one would end the
      // program.
      if (N->GetLogDialog() == this) N->SetLogDialog(nullptr);
    } catch (...) {
      // The opener is gone already: nothing to tell it.
    }
  }
}

void TvkcLogDialog::closeEvent(QCloseEvent* e) {
  TgarApplicationSizeableDialog::closeEvent(e);
  // A refused close leaves the window in use, so it must stay tied to its opener and protocol.
  if (e->isAccepted()) Forget();
}

// With records of kinds 1 and 3, row 0 gives record 1. A row outside the grid gives -1, for which
// LinkClicked runs no fix.
int32_t TvkcLogDialog::RecordOfRow(int32_t Row) const {
  const QModelIndex Source = FSorted->mapToSource(FSorted->index(Row, 0));
  return Source.isValid() ? Source.row() : -1;
}

// Result is written even when an error keeps the dialog open; a later answer replaces it.
void TvkcLogDialog::aOkExecute() {
  Result = ldrOk;
  if (CanClose()) {
    SetModalResult(mrOk);
    Close();
  }
}

// Ends with the same mrOk as OK, so a caller tells the two apart by Result.
void TvkcLogDialog::aIgnoreExecute() {
  Result = ldrIgnore;
  if (CanClose()) {
    SetModalResult(mrOk);
    Close();
  }
}

void TvkcLogDialog::bCancelClick() {
  Result = ldrCancel;
  SetModalResult(mrCancel);
  Close();
}

// The order matters: the grid lets go first, the opener may then rebuild the records, and Refresh
// shows the outcome. Without an opener the same protocol is simply shown again.
void TvkcLogDialog::aReCheckExecute() {
  ProtocolChanging();
  if (Navigation) Navigation->ReCheck();
  Refresh();
}

void TvkcLogDialog::ExecuteFix(int32_t RecordIndex) {
  // Checked at run time because a postponed fix may arrive after the protocol shrank: index 5 is
  // ignored once a single record is left.
  if (!Protocol || RecordIndex < 0 || RecordIndex >= Protocol->GetRecordCount()) return;
  Protocol->GetRecord(RecordIndex)->ExecuteFixAction(Navigation);
}

void TvkcLogDialog::LinkClicked(int32_t RecordIndex) {
  Result = ldrLink;
  if (RecordIndex >= 0) {
    // A modal dialog closes right after this, so its fix runs at once. A modeless one lets the
    // click finish first, and the guarded pointer drops the fix if the dialog is freed meanwhile.
    if (FShowingModal) ExecuteFix(RecordIndex);
    else {
      QPointer<TvkcLogDialog> Self(this);
      PostponeCall(this, [Self, RecordIndex] {
        if (Self) Self->ExecuteFix(RecordIndex);
      });
    }
  }
  if (FShowingModal) {
    SetModalResult(mrOk);
    Close();
  } else
    showMinimized();
}

void TvkcLogDialog::PlaceButtons() {
  // Uses isVisibleTo because isVisible is false for every child until the dialog is shown, and OK
  // would then appear beside Ignore. Refresh must therefore set Ignore before calling this.
  bOK->setVisible(!CancelMode && !bIgnore->isVisibleTo(this));
  bCancel->setVisible(CancelMode);
}

void TvkcLogDialog::Refresh() {
  // Comes first because it may change the heading, whose text decides the visibility below.
  UpdateState();
  const bool Title = !lTitle->text().isEmpty();
  pInfo->setVisible(Title);
  lTitle->setVisible(Title);
  iIcon->setVisible(Title);
  bIgnore->setVisible(CanIgnore());
  PlaceButtons();
  const bool Any = Protocol && Protocol->GetRecordCount() > 0;
  // An empty protocol is treated like none: the grid stays detached and the empty text takes its
  // place.
  FDataSource->Protocol = Any ? Protocol : nullptr;
  FDataSource->DataChanged();
  if (Any) {
    // The column does not matter to the order, as the comparison reads the kind role.
    FSorted->sort(gcIconId, Qt::DescendingOrder);
    dgLog->resizeRowsToContents();
  } else {
    // An empty result hides the heading even if a title was set above.
    pInfo->setVisible(false);
    lTitle->setVisible(false);
    iIcon->setVisible(false);
  }
  dgLog->setVisible(Any);
  lEmptyCaption->setVisible(!Any);
  // FShowingModal means the modal loop is already running, as on a re-check inside it: the window
  // is only brought forward, and no second loop is nested.
  if (!Modal || FShowingModal) {
    if (!isVisible()) show();
    raise();
    if (isMinimized()) showNormal();
    activateWindow();
    return;
  }
  // A window still open from a modeless show is hidden first, so ShowModal can open it anew.
  if (isVisible()) hide();
  if (isMinimized()) showNormal();
  FShowingModal = true;
  // The dialog may be freed while ShowModal runs, so the flag is written back only if it still
  // exists.
  QPointer<TvkcLogDialog> Self(this);
  ShowModal();
  if (Self) FShowingModal = false;
}

uint8_t ShowProtocolDialog(const std::function<TvkcLogDialog*()>& DialogClass, TvkcProtocol* Protocol,
                           const std::string& Caption, bool CancelMode,
                           const std::shared_ptr<IvkcLogDlgNavigation>& Navigation, const std::string& Title, bool Modal) {
  TvkcLogDialog* Dialog = Navigation ? Navigation->GetLogDialog() : nullptr;
  if (!Dialog) {
    Dialog = DialogClass();
    if (Navigation) Navigation->SetLogDialog(Dialog);
  }
  // A modal dialog may free itself before Refresh returns; the guarded pointer then yields ldrNone
  // instead of reading freed memory.
  QPointer<TvkcLogDialog> Keep(Dialog);
  // Not copied: the caller's protocol has to outlive its use by the dialog.
  Dialog->Protocol = Protocol;
  Dialog->Navigation = Navigation;
  Dialog->setWindowTitle(QString::fromStdString(Caption));
  Dialog->lTitle->setText(QString::fromStdString(Title));
  Dialog->CancelMode = CancelMode;
  Dialog->Modal = Modal;
  // Every call starts without an answer: an earlier one never reaches this caller.
  Dialog->Result = ldrNone;
  // Returns after the user's answer when modal, but at once when modeless, so a modeless caller
  // does not get the later choice from this call.
  Dialog->Refresh();
  return Keep ? Keep->Result : static_cast<uint8_t>(ldrNone);
}
