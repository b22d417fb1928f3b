#pragma once
// The result record of a member: the region that catches the
// implementation's QARNException, and only that, into the record.

#include "link/status/QARNException.h"

namespace qarn::driver {

// Runs body(record); a thrown record replaces the record.
template <class Body>
link::QARNException CaptureRecord(Body&& body) {
  link::QARNException record;
  try {
    body(record);
  } catch (const link::QARNException& failure) {
    record = failure;
  }
  return record;
}

}  // namespace qarn::driver
