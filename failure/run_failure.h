// Why a run ended as failed, recorded by the step that fails: the step, the
// DOS path of its file, the host path it tried and the reason. qorvin
// prints it as one line on stderr; qorvin-inspect reads it from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/dos_files.h"
#include "text/str.h"

enum class FailedStep : std::uint8_t {
  None,  // nothing has failed
  ReadSystemStatus,
  ReadConfiguration,
  ReadMailerSetup,
  ConvertBoards,
};

std::string_view FailedStepName(FailedStep step);

struct StepFailure {
  FailedStep step = FailedStep::None;
  Str<4095> dos_path;   // the path as the step handed it to the host layer
  Str<4095> host_path;  // empty when the DOS path names no host file
  Str<255> reason;      // "No such file or directory", "ambiguous: bbs, Bbs", ...
  DosFailureKind kind = DosFailureKind::None;  // what the reason tells, for code
  // Whose rights the step had, when the run had taken the tree owner's
  // ("bbs, the owner of STATUS.DAT"): shown beside the reason, never in it.
  Str<127> as_owner;
};

// Everything the failure layer keeps between calls, in one record.
struct FailureState {
  StepFailure noted;  // the run's first failure
  // Whether the line may hold UTF-8 (the locale's character set is UTF-8);
  // else it is plain ASCII.
  bool line_utf8 = false;
};

extern FailureState TheFailure;

// Records a failure of `step`. The first one of a run is kept: a close that
// fails after a failed read must not hide why the read failed.
void NoteStepFailure(FailedStep step, std::string_view dos_path, std::string_view host_path,
                     std::string_view reason, DosFailureKind kind = DosFailureKind::Plain);
// The same with the DOS layer's last failure, its reason and its kind.
void NoteStepFailureOfDos(FailedStep step, std::string_view dos_path, std::string_view host_path);
// Empties the record: nothing failed, and the line is plain ASCII again.
void ResetFailure();

// Sets whether the line may hold UTF-8; plain ASCII until this is called.
void SetFailureLineUtf8(bool utf8);

// "qorvin: PATH: REASON", the host path or else the DOS path, with control
// characters and stray bytes shown visibly, and "(as bbs, the owner of
// STATUS.DAT)" after it when the step had the tree owner's rights; empty
// when nothing was recorded. What does not fit is left out, never half an
// escape.
std::size_t FormatFailureLine(const StepFailure& failure, char* out, std::size_t capacity);
