/* The public header as a C99 program sees it: it compiles cleanly and its
 * types have the widths and signedness the IVI-C functions promise. */
#include "QarnFgen.h"

#define QARN_STATIC_CHECK(name, condition) typedef char name[(condition) ? 1 : -1]

QARN_STATIC_CHECK(int16_is_2_bytes, sizeof(ViInt16) == 2 && (ViInt16)-1 < 0);
QARN_STATIC_CHECK(int32_is_4_bytes, sizeof(ViInt32) == 4 && (ViInt32)-1 < 0);
QARN_STATIC_CHECK(real64_is_8_bytes, sizeof(ViReal64) == 8);
QARN_STATIC_CHECK(boolean_is_unsigned_2_bytes, sizeof(ViBoolean) == 2 && (ViBoolean)-1 > 0);
QARN_STATIC_CHECK(session_is_unsigned_4_bytes, sizeof(ViSession) == 4 && (ViSession)-1 > 0);
QARN_STATIC_CHECK(attr_is_unsigned_4_bytes, sizeof(ViAttr) == 4 && (ViAttr)-1 > 0);
QARN_STATIC_CHECK(status_is_signed_4_bytes, sizeof(ViStatus) == 4 && (ViStatus)-1 < 0);
QARN_STATIC_CHECK(truth_values, VI_TRUE == 1 && VI_FALSE == 0 && VI_SUCCESS == 0);
QARN_STATIC_CHECK(attribute_ids,
                  QARNFGEN_ATTR_RANGE_CHECK == 1050002 && QARNFGEN_ATTR_FM_INTERNAL_FREQUENCY == 1250505);

int main(void) {
  ViSession vi = VI_NULL;
  ViStatus (*open)(ViConstString, ViBoolean, ViBoolean, ViConstString, ViSession*) = QarnFgen_InitWithOptions;
  (void)open;
  (void)vi;
  return 0;
}
