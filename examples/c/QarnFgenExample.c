/* A whole session with a function generator card through the IVI-C
 * functions of libqarnfgen.so: open, identify by attributes, switch an
 * output on, a standard waveform, an arbitrary waveform downloaded and read
 * back, generation started and stopped, error and revision queries,
 * self-test, reset, close. Plain C99; it needs only QarnFgen.h.
 *
 *   qarn-c-example HOST
 *
 * HOST is the mainframe's address, for example the loopback address a
 * qarn-emulator listens on; the card sits in slot 2. The driver library must
 * be registered first (qarn-regsvr libqarnfgen.so). */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "QarnFgen.h"

/* A session and the number of calls that failed in it. */
typedef struct {
  ViSession vi;
  int failures;
} Session;

/* Prints a call's status and, when it failed, the text recorded for it;
 * returns non-zero when the call failed. */
static int Report(Session* session, const char* what, ViStatus status) {
  const ViSession vi = session->vi;
  printf("%-34s status 0x%08lX", what, (unsigned long)(ViUInt32)status);
  if (status < 0) {
    ViStatus code = 0;
    char text[512] = "";
    (void)QarnFgen_GetError(vi, &code, (ViInt32)sizeof text, text);
    printf("  %s", text);
    ++session->failures;
  }
  printf("\n");
  return status < 0;
}

static void ShowIdentity(Session* session) {
  const ViSession vi = session->vi;
  static const struct {
    ViAttr id;
    const char* name;
  } texts[] = {{QARNFGEN_ATTR_INSTRUMENT_MANUFACTURER, "manufacturer"},
               {QARNFGEN_ATTR_INSTRUMENT_MODEL, "model"},
               {QARNFGEN_ATTR_INSTRUMENT_FIRMWARE_REVISION, "firmware revision"},
               {QARNFGEN_ATTR_SPECIFIC_DRIVER_REVISION, "driver revision"}};
  size_t i;
  ViInt32 channels = 0;
  for (i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    char value[256] = "";
    if (!Report(session, texts[i].name,
                QarnFgen_GetAttributeViString(vi, "", texts[i].id, (ViInt32)sizeof value, value))) {
      printf("  %s: %s\n", texts[i].name, value);
    }
  }
  if (!Report(session, "channel count", QarnFgen_GetAttributeViInt32(vi, "", QARNFGEN_ATTR_CHANNEL_COUNT, &channels))) {
    printf("  channels: %ld\n", (long)channels);
  }
}

static void ConfigureOutputs(Session* session) {
  /* The class function takes the class's standard waveforms: IviFgenWaveformSine
   * of IviFgenWaveformEnum, whose values docs/Attributes.md lists. */
  const ViInt32 sine = 1;
  const ViReal64 amplitude = 1.0;    /* volts */
  const ViReal64 dcOffset = 0.0;     /* volts */
  const ViReal64 frequency = 1000.0; /* hertz */
  const ViReal64 startPhase = 0.0;   /* degrees */
  const ViSession vi = session->vi;
  ViBoolean enabled = VI_FALSE;
  Report(session, "ConfigureOutputEnabled CH1", QarnFgen_ConfigureOutputEnabled(vi, "CH1", VI_TRUE));
  if (!Report(session, "GetOutputEnabled CH1", QarnFgen_GetOutputEnabled(vi, "CH1", &enabled))) {
    printf("  CH1 enabled: %s\n", enabled ? "yes" : "no");
  }
  Report(session, "ConfigureStandardWaveform CH1",
         QarnFgen_ConfigureStandardWaveform(vi, "CH1", sine, amplitude, dcOffset, frequency, startPhase));
}

/* A ramp of 64 samples downloaded, read back and compared. The card keeps
 * 16-bit samples: a value comes back up to one step nearer to zero. */
static void ArbitraryWaveform(Session* session) {
  const ViSession vi = session->vi;
  enum { kSamples = 64 };
  ViReal64 data[kSamples];
  ViReal64 back[kSamples];
  const ViReal64 gain = 1.0;
  const ViReal64 offset = 0.0; /* volts */
  ViInt32 handle = 0;
  ViInt32 actual = 0;
  int i;
  for (i = 0; i < kSamples; ++i) {
    data[i] = -1.0 + 2.0 * i / (kSamples - 1);
  }
  if (Report(session, "CreateArbWaveform", QarnFgen_CreateArbWaveform(vi, kSamples, data, &handle))) {
    return;
  }
  printf("  handle: %ld\n", (long)handle);
  if (!Report(session, "RetrieveWaveform", QarnFgen_RetrieveWaveform(vi, handle, kSamples, back, &actual))) {
    const double step = 1.0 / 32768;
    double largest = 0.0;
    for (i = 0; i < kSamples && i < actual; ++i) {
      const double difference = fabs(data[i] - back[i]);
      largest = difference > largest ? difference : largest;
    }
    printf("  %ld samples read back, largest difference %g%s\n", (long)actual, largest,
           actual == kSamples && largest <= step ? " (within one 16-bit step)" : " (DIFFERS)");
  }
  Report(session, "ConfigureArbWaveform CH2", QarnFgen_ConfigureArbWaveform(vi, "CH2", handle, gain, offset));
}

static void Generate(Session* session) {
  const ViSession vi = session->vi;
  Report(session, "InitiateGeneration", QarnFgen_InitiateGeneration(vi));
  Report(session, "AbortGeneration", QarnFgen_AbortGeneration(vi));
}

static void Queries(Session* session) {
  const ViSession vi = session->vi;
  ViInt32 code = 0;
  ViInt16 result = -1;
  char message[256] = "";
  char driverRev[256] = "";
  char instrRev[256] = "";
  if (!Report(session, "error_query", QarnFgen_error_query(vi, &code, message))) {
    printf("  error 0x%08lX \"%s\"\n", (unsigned long)(ViUInt32)code, message);
  }
  if (!Report(session, "self_test", QarnFgen_self_test(vi, &result, message))) {
    printf("  self-test result %d \"%s\"\n", result, message);
  }
  if (!Report(session, "revision_query", QarnFgen_revision_query(vi, driverRev, instrRev))) {
    printf("  driver %s, firmware %s\n", driverRev, instrRev);
  }
  Report(session, "reset", QarnFgen_reset(vi));
}

/* Exits with 1 when any call failed. */
int main(int argc, char** argv) {
  char resource[256];
  const char* options = "Simulate=False, QueryInstrStatus=False, DriverSetup=Slots=(2)";
  Session session = {VI_NULL, 0};
  ViStatus closed;
  if (argc != 2) {
    fprintf(stderr, "usage: qarn-c-example HOST\n");
    return 2;
  }
  snprintf(resource, sizeof resource, "TCPIP0::%s::inst0::INSTR", argv[1]);
  printf("InitWithOptions %s \"%s\"\n", resource, options);
  if (Report(&session, "InitWithOptions",
             QarnFgen_InitWithOptions(resource, VI_TRUE, VI_FALSE, options, &session.vi))) {
    return 1;
  }
  ShowIdentity(&session);
  ConfigureOutputs(&session);
  ArbitraryWaveform(&session);
  Generate(&session);
  Queries(&session);
  closed = QarnFgen_close(session.vi);
  /* A failed close is recorded on session 0. */
  session.vi = VI_NULL;
  Report(&session, "close", closed);
  printf("%d call%s failed\n", session.failures, session.failures == 1 ? "" : "s");
  return session.failures == 0 ? 0 : 1;
}
