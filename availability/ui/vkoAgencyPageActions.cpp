/*
 * Builds the actions and ties their state to the page the frame shows. Visibility is set once on
 * creation and again on each tab change. Enabling is worked out in the OnUpdate handlers, where
 * Forward and Back take opposite answers from one shared rule.
 */
#include "availability/ui/vkoAgencyPageActions.h"

#include "controls/pulActions.h"
#include "framework/views/garClientVwFrame.h"

TvkoAgencyPageActions MakeAgencyPageActions(TgarClientParamViewFrame& View, std::function<bool()> IsForwardAllowed) {
  TvkoAgencyPageActions A;
  A.List = new TpulActionList(&View);
  A.ClearParams = new TpulAction(A.List);
  A.ClearParams->setObjectName("aClearParams");
  A.ClearParams->SetCaption("Очистить параметры");
  A.ClearParams->SetImageIndex(58);
  A.ClearParams->SetEvent(40);  // the frames' clear-parameters event
  A.Back = new TpulAction(A.List);
  A.Back->setObjectName("aBack");
  A.Back->SetCaption("Назад");
  A.Back->SetImageIndex(59);
  A.Back->SetShortCut("Alt+Left");
  A.Forward = new TpulAction(A.List);
  A.Forward->setObjectName("aForward");
  A.Forward->SetCaption("Вперед");
  A.Forward->SetImageIndex(60);
  A.Forward->SetShortCut("Alt+Right");
  // Forward's rule is asked directly: a hidden action is not updated.
  auto* V = &View;
  // On the view page the rule is false without asking IsForwardAllowed, and this is what enables
  // Back there.
  auto ForwardAllowed = [V, IsForwardAllowed] { return !V->ViewPageActive() && IsForwardAllowed(); };
  A.Forward->OnUpdate = [F = A.Forward, ForwardAllowed](QObject*) { F->setEnabled(ForwardAllowed()); };
  A.Forward->OnExecute = [V](QObject*) { V->SetActivePage(V->tsView); };
  A.Back->OnUpdate = [B = A.Back, ForwardAllowed](QObject*) { B->setEnabled(!ForwardAllowed()); };
  A.Back->OnExecute = [V](QObject*) { V->SetActivePage(V->tsParams); };
  auto ShowPageActions = [V, A] {
    const bool OnView = V->ViewPageActive();
    A.ClearParams->setVisible(!OnView);
    A.Forward->setVisible(!OnView);
    A.Back->setVisible(OnView);
  };
  QObject::connect(V->pcParamView, &QTabWidget::currentChanged, V, ShowPageActions);
  // The signal tells only of later page changes, so the page already shown is handled by this
  // direct call.
  ShowPageActions();
  return A;
}
