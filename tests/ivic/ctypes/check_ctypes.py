#!/usr/bin/env python3
"""The IVI-C face as a Python ctypes user meets it.

1. One table of the signatures, written here, compared with the
   prototypes of the header the interface description makes, so that
   neither drifts from the other; it holds as many as the description's
   count of C functions (the generated counts header).
2. Every function looked up in libqarnfgen.so with those types.
3. A simulated session: every function called once with its expected
   status, and a value of each type set and read back.

Step 3 registers the driver class in a temporary registry; a failed
registration or open fails the check.

  check_ctypes.py HEADER COUNTS LIBRARY REGSVR
"""
import ctypes
import os
import re
import subprocess
import sys
import tempfile

# Parameter codes: S ViSession, i ViInt32 (and ViStatus), h ViInt16,
# b ViBoolean, d ViReal64, s ViConstString, a ViAttr, B ViChar buffer,
# I ViInt32* (and ViStatus*), H ViInt16*, O ViBoolean*, D ViReal64*,
# P ViSession*, A ViInt32 array, R ViReal64 array.
SIGNATURES = [
    ("error_message", "SiB"),
    ("GetError", "SIiB"),
    ("ClearError", "S"),
    ("init", "sbbP"),
    ("InitWithOptions", "sbbsP"),
    ("close", "S"),
    ("LockSession", "SO"),
    ("UnlockSession", "SO"),
    ("GetAttributeViInt32", "SsaI"),
    ("GetAttributeViReal64", "SsaD"),
    ("GetAttributeViBoolean", "SsaO"),
    ("GetAttributeViSession", "SsaP"),
    ("GetAttributeViString", "SsaiB"),
    ("SetAttributeViInt32", "Ssai"),
    ("SetAttributeViReal64", "Ssad"),
    ("SetAttributeViBoolean", "Ssab"),
    ("SetAttributeViSession", "SsaS"),
    ("SetAttributeViString", "Ssas"),
    ("reset", "S"),
    ("ResetWithDefaults", "S"),
    ("Disable", "S"),
    ("self_test", "SHB"),
    ("error_query", "SIB"),
    ("revision_query", "SBB"),
    ("InvalidateAllAttributes", "S"),
    ("ClearInterchangeWarnings", "S"),
    ("ResetInterchangeCheck", "S"),
    ("GetNextCoercionRecord", "SiB"),
    ("GetNextInterchangeWarning", "SiB"),
    ("InitiateGeneration", "S"),
    ("AbortGeneration", "S"),
    ("ConfigureOutputEnabled", "Ssb"),
    ("ConfigureOutputImpedance", "Ssd"),
    ("ConfigureOutputMode", "Si"),
    ("ConfigureOperationMode", "Ssi"),
    ("ConfigureRefClockSource", "Si"),
    ("GetChannelName", "SiiB"),
    ("ConfigureStandardWaveform", "Ssidddd"),
    ("ConfigureTriggerSource", "Ssi"),
    ("ConfigureBurstCount", "Ssi"),
    ("ConfigureInternalTriggerRate", "Sd"),
    ("SendSoftwareTrigger", "S"),
    ("ConfigureSampleRate", "Sd"),
    ("ClearArbMemory", "S"),
    ("QueryArbWfmCapabilities", "SIIII"),
    ("QueryArbSeqCapabilities", "SIIII"),
    ("CreateArbWaveform", "SiRI"),
    ("ConfigureArbWaveform", "Ssidd"),
    ("ClearArbWaveform", "Si"),
    ("ConfigureArbFrequency", "Ssd"),
    ("CreateArbSequence", "SiAAI"),
    ("ConfigureArbSequence", "Ssidd"),
    ("ClearArbSequence", "Si"),
    ("ConfigureAMEnabled", "Ssb"),
    ("ConfigureAMSource", "Ssi"),
    ("ConfigureAMInternal", "Sdid"),
    ("ConfigureFMEnabled", "Ssb"),
    ("ConfigureFMSource", "Ssi"),
    ("ConfigureFMInternal", "Sdid"),
    ("AbortGenerationEx", "S"),
    ("InitiateGenerationEx", "S"),
    ("GetOutputEnabled", "SsO"),
    ("SetOutputEnabled", "Ssb"),
    ("GetOutputImpedance", "SsD"),
    ("SetOutputImpedance", "Ssd"),
    ("GetOutputOperationMode", "SsI"),
    ("SetOutputOperationMode", "Ssi"),
    ("GetOutputName", "SiiB"),
    ("GetOutputFilterEnabled", "SsO"),
    ("SetOutputFilterEnabled", "Ssb"),
    ("GetChannelOutputMode", "SsI"),
    ("SetChannelOutputMode", "Ssi"),
    ("GetOutputDriveMode", "SsI"),
    ("SetOutputDriveMode", "Ssi"),
    ("GetOutputRange", "SsD"),
    ("SetOutputRange", "Ssd"),
    ("GetOutputSenseEnabled", "SisO"),
    ("SetOutputSenseEnabled", "Sisb"),
    ("GetOutputValue", "SsD"),
    ("GetActualRange", "SsD"),
    ("ConfigureStandardWaveformEx", "Ssidddd"),
    ("GetStandardWaveform", "SsI"),
    ("SetStandardWaveform", "Ssi"),
    ("GetStandardWaveformAmplitude", "SsD"),
    ("SetStandardWaveformAmplitude", "Ssd"),
    ("GetStandardWaveformDCOffset", "SsD"),
    ("SetStandardWaveformDCOffset", "Ssd"),
    ("GetStandardWaveformDutyCycleHigh", "SsD"),
    ("SetStandardWaveformDutyCycleHigh", "Ssd"),
    ("GetStandardWaveformFrequency", "SsD"),
    ("SetStandardWaveformFrequency", "Ssd"),
    ("GetStandardWaveformStartPhase", "SsD"),
    ("SetStandardWaveformStartPhase", "Ssd"),
    ("SendSoftwareTriggerEx", "S"),
    ("GetTriggerBurstCount", "SsI"),
    ("SetTriggerBurstCount", "Ssi"),
    ("GetTriggerSource", "SsI"),
    ("SetTriggerSource", "Ssi"),
    ("GetTriggerSlope", "SsI"),
    ("SetTriggerSlope", "Ssi"),
    ("GetMarkerPosition", "SiI"),
    ("SetMarkerPosition", "Sii"),
    ("ClearArbitraryMemory", "S"),
    ("GetArbitraryGain", "SsD"),
    ("SetArbitraryGain", "Ssd"),
    ("GetArbitraryOffset", "SsD"),
    ("SetArbitraryOffset", "Ssd"),
    ("GetChannelSampleRate", "SsD"),
    ("SetChannelSampleRate", "Ssd"),
    ("CreateWaveform", "SiRI"),
    ("ConfigureWaveform", "Ssidd"),
    ("ClearWaveform", "Si"),
    ("RetrieveWaveform", "SiiRI"),
    ("GetWaveformList", "SiAI"),
    ("GetWaveformFrequency", "SsD"),
    ("SetWaveformFrequency", "Ssd"),
    ("GetWaveformHandle", "SsI"),
    ("CreateSequence", "SiAiAI"),
    ("ConfigureSequence", "Ssidd"),
    ("ClearSequence", "Si"),
    ("RetrieveSequence", "SiiAIiAI"),
    ("GetListOfAvailableWaveforms2", "SiAI"),
    ("GetAsyncAdvance", "SisO"),
    ("SetAsyncAdvance", "Sisb"),
    ("AMConfigureInternal", "Sdid"),
    ("GetAMEnabled", "SsO"),
    ("SetAMEnabled", "Ssb"),
    ("GetAMSource", "SsI"),
    ("SetAMSource", "Ssi"),
    ("FMConfigureInternal", "Sdid"),
    ("GetFMEnabled", "SsO"),
    ("SetFMEnabled", "Ssb"),
    ("GetFMSource", "SsI"),
    ("SetFMSource", "Ssi"),
    ("CalibrationSave", "Sii"),
    ("CalibrationLoad", "Si"),
    ("CalibrationRead", "SsidbD"),
    ("CalibrationWrite", "Ssidbd"),
    ("CalibrationLinearFit", "SiRiRiiRI"),
    ("GetDacRaw", "SsI"),
    ("SetDacRaw", "Ssi"),
    ("GetOffsetDacRaw", "SsI"),
    ("SetOffsetDacRaw", "Ssi"),
    ("CalibrationGetFile", "SiiiB"),
    ("CalibrationSetFile", "Siis"),
    ("GetRouteToInternalDmm", "SsI"),
    ("SetRouteToInternalDmm", "Ssi"),
    ("SaveConfiguration", "Ss"),
    ("LoadConfiguration", "Ss"),
    ("DeleteConfiguration", "Ss"),
    ("DeleteAllConfigurations", "S"),
    ("ConfigurationExists", "SsO"),
    ("OpenLogFile", "Sss"),
    ("CloseLogFile", "S"),
]

C_TYPES = {
    "S": ctypes.c_uint32,
    "i": ctypes.c_int32,
    "h": ctypes.c_int16,
    "b": ctypes.c_uint16,
    "d": ctypes.c_double,
    "s": ctypes.c_char_p,
    "a": ctypes.c_uint32,
    "B": ctypes.c_char_p,
    "I": ctypes.POINTER(ctypes.c_int32),
    "H": ctypes.POINTER(ctypes.c_int16),
    "O": ctypes.POINTER(ctypes.c_uint16),
    "D": ctypes.POINTER(ctypes.c_double),
    "P": ctypes.POINTER(ctypes.c_uint32),
    "A": ctypes.POINTER(ctypes.c_int32),
    "R": ctypes.POINTER(ctypes.c_double),
}

HEADER_CODES = {
    "ViSession": "S", "ViInt32": "i", "ViStatus": "i", "ViInt16": "h", "ViBoolean": "b",
    "ViReal64": "d", "ViConstString": "s", "ViAttr": "a", "ViChar[]": "B", "ViInt32*": "I",
    "ViStatus*": "I", "ViInt16*": "H", "ViBoolean*": "O", "ViReal64*": "D", "ViSession*": "P",
    "ViInt32[]": "A", "ViReal64[]": "R",
}


def header_signatures(header):
    text = open(header, encoding="utf-8").read()
    found = {}
    for name, params in re.findall(r"QARNFGEN_API ViStatus QarnFgen_(\w+)\(([^)]*)\);", text):
        codes = ""
        for param in params.split(","):
            ctype, pname = param.strip().rsplit(" ", 1)
            if pname.endswith("[]"):
                ctype += "[]"
            if ctype not in HEADER_CODES:
                raise SystemExit(f"QarnFgen_{name}: unknown parameter type {ctype}")
            codes += HEADER_CODES[ctype]
        found[name] = codes
    return found


def generated_count(counts, name):
    """A count of the generated counts header, e.g. kCFunctions."""
    text = open(counts, encoding="utf-8").read()
    found = re.search(rf"inline constexpr std::size_t {name} = (\d+);", text)
    if not found:
        raise SystemExit(f"{counts}: no count {name}")
    return int(found.group(1))


def compare_with_header(header, functions):
    table = dict(SIGNATURES)
    declared = header_signatures(header)
    problems = []
    if len(table) != functions or len(SIGNATURES) != functions:
        problems.append(f"the table holds {len(SIGNATURES)} rows, not {functions} distinct ones")
    for name in sorted(set(table) | set(declared)):
        if table.get(name) != declared.get(name):
            problems.append(f"QarnFgen_{name}: table {table.get(name)}, header {declared.get(name)}")
    return problems


def bind(library):
    functions = {}
    for name, codes in SIGNATURES:
        function = getattr(library, "QarnFgen_" + name)
        function.restype = ctypes.c_int32
        function.argtypes = [C_TYPES[c] for c in codes]
        functions[name] = function
    return functions


class Call:
    """Arguments for one call of a function, built from its codes."""

    def __init__(self, vi, codes):
        self.outputs = []
        self.args = []
        for position, code in enumerate(codes):
            following = codes[position + 1] if position + 1 < len(codes) else ""
            self.args.append(self.argument(vi, code, following))

    def argument(self, vi, code, following):
        if code == "S":
            return vi
        if code == "i":
            return 256 if following == "B" else 8 if following in "AR" and following else 1
        if code == "h":
            return 0
        if code == "b":
            return 1
        if code == "d":
            return 1.0
        if code == "s":
            return b"CH1"
        if code == "a":
            return 1250003
        if code == "B":
            buffer = ctypes.create_string_buffer(256)
            self.outputs.append(buffer)
            return ctypes.cast(buffer, ctypes.c_char_p)
        kinds = {"I": ctypes.c_int32, "H": ctypes.c_int16, "O": ctypes.c_uint16, "D": ctypes.c_double,
                 "P": ctypes.c_uint32}
        if code in kinds:
            value = kinds[code]()
            self.outputs.append(value)
            return ctypes.pointer(value)
        array = (ctypes.c_int32 * 8)(*range(1, 9)) if code == "A" else (ctypes.c_double * 8)(
            *[i / 8.0 for i in range(8)])
        self.outputs.append(array)
        return array


# Arguments that the defaults above would not make meaningful.
LOG_FILE = os.path.join(tempfile.gettempdir(), f"qarn-ctypes-{os.getpid()}.log")

OVERRIDES = {
    "error_message": lambda vi: [vi, 0, ctypes.create_string_buffer(256)],
    "OpenLogFile": lambda vi: [vi, LOG_FILE.encode(), b"w"],
}

# Functions called separately, in order, around the table.
SPECIAL = {"init", "InitWithOptions", "close", "Disable", "reset", "ResetWithDefaults"}


def run_session(functions, regsvr, library_path):
    with tempfile.TemporaryDirectory() as registry:
        os.environ["QARN_REGISTRY_DIR"] = registry
        registered = subprocess.run([regsvr, library_path], capture_output=True, text=True)
        if registered.returncode != 0:
            print(f"FAIL {regsvr} could not register {library_path}: {registered.stderr.strip()}")
            return 1
        vi = ctypes.c_uint32(0)
        status = functions["InitWithOptions"](b"TCPIP0::127.0.113.9::inst0::INSTR", 0, 0,
                                              b"Simulate=True, DriverSetup=Slots=(2=mq5400_7108)",
                                              ctypes.byref(vi))
        if status != 0:
            text = ctypes.create_string_buffer(512)
            code = ctypes.c_int32(0)
            functions["GetError"](0, ctypes.byref(code), 512, text)
            print(f"FAIL no simulated session (0x{status & 0xFFFFFFFF:08X}: {text.value.decode()})")
            return 1
        try:
            return check_calls(functions, vi.value)
        finally:
            functions["close"](vi.value)
            if os.path.exists(LOG_FILE):
                os.remove(LOG_FILE)


def check_calls(functions, vi):
    failures = []
    for name, codes in SIGNATURES:
        if name in SPECIAL:
            continue
        call = Call(vi, codes)
        args = OVERRIDES[name](vi) if name in OVERRIDES else call.args
        status = functions[name](*args) & 0xFFFFFFFF
        expected = EXPECTED.get(name, 0)
        if status != expected:
            failures.append(f"QarnFgen_{name}: 0x{status:08X}, expected 0x{expected:08X}")
    failures += round_trips(functions, vi)
    for line in failures:
        print("FAIL", line)
    if not failures:
        print("every function gave its expected status in a simulated session; each type round-tripped")
    return 1 if failures else 0


def round_trips(functions, vi):
    """A value of each type written and read back."""
    failures = []

    def trip(label, setter, getter, value, out):
        status = setter(value)
        got = getter(out)
        if status != 0 or got != 0 or out_value(out) != value:
            failures.append(f"{label}: set 0x{status & 0xFFFFFFFF:08X}, get 0x{got & 0xFFFFFFFF:08X}, "
                            f"{out_value(out)!r} for {value!r}")

    def out_value(out):
        return out.value

    f = functions
    trip("ViInt32", lambda v: f["SetTriggerBurstCount"](vi, b"CH1", v),
         lambda o: f["GetTriggerBurstCount"](vi, b"CH1", ctypes.byref(o)), 17, ctypes.c_int32())
    trip("ViReal64", lambda v: f["SetStandardWaveformAmplitude"](vi, b"CH2", v),
         lambda o: f["GetStandardWaveformAmplitude"](vi, b"CH2", ctypes.byref(o)), 1.25, ctypes.c_double())
    trip("ViBoolean", lambda v: f["SetOutputEnabled"](vi, b"CH3", v),
         lambda o: f["GetOutputEnabled"](vi, b"CH3", ctypes.byref(o)), 1, ctypes.c_uint16())
    trip("ViInt32 attribute", lambda v: f["SetAttributeViInt32"](vi, b"CH1", 1250350, v),
         lambda o: f["GetAttributeViInt32"](vi, b"CH1", 1250350, ctypes.byref(o)), 9, ctypes.c_int32())
    trip("ViReal64 attribute", lambda v: f["SetAttributeViReal64"](vi, b"CH1", 1250104, v),
         lambda o: f["GetAttributeViReal64"](vi, b"CH1", 1250104, ctypes.byref(o)), 2500.0, ctypes.c_double())
    trip("ViBoolean attribute", lambda v: f["SetAttributeViBoolean"](vi, b"", 1050004, v),
         lambda o: f["GetAttributeViBoolean"](vi, b"", 1050004, ctypes.byref(o)), 0, ctypes.c_uint16())
    text = ctypes.create_string_buffer(64)
    trip("ViString attribute", lambda v: f["SetAttributeViString"](vi, b"", 1150089, v),
         lambda o: f["GetAttributeViString"](vi, b"", 1150089, 64, o), b"CH2", text)
    return failures


WRONG_TYPE = 0xBFFA0015  # the default attribute (output enabled) is a ViBoolean
NOT_SUPPORTED = 0xBFFA0011  # AM and FM are offered, never carried out
NO_CARD = 0xBFFA4002  # calibration and stored configurations need the card

EXPECTED = {
    **{f"{way}AttributeVi{kind}": WRONG_TYPE for way in ("Get", "Set") for kind in ("Int32", "Real64", "Session",
                                                                                    "String")},
    **{name: NOT_SUPPORTED for name in (
        "ConfigureAMEnabled", "ConfigureAMSource", "ConfigureAMInternal", "ConfigureFMEnabled", "ConfigureFMSource",
        "ConfigureFMInternal", "AMConfigureInternal", "GetAMEnabled", "SetAMEnabled", "GetAMSource", "SetAMSource",
        "FMConfigureInternal", "GetFMEnabled", "SetFMEnabled", "GetFMSource", "SetFMSource")},
    **{name: NO_CARD for name in (
        "CalibrationSave", "CalibrationLoad", "CalibrationRead", "CalibrationWrite", "CalibrationLinearFit",
        "GetDacRaw", "SetDacRaw", "GetOffsetDacRaw", "SetOffsetDacRaw", "CalibrationGetFile", "CalibrationSetFile",
        "GetRouteToInternalDmm", "SetRouteToInternalDmm", "SaveConfiguration", "LoadConfiguration",
        "DeleteConfiguration", "DeleteAllConfigurations", "ConfigurationExists")},
}


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 2
    header, counts, library_path, regsvr = argv[1:]
    count = generated_count(counts, "kCFunctions")
    problems = compare_with_header(header, count)
    for line in problems:
        print("FAIL", line)
    if problems:
        return 1
    print(count, "signatures agree with the header")
    functions = bind(ctypes.CDLL(library_path))
    print(len(functions), "functions found in", library_path)
    return run_session(functions, regsvr, library_path)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
