// Small operations that tourism frames apply to their editors, edit buttons and whole containers:
// the text look of an editor (a content style, a link, an inherited default), read-only
// switching of one lookup or of everything a container holds, the buttons the tourism items add,
// and what a lookup's drop-down would list.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

class TpulAction;

class QMenu;
class QWidget;
class TDataSet;
class TgarClientDataFrame;
class TgarCustomEdit;
class TgarEditProperties;
class TgarCustomLookupComboBox;
class QObject;
struct TgarContentStyle;

// The editor's text drawn in the style's text colour and font; with no style, the editor's own
// (inherited) text colour and font again. The background stays the editor's.
void ApplyEditStyle(const TgarContentStyle* Style, TgarCustomEdit* Edit);
// The editor's text drawn as a link (blue, underlined) or as plain text.
void SetEditLinkStyle(TgarCustomEdit* Edit, bool IsLink);
// Whether the editor's text is drawn as a link now.
bool IsEditLinkStyle(const TgarCustomEdit* Edit);

// Keeps a field that overrides an inherited default: while the record is edited (DataSet in edit
// or insert), Sender's value is written to FieldName, or Null when it is empty or equals the
// inherited value. LookupEdit then shows the inherited-default look while Sender's value is empty
// or the inherited one (and its drop-down is closed), else its own look.
void SyncInheritedLookupValue(TDataSet* DataSet, TgarCustomEdit* Sender, TgarCustomEdit* LookupEdit,
                              const std::string& FieldName, const Variant& InheritedValue);

// Adds a glyph button (the common image 2) or an ellipsis button with the hint; answers its index.
int AddGlyphEditButton(TgarEditProperties* Properties, const std::string& Hint);
int AddEllipsisEditButton(TgarEditProperties* Properties, const std::string& Hint);

// Read-only switching of a lookup box (SetEditorReadOnly); its button ButtonIndex, when it has
// one, is shown exactly while the box holds a value.
void SetLookupReadOnly(TgarCustomEdit* Box, int ButtonIndex, bool ReadOnly, bool HideButtons, bool OnlyDropDownButton);

// The number of records the box's drop-down would list now (its drop-down filters applied).
int GetLookupListRecordCount(TgarCustomLookupComboBox* Box);

// The date editor's properties of a service's dates: with the time for service method 3 (counted
// in 24-hour days), the date alone for the others (erDateTime, erDate of the tourism repository).
TgarEditProperties* GetServiceDateEditProperties(int ServiceMethod);

// Every editor, button and (with SwitchGrids) grid view that the container holds, walked through
// nested containers, read-only or editable, except the controls in Excluded (and what they hold).
// Editors in HideAllButtons hide all their buttons when read-only, the others only the drop-down
// button. Grid views switch their editing option; only grids that are direct children switch.
void SetContainerReadOnly(QWidget* Container, bool ReadOnly, const std::vector<QWidget*>& Excluded = {},
                          const std::vector<QWidget*>& HideAllButtons = {}, bool SwitchGrids = false);

// Every editor the container holds (through nested containers) that has no context menu of its own
// gets Menu.
void AssignContextPopupToEdits(QWidget* Container, QMenu* Menu);

// Reads DataSet again for the editor (or the properties) without a repaint of its editors between.
void RefreshLookupEdit(TgarCustomEdit* Edit, TDataSet* DataSet);
void RefreshLookupEdit(TgarEditProperties* Properties, TDataSet* DataSet);

// Names in place of codes: every lookup and extended lookup item among the repository's children
// whose list has a "ShortName" and a name column ("Name_multilanguage", else "Name") shows and
// sorts by the name, the code column hidden. With Notify the editors of each item redraw.
void ShowNamesInLookupRepository(QObject* Repository, bool Notify);

// The users list of a user search frame (its find data frame) as the users of a hotel or supplier:
// the reference books' provider "vkc_User_View" with the integer parameters HotelId, SupplierId
// and OrgId for the caller to fill. InternetAccessOnly and EnabledOnly fix the search's
// "InternetAccess" (true) and "UserDisabled" (false) in its parameter record, read-only; with
// ConfirmClosedAccount the search frame asks before a closed account is taken. Nothing for nil.
void OpenUsersView(TgarClientDataFrame* DataFrame, bool InternetAccessOnly, bool EnabledOnly, bool ConfirmClosedAccount);

// The action shown when Visible, enabled only when shown and Enabled: a hidden action is never
// enabled.
void SetActionVisibleEnabled(TpulAction* Action, bool Visible, bool Enabled);
