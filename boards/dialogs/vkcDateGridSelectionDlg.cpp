/*
 * Hosts a board frame in a dialog with OK and Cancel and sees that the chosen runs are saved once.
 * Both entry functions attach the frame, give it its data provider, assign the parameters, which
 * may load the board, and then initialize it. The modal one saves after the dialog has closed with
 * OK; the modeless one returns at once, so bOKClick saves instead.
 */
#include "boards/dialogs/vkcDateGridSelectionDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "runtime/pulExceptions.h"

TvkcDateGridSelectionDialog::TvkcDateGridSelectionDialog(QWidget* Owner) : TpulForm(Owner) {
  setObjectName("vkcDateGridSelectionDialog");
  resize(560, 420);
  auto* Main = new QVBoxLayout(this);
  pDateGrid = new QWidget(this);
  pDateGrid->setObjectName("pDateGrid");
  auto* GridLayout = new QVBoxLayout(pDateGrid);
  GridLayout->setContentsMargins(0, 0, 0, 0);
  Main->addWidget(pDateGrid, 1);
  auto* Bottom = new QHBoxLayout;
  cbLegend = new QCheckBox("Показать легенду", this);
  cbLegend->setObjectName("cbLegend");
  cbLegend->setChecked(true);
  Bottom->addWidget(cbLegend);
  Bottom->addStretch(1);
  bOK = new QPushButton("OK", this);
  bOK->setObjectName("bOK");
  bCancel = new QPushButton("Отмена", this);
  bCancel->setObjectName("bCancel");
  Bottom->addWidget(bOK);
  Bottom->addWidget(bCancel);
  Main->addLayout(Bottom);
  bpmDateGridResourceMenu = new QMenu(this);
  bpmDateGridResourceMenu->setObjectName("bpmDateGridResourceMenu");
  SetCancelButton(bCancel);
  connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
  connect(bCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TvkcDateGridSelectionDialog::~TvkcDateGridSelectionDialog() = default;

// The frame becomes a child of pDateGrid and is destroyed with the dialog. Create comes before the
// size and action reads below, which depend on what it sets up.
void TvkcDateGridSelectionDialog::SetupWithFrame(TvkcDateGridResourceFrame* NewFrame) {
  Frame = NewFrame;
  Frame->setParent(pDateGrid);
  pDateGrid->layout()->addWidget(Frame);
  Frame->Create();
  // A minimum size with either side at 0 counts as empty, so a frame that sets only its width gets
  // the fallback for both sides.
  const QSize Min = Frame->minimumSize().isEmpty() ? QSize(Frame->GetMinimumWidth(), 200) : Frame->minimumSize();
  // Adds what the dialog takes up around the grid area: at 560 wide with a 540 wide area, a frame
  // minimum of 400 gives 420. A larger minimum already set is kept.
  setMinimumSize(std::max(minimumWidth(), width() - pDateGrid->width() + Min.width()),
                 std::max(minimumHeight(), height() - pDateGrid->height() + Min.height()));
  Frame->Setup();
  // The menu shares the frame's own actions, so enabling or disabling one there shows here too.
  for (QAction* A : {Frame->aAddClaster, Frame->aEditClaster, Frame->aDeleteClaster}) bpmDateGridResourceMenu->addAction(A);
}

void TvkcDateGridSelectionDialog::resizeEvent(QResizeEvent* E) {
  TpulForm::resizeEvent(E);
  // The cast gives null for other kinds of frame, which need no width from the host.
  if (auto* A = dynamic_cast<TvkcDateGridAbodeResourceFrame*>(Frame)) A->HostCanResize(width());
}

void TvkcDateGridSelectionDialog::SetCaption(const std::string& Text) { setWindowTitle(QString::fromStdString(Text)); }

void TvkcDateGridSelectionDialog::bOKClick() {
  // A selection that breaks a rule keeps the dialog open; the board said why.
  CanCloseDialog = !Frame || !Frame->Grid || Frame->Grid->ApplySelection();
  // After a refusal the flag goes back to true, so it does not hold up a later Cancel.
  if (!CanCloseDialog) {
    CanCloseDialog = true;
    return;
  }
  // Saved before the result is set, since closing a modeless dialog schedules its deletion.
  if (Modeless && Frame) Frame->GetLoadBox().SaveSelection();
  SetModalResult(mrOk);
}

bool ExecuteDateGridSelectionDialog(const TvkcFrameFactory& FrameClass,
                                    std::shared_ptr<IvkcDateGridResourceDataProvider> DataProvider,
                                    const TvkcResourceLoadBoxParams* Params) {
  if (!Params || !Params->IsValid()) throw Exception("InvalidLoadBoxParams");
  // The dialog can be destroyed while ShowModal runs its event loop; the QPointer then turns null,
  // and both the release and the saving below are skipped. TRelease also covers exits by
  // exception.
  QPointer<TvkcDateGridSelectionDialog> Dialog = TpulForm::Create<TvkcDateGridSelectionDialog>();
  struct TRelease {
    QPointer<TvkcDateGridSelectionDialog>& D;
    ~TRelease() {
      if (D) D->deleteLater();
    }
  } Release{Dialog};
  Dialog->SetupWithFrame(FrameClass(Dialog->pDateGrid));
  // The provider must be in place before the parameters are assigned, because a load calls
  // GetDataProvider, which raises without one.
  Dialog->Frame->SetDataProvider(std::move(DataProvider));
  AssignLoadBoxParams(Dialog->Frame->GetLoadBox(), Params, true);
  Dialog->Frame->Initialize();
  const bool Ok = Dialog->ShowModal() == mrOk;
  if (Ok && Dialog) Dialog->Frame->GetLoadBox().SaveSelection();
  return Ok;
}

TvkcDateGridSelectionDialog* ShowDateGridSelectionDialog(const TvkcFrameFactory& FrameClass,
                                                         std::shared_ptr<IvkcDateGridResourceDataProvider> DataProvider,
                                                         const TvkcResourceLoadBoxParams* Params) {
  if (!Params || !Params->IsValid()) throw Exception("InvalidLoadBoxParams");
  auto* Dialog = TpulForm::Create<TvkcDateGridSelectionDialog>();
  try {
    Dialog->SetupWithFrame(FrameClass(Dialog->pDateGrid));
    Dialog->Frame->SetDataProvider(std::move(DataProvider));
    AssignLoadBoxParams(Dialog->Frame->GetLoadBox(), Params, true);
    Dialog->Frame->Initialize();
  } catch (...) {
    // Nothing else frees the dialog yet: the deleteLater connections are made only after the setup
    // has succeeded.
    delete Dialog;
    throw;
  }
  // Set before the dialog is shown, so that OK finds it and saves the runs itself.
  Dialog->Modeless = true;
  Dialog->setModal(false);
  // Freed once closed (the caller's own handlers of finished() run first), at the latest when the
  // program ends.
  QObject::connect(Dialog, &QDialog::finished, Dialog, &QObject::deleteLater);
  if (QCoreApplication* App = QCoreApplication::instance())
    QObject::connect(App, &QCoreApplication::aboutToQuit, Dialog, &QObject::deleteLater);
  Dialog->show();
  return Dialog;
}
