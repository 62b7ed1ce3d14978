// The date grid selection dialog: hosts one cluster board frame so that a user marks runs of days
// and confirms. OK applies the board's selection first (a run that breaks a rule keeps the dialog
// open); after OK the load box writes the runs back.
#pragma once

#include <functional>
#include <memory>

#include "boards/dialogs/vkcDateGridResourceFrm.h"
#include "controls/pulForms.h"

class QCheckBox;
class QMenu;
class QPushButton;

class TvkcDateGridSelectionDialog : public TpulForm, public IvkcDateGridDlg {
  Q_OBJECT
public:
  explicit TvkcDateGridSelectionDialog(QWidget* Owner = nullptr);
  ~TvkcDateGridSelectionDialog() override;
  QWidget* pDateGrid;
  QCheckBox* cbLegend;
  QPushButton* bOK;
  QPushButton* bCancel;
  QMenu* bpmDateGridResourceMenu;
  TvkcDateGridResourceFrame* Frame = nullptr;
  bool CanCloseDialog = true;
  // Shown without waiting (ShowDateGridSelectionDialog): OK writes the runs back itself.
  bool Modeless = false;

  void SetupWithFrame(TvkcDateGridResourceFrame* NewFrame);
  void SetCaption(const std::string& Text) override;
  QCheckBox* GetLegendCheckBox() override { return cbLegend; }
  void bOKClick();

protected:
  void resizeEvent(QResizeEvent* E) override;
};

using TvkcFrameFactory = std::function<TvkcDateGridResourceFrame*(QWidget* Parent)>;

// Raises "InvalidLoadBoxParams" for nil or invalid parameters. True when the user confirmed; the
// runs are then written back (into the parameters' dataset, else through the provider).
bool ExecuteDateGridSelectionDialog(const TvkcFrameFactory& FrameClass,
                                    std::shared_ptr<IvkcDateGridResourceDataProvider> DataProvider,
                                    const TvkcResourceLoadBoxParams* Params);

// The same dialog shown without waiting (contract frames): the program owns it until the user closes
// it (freed then, or at the program's end). After a successful OK the runs are already written back;
// the caller hears the end through the dialog's finished(int) signal (mrOk or mrCancel).
TvkcDateGridSelectionDialog* ShowDateGridSelectionDialog(const TvkcFrameFactory& FrameClass,
                                                         std::shared_ptr<IvkcDateGridResourceDataProvider> DataProvider,
                                                         const TvkcResourceLoadBoxParams* Params);

template <class TFrame>
TvkcFrameFactory FrameClass() {
  return [](QWidget* Parent) { return new TFrame(Parent); };
}
