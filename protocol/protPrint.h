// The print store's calls on the root object: the print tree, templates, folders and forms.
// Folder and form locks go through the session's LockRecords ("as_printfolder:<id>",
// "as_printform:<id>").
#pragma once

#include "protocol/protDescriptors.h"
#include "protocol/protSecurity.h"

namespace protPrint {

using T = TprotArgType;
// protOrderBookGroup declares a Ref of its own; code that opens both namespaces with using
// directives must qualify the name.
inline constexpr uint8_t Ref = afByRef;

// Arguments are listed by position with the session link first, and each array stands before its
// call because the call's constant initialiser refers to it.
inline constexpr TprotArg GetPrintTreeArgs[] = {protLinkArg, {"CategoryGUIDs", T::Array}, {"Flag", T::Boolean}};
// Reading the tree and reading a template are open to any session, while the calls below that
// change the store require a right. The numbers 323 to 332 follow the order of declaration.
inline constexpr TprotCall GetPrintTree{"", 323, "GetPrintTree", TprotSession::Link, GetPrintTreeArgs, T::Any,
    protAnySession};
inline constexpr TprotArg GetPrintFormTemplateArgs[] = {protLinkArg, {"FormId", T::Integer}, {"Locked", T::Boolean}};
// Shares the open access of GetPrintTree: the Locked argument does not change which right is
// demanded.
inline constexpr TprotCall GetPrintFormTemplate{"", 324, "GetPrintFormTemplate", TprotSession::Link, GetPrintFormTemplateArgs, T::Any,
    protAnySession};
// Names are multi-language values sent as wide texts.
inline constexpr TprotArg CreatePrintFolderArgs[] = {
    protLinkArg, {"CategoryGUID", T::Guid}, {"ParentFolderId", T::Integer}, {"Name", T::Any}};
// The gate for changes is the view right on asChangeReportTemplate, not an edit right: whoever
// holds that object at view level passes it for folders and forms alike. A new changing call needs
// the same line, since protAnySession would open it to every session.
inline constexpr TprotCall CreatePrintFolder{"", 325, "CreatePrintFolder", TprotSession::Link, CreatePrintFolderArgs, T::Integer,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
inline constexpr TprotArg RenamePrintFolderArgs[] = {protLinkArg, {"FolderId", T::Integer}, {"Name", T::Any}};
// Answers with a Boolean, whereas the create calls answer with an Integer, the type in which
// FolderId and FormId are passed.
inline constexpr TprotCall RenamePrintFolder{"", 326, "RenamePrintFolder", TprotSession::Link, RenamePrintFolderArgs, T::Boolean,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
inline constexpr TprotArg RenamePrintFormArgs[] = {protLinkArg, {"FormId", T::Integer}, {"Name", T::Any}};
// Takes only the name, so a form can be renamed without sending its template; SavePrintForm
// carries both.
inline constexpr TprotCall RenamePrintForm{"", 327, "RenamePrintForm", TprotSession::Link, RenamePrintFormArgs, T::Boolean,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
inline constexpr TprotArg DeletePrintFolderArgs[] = {protLinkArg, {"FolderId", T::Integer}};
// The result is declared Any, as for DeletePrintForm, so callers cannot treat it as the Boolean
// that the rename calls return.
inline constexpr TprotCall DeletePrintFolder{"", 328, "DeletePrintFolder", TprotSession::Link, DeletePrintFolderArgs, T::Any,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
inline constexpr TprotArg DeletePrintFormArgs[] = {protLinkArg, {"FormId", T::Integer}};
inline constexpr TprotCall DeletePrintForm{"", 329, "DeletePrintForm", TprotSession::Link, DeletePrintFormArgs, T::Any,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
// The template's GUID, its version and the change date come back by reference.
inline constexpr TprotArg CreatePrintFormArgs[] = {
    protLinkArg,          {"CategoryGUID", T::Guid},        {"TechnologyGUID", T::Guid},
    {"FolderId", T::Integer}, {"Name", T::Any},             {"Template", T::Any},
    {"TemplateGUID", T::Guid, Ref}, {"TemplateVersion", T::Integer, Ref}, {"ModifiedAt", T::DateTime, Ref}};
// The three by-reference arguments come last, and SavePrintForm ends with the same three in the
// same sequence.
inline constexpr TprotCall CreatePrintForm{"", 330, "CreatePrintForm", TprotSession::Link, CreatePrintFormArgs, T::Integer,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
// Unlike CreatePrintForm, it takes neither a category nor a folder, so a save has no argument by
// which to move the form.
inline constexpr TprotArg SavePrintFormArgs[] = {
    protLinkArg,       {"FormId", T::Integer}, {"TechnologyGUID", T::Guid}, {"Name", T::Any}, {"Template", T::Any},
    {"TemplateGUID", T::Guid, Ref}, {"TemplateVersion", T::Integer, Ref}, {"ModifiedAt", T::DateTime, Ref}};
inline constexpr TprotCall SavePrintForm{"", 331, "SavePrintForm", TprotSession::Link, SavePrintFormArgs, T::Boolean,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};
// The wanted state is passed outright rather than toggled, so sending the same call twice asks for
// the same outcome.
inline constexpr TprotArg SetPrintFormVisibleArgs[] = {protLinkArg, {"FormId", T::Integer}, {"Visible", T::Boolean}};
inline constexpr TprotCall SetPrintFormVisible{"", 332, "SetPrintFormVisible", TprotSession::Link, SetPrintFormVisibleArgs,
                                               T::Boolean,
    protReadRight(protSecurity::asChangeReportTemplate.Name, protRightView)};

}  // namespace protPrint
