// Multi-language values: one value holding a text per language.
//
// The value's bytes are entries stored back to back: a 4-byte language id, a signed
// 32-bit little-endian count N of UTF-16 code units, then 2N bytes of UTF-16LE text.
// No header, no terminator. The value travels in a Variant (Empty/Null = no entries,
// ANSI string = the bytes, wide string = the bytes of its code units); the byte-level
// routines below (`ML...Bytes`) do the work and the Variant routines wrap them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"
#include "runtime/pulFormat.h"

// Packed language id: up to three ANSI letters, the first in the lowest byte.
using TpulLanguageId = uint32_t;

// Raised for a holder that is not Empty, Null or a string.
class EVariantBadVarTypeError : public EVariantError {
public:
  EVariantBadVarTypeError() : EVariantError("Неверный тип варианта") {}
};

// ---- language ids -------------------------------------------------------------------

TpulLanguageId LanguageCodeToId(const std::string& Code);
// The code of an id: its characters up to the first zero byte, at most three.
std::string LanguageIdToCode(TpulLanguageId Id);
// The fall-back language "EN"; never changes.
TpulLanguageId DefaultLanguageId();

// ---- byte-level operations (entries as raw bytes) --------------------------------------

// Text with the fall-backs: the language, then "EN", then the first entry (none with ExactOnly).
std::u16string MLGetTextBytes(const std::string& Bytes, TpulLanguageId Lang, bool ExactOnly);
bool MLGetTextByIndexBytes(const std::string& Bytes, int Index, TpulLanguageId& LangId,
                           std::u16string& Text);
bool MLFindEntryByIdBytes(const std::string& Bytes, TpulLanguageId LangId, int& Index);
bool MLFindEntryBytes(const std::string& Bytes, TpulLanguageId Lang, int& Index);
// Replaces, adds or (empty text) removes the entry of LangId in place.
void MLSetTextBytes(std::string& Bytes, TpulLanguageId LangId, const std::u16string& Text);
void MLAppendTextBytes(std::string& Bytes, TpulLanguageId LangId, const std::u16string& Text);
// Orders two entry texts chosen for Lang (the language, "EN", the first entry).
int MLCompareBytes(const std::string& A, const std::string& B, TpulLanguageId Lang,
                   bool IgnoreCase);
// Collation of two texts in the user's locale; -1, 0 or 1.
int MLCompareTexts(const std::u16string& A, const std::u16string& B, bool IgnoreCase);

// ---- the Variant forms ---------------------------------------------------------------

// The entry bytes of a holder (none for Empty and Null); EVariantBadVarTypeError for a
// holder that is not Empty, Null or a string.
void MLVariantBytes(const Variant& V, std::string& Bytes);

std::u16string GetMLText(const Variant& V, TpulLanguageId Lang, bool ExactOnly = false);
bool GetMLTextByIndex(const Variant& V, int Index, TpulLanguageId& LangId, std::u16string& Text);
bool FindMLTextEntryById(const Variant& V, TpulLanguageId LangId, int& Index);
bool FindMLTextEntry(const Variant& V, TpulLanguageId Lang, int& Index);
void SetMLText(Variant& V, TpulLanguageId LangId, const std::u16string& Text);
void AppendMLText(Variant& V, TpulLanguageId LangId, const std::u16string& Text);
void AppendMLTextValue(Variant& V, const Variant& Source, const std::u16string& Separator);
bool SameMLText(const Variant& V1, const Variant& V2);
// A total order: Empty < Null < a string of no bytes < other strings (by the chosen text).
int CompareMLText(const Variant& V1, const Variant& V2, TpulLanguageId Lang, bool IgnoreCase);
void MLTextToOleVariant(const Variant& Source, Variant& Dest);

// ---- languages, locales and format settings ---------------------------------------------

// Windows locale identifier of the language, 0 when no known locale agrees.
uint32_t LanguageCodeToLCID(TpulLanguageId Lang);
// Font character set of the locale's ANSI code page (the system's 1251 when unknown).
uint8_t LanguageCodeToCharset(TpulLanguageId Lang);

// The locale's POSIX name ("ru_RU"), empty when no known locale agrees.
std::string LanguageCodeToLocaleName(TpulLanguageId Lang);

// Cached per locale under a lock; the reference stays valid until exit.
const TFormatSettings& LanguageCodeToFormatSettings(TpulLanguageId Lang);

// ---- hooks installed by the language manager and the multi-language editors ------------

using TpulDataLanguageHook = std::function<TpulLanguageId()>;
// Component is the object asking (a field, a control); Code a fixed code or empty.
using TpulUILanguageHook = std::function<TpulLanguageId(const void* Component, const std::string& Code)>;

void SetDataLanguageHook(TpulDataLanguageHook Hook);
const TpulDataLanguageHook& DataLanguageHook();
void SetUILanguageHook(TpulUILanguageHook Hook);
const TpulUILanguageHook& UILanguageHook();
