/*
 * Checks VARIANT copying, dereferencing and type conversion, and the ComVariant wrapper over them.
 * Copies must own their own strings and arrays, by-reference values are copied as references
 * unless dereferenced, and every failed conversion must leave its destination unchanged. Each case
 * opens a LiveCountCheck first, so any string or array left behind fails the case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LiveCountCheck.h"
#include "compat/Com.h"

namespace {

using qarn::compat::Bstr;

// A VARIANT that clears itself.
struct Var : VARIANT {
  // Clearing on destruction frees whatever the variant owns when the case ends.
  Var() { VariantInit(this); }
  ~Var() { VariantClear(this); }
  // Copies are deleted because two Vars clearing the same string or array would free it twice.
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
};

void SetText(VARIANT& v, const char16_t* text) {
  // Clears first so the string the variant held before is freed.
  VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
}

TEST(Variant, CopyDuplicatesWhatItOwns) {
  LiveCountCheck check;
  Var source;
  SetText(source, u"abc");
  Var copy;
  copy.vt = VT_I4;
  // The destination's VT_I4 is cleared and replaced, which leaves it holding its own copy of the
  // string.
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  // Copying a variant onto itself leaves its string intact.
  ASSERT_EQ(VariantCopy(&copy, &copy), S_OK);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"abc");

  Var array;
  array.vt = VT_ARRAY | VT_R8;
  array.parray = SafeArrayCreateVector(VT_R8, 0, 3);
  Var arrayCopy;
  ASSERT_EQ(VariantCopy(&arrayCopy, &array), S_OK);
  EXPECT_NE(arrayCopy.parray, array.parray);
  EXPECT_EQ(SafeArrayGetDim(arrayCopy.parray), 1u);
}

TEST(Variant, ByReferenceIsReadThroughItsPointer) {
  LiveCountCheck check;
  LONG number = 42;
  Var reference;
  reference.vt = VT_I4 | VT_BYREF;
  reference.plVal = &number;
  Var value;
  ASSERT_EQ(VariantCopyInd(&value, &reference), S_OK);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 42);

  BSTR text = SysAllocString(u"out");
  reference.vt = VT_BSTR | VT_BYREF;
  reference.pbstrVal = &text;
  // Copying in place reads the referenced string and gives the variant its own copy, so the
  // caller's string is freed separately below.
  ASSERT_EQ(VariantCopyInd(&reference, &reference), S_OK);  // in place
  EXPECT_EQ(reference.vt, VT_BSTR);
  EXPECT_NE(reference.bstrVal, text);
  SysFreeString(text);

  // A reference to an array variable is copied as the reference: the
  // caller's array is neither duplicated nor owned by the copy.
  SAFEARRAY* caller = SafeArrayCreateVector(VT_R8, 0, 2);
  // Frees the string copy from the in-place step before the variant is reused.
  VariantClear(&reference);
  reference.vt = VT_R8 | VT_ARRAY | VT_BYREF;
  reference.pparray = &caller;
  ASSERT_EQ(VariantCopy(&value, &reference), S_OK);
  EXPECT_EQ(value.vt, VT_R8 | VT_ARRAY | VT_BYREF);
  EXPECT_EQ(value.pparray, &caller);
  ASSERT_EQ(VariantCopyInd(&value, &reference), S_OK);
  EXPECT_EQ(value.vt, VT_R8 | VT_ARRAY);
  EXPECT_NE(value.parray, caller);
  EXPECT_EQ(SafeArrayDestroy(caller), S_OK);

  // A plain VARIANT, since its clear fails and there is nothing to free.
  VARIANT unknownTag;
  VariantInit(&unknownTag);
  unknownTag.vt = 0x0FFF;
  EXPECT_EQ(VariantClear(&unknownTag), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantCopy(&value, &unknownTag), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

struct ChangeCase {
  const char* name;
  void (*set)(VARIANT&);
  VARTYPE target;
  HRESULT expected;
  std::string text;  // expected value, written as VT_BSTR of the result
};

void SetEmpty(VARIANT&) {}
void SetI4(VARIANT& v) {
  v.vt = VT_I4;
  v.lVal = -7;
}
void SetR8Half(VARIANT& v) {
  v.vt = VT_R8;
  v.dblVal = 2.5;
}
void SetR8Big(VARIANT& v) {
  v.vt = VT_R8;
  v.dblVal = 3e10;
}
void SetR8Nan(VARIANT& v) {
  v.vt = VT_R8;
  v.dblVal = std::nan("");
}
void SetBoolTrue(VARIANT& v) {
  v.vt = VT_BOOL;
  v.boolVal = VARIANT_TRUE;
}
void SetText12(VARIANT& v) { SetText(v, u" 12 "); }
void SetTextReal(VARIANT& v) { SetText(v, u"0.1"); }
void SetTextTrue(VARIANT& v) { SetText(v, u"TRUE"); }
void SetTextWord(VARIANT& v) { SetText(v, u"twelve"); }
void SetTextHuge(VARIANT& v) { SetText(v, u"99999999999"); }
void SetTextTwoSigns(VARIANT& v) { SetText(v, u"+-5"); }
void SetI2(VARIANT& v) {
  v.vt = VT_I2;
  v.iVal = 300;
}
void SetNull(VARIANT& v) { v.vt = VT_NULL; }
void SetUi1(VARIANT& v) {
  v.vt = VT_UI1;
  v.bVal = 200;
}

TEST(Variant, ChangeTypeAmongScalarsAndText) {
  const ChangeCase cases[] = {
      {"empty to int", SetEmpty, VT_I4, S_OK, "0"},
      {"empty to text", SetEmpty, VT_BSTR, S_OK, ""},
      {"int to double", SetI4, VT_R8, S_OK, "-7"},
      {"int to bool", SetI4, VT_BOOL, S_OK, "-1"},
      {"int to unsigned", SetI4, VT_UI4, DISP_E_OVERFLOW, ""},
      {"half rounds to even", SetR8Half, VT_I4, S_OK, "2"},
      {"double too big for int", SetR8Big, VT_I4, DISP_E_OVERFLOW, ""},
      {"double fits 64 bits", SetR8Big, VT_I8, S_OK, "30000000000"},
      {"nan to int", SetR8Nan, VT_I4, DISP_E_OVERFLOW, ""},
      {"bool to int", SetBoolTrue, VT_I4, S_OK, "-1"},
      {"text with blanks to int", SetText12, VT_I4, S_OK, "12"},
      {"text to double", SetTextReal, VT_R8, S_OK, "0.1"},
      {"text to bool", SetTextTrue, VT_BOOL, S_OK, "-1"},
      {"word to int", SetTextWord, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"word to bool", SetTextWord, VT_BOOL, DISP_E_TYPEMISMATCH, ""},
      {"huge text to int", SetTextHuge, VT_I4, DISP_E_OVERFLOW, ""},
      {"two signs to int", SetTextTwoSigns, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"two signs to double", SetTextTwoSigns, VT_R8, DISP_E_TYPEMISMATCH, ""},
      {"short to byte", SetI2, VT_UI1, DISP_E_OVERFLOW, ""},
      {"byte to short", SetUi1, VT_I2, S_OK, "200"},
      {"null to int", SetNull, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"int to interface", SetI4, VT_UNKNOWN, DISP_E_TYPEMISMATCH, ""},
      {"int to empty", SetI4, VT_EMPTY, S_OK, ""},
      {"text to empty", SetText12, VT_EMPTY, S_OK, ""},
      {"unknown target tag", SetI4, 0x0FFF, DISP_E_BADVARTYPE, ""},
  };
  LiveCountCheck check;
  for (const ChangeCase& c : cases) {
    Var source;
    c.set(source);
    Var result;
    // The destination starts as VT_I2 holding 99, so a failed conversion that touched it shows up
    // as a changed type.
    result.vt = VT_I2;
    result.iVal = 99;
    // Worked cases: -7 does not fit VT_UI4; 2.5 rounds to the even 2; 3e10 is above the VT_I4
    // maximum of 2147483647 but fits VT_I8; 300 is above the byte maximum of 255.
    EXPECT_EQ(VariantChangeType(&result, &source, 0, c.target), c.expected) << c.name;
    if (FAILED(c.expected)) {
      EXPECT_EQ(result.vt, VT_I2) << c.name << ": destination changed on failure";
      continue;
    }
    EXPECT_EQ(result.vt, c.target) << c.name;
    Var text;
    // Turning each result into text checks its value; true reads as -1, and converting an empty
    // result gives "".
    ASSERT_EQ(VariantChangeType(&text, &result, 0, VT_BSTR), S_OK) << c.name;
    EXPECT_EQ(qarn::compat::Utf8FromBstr(text.bstrVal), c.text) << c.name;
  }
}

TEST(Variant, ChangeTypeInPlaceAndBooleanWords) {
  LiveCountCheck check;
  Var value;
  SetText(value, u"-3");
  // Source and destination may be the same variant; its string is replaced by the number.
  ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I2), S_OK);
  EXPECT_EQ(value.vt, VT_I2);
  EXPECT_EQ(value.iVal, -3);

  Var flag;
  flag.vt = VT_BOOL;
  flag.boolVal = VARIANT_FALSE;
  Var text;
  // With VARIANT_ALPHABOOL the boolean is written as a word rather than as a number.
  ASSERT_EQ(VariantChangeType(&text, &flag, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(text.bstrVal), u"False");
}

TEST(ComVariant, HoldsCopiesAndConverts) {
  LiveCountCheck check;
  qarn::compat::ComVariant text(std::u16string_view(u"12"));
  qarn::compat::ComVariant copy = text;
  EXPECT_NE(copy.Get().bstrVal, text.Get().bstrVal);
  // Converting the copy in place leaves the original text unchanged, as the next check shows.
  ASSERT_EQ(copy.ChangeType(VT_I4), S_OK);
  EXPECT_EQ(copy.Get().lVal, 12);
  EXPECT_EQ(text.Type(), VT_BSTR);
  EXPECT_EQ(qarn::compat::ComVariant(true).ChangeType(VT_R8), S_OK);

  qarn::compat::ComVariant word(std::u16string_view(u"twelve"));
  // A failed conversion leaves the wrapper holding its text.
  EXPECT_EQ(word.ChangeType(VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(word.Type(), VT_BSTR);

  VARIANT out;
  ASSERT_EQ(text.CopyTo(&out), S_OK);
  // Detach hands the variant and its string to the caller and leaves the wrapper empty, so the
  // caller clears both out and taken to keep the live counts even.
  VARIANT taken = text.Detach();
  EXPECT_EQ(text.Type(), VT_EMPTY);
  VariantClear(&out);
  VariantClear(&taken);
}

}  // namespace
