// The drop-down menus of the new-document and print buttons, filled by the frame that handles
// the action: the document kinds that may be created with a copy command, and the print forms
// and design commands of the frame's print tree. Also the program-wide before- and after-print
// handlers.
#pragma once

#include <functional>
#include <vector>

#include "framework/ui/garForms.h"

class TpulCustomAction;

// The frame (or control) that filled the action's drop-down last; checking also records Filler.
// True when Filler had filled it already.
bool CheckDropDownOwner(QAction* Action, QObject* Filler);
void ResetDropDownOwner(QAction* Action);

void FillNewDocumentMenu(TpulCustomAction* Action, IgarParentContext* Context);
void FillNewDocumentMenuForDocument(TpulCustomAction* Action, TgarApplicationDocument* Document);
// Fill only when another filler had the menu or the context's allowed list changed.
void FillNewDocumentMenuIfNeeded(QObject* Filler, TpulCustomAction* Action, IgarParentContext* Context);
void FillNewDocumentMenuForDocumentIfNeeded(QObject* Filler, TpulCustomAction* Action, TgarApplicationDocument* Document);

void BuildPrintMenu(TgarCustomFrame* Frame, TpulCustomAction* PrintAction, TgarPrintRoot* Root);
// Rebuilds when another frame filled the print drop-down last or the frame's menu is stale.
void FillPrintMenuIfNeeded(TgarCustomFrame* Frame, TpulCustomAction* PrintAction);

using TgarPrintHandler = std::function<void(TgarCustomFrame* Frame, bool Designing, bool Preview,
                                            const std::vector<TgarPrintForm*>& Forms)>;
void RegisterBeforePrintHandler(const void* Tag, TgarPrintHandler Handler);
void RegisterAfterPrintHandler(const void* Tag, TgarPrintHandler Handler);
void UnregisterBeforePrintHandler(const void* Tag);
void UnregisterAfterPrintHandler(const void* Tag);
void CallBeforePrintHandlers(TgarCustomFrame* Frame, bool Designing, bool Preview,
                             const std::vector<TgarPrintForm*>& Forms);
void CallAfterPrintHandlers(TgarCustomFrame* Frame, bool Designing, bool Preview,
                            const std::vector<TgarPrintForm*>& Forms);

// Runs the merge-rows dialog of a view (see TgarMergeRowsDialog); True when it closed with OK.
bool RunMergeRowsDialog(TgarCustomExecutiveFrame* Frame);
