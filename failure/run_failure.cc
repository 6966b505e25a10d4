// The failure record and its line.
#include "failure/run_failure.h"

#include "host/tree_owner.h"
#include "text/visible_text.h"

// Shared by the functions below: NoteStepFailure fills noted, while FormatFailureLine takes the
// failure to print as an argument but reads line_utf8 from here. constinit has the record ready
// before any dynamic initialisation runs.
constinit FailureState TheFailure;

void SetFailureLineUtf8(bool utf8) { TheFailure.line_utf8 = utf8; }

std::string_view FailedStepName(FailedStep step) {
  switch (step) {
    case FailedStep::None: return "";
    case FailedStep::ReadSystemStatus: return "ReadSystemStatus";
    case FailedStep::ReadConfiguration: return "ReadConfiguration";
    case FailedStep::ReadMailerSetup: return "ReadMailerSetup";
    case FailedStep::ConvertBoards: return "ConvertBoards";
  }
  return "";
}

void NoteStepFailure(FailedStep step, std::string_view dos_path, std::string_view host_path,
                     std::string_view reason, DosFailureKind kind) {
  // The step doubles as the mark that the record is taken. A call that passes None leaves it open,
  // so the next call overwrites its texts.
  if (TheFailure.noted.step != FailedStep::None) return;
  TheFailure.noted.step = step;
  TheFailure.noted.dos_path.assign(dos_path);
  TheFailure.noted.host_path.assign(host_path);
  TheFailure.noted.reason.assign(reason);
  TheFailure.noted.kind = kind;
  TheFailure.noted.as_owner.assign(HostOwnerIdentityText());
}

void NoteStepFailureOfDos(FailedStep step, std::string_view dos_path, std::string_view host_path) {
  NoteStepFailure(step, dos_path, host_path, DosLastFailureReason(), DosLastFailureKind());
}

void ResetFailure() { TheFailure = FailureState(); }

std::size_t FormatFailureLine(const StepFailure& failure, char* out, std::size_t capacity) {
  if (capacity == 0) return 0;
  // Terminated before the check for None, so that early return still leaves a valid empty string.
  // A capacity of 0 has no room even for this byte.
  out[0] = 0;
  if (failure.step == FailedStep::None) return 0;
  std::string_view path = failure.host_path.empty() ? failure.dos_path.view()
                                                    : failure.host_path.view();
  std::string_view reason = failure.reason.empty() ? "failed" : failure.reason.view();
  // The path and the reason's names come from files and directories that
  // others may write: shown visibly, so the line stays one line.
  std::size_t used = 0;
  const std::string_view pieces[] = {"qorvin: ", path, ": ", reason};
  // used carries the fill position from piece to piece, and the first piece that does not fit ends
  // the line, owner part included.
  for (std::string_view piece : pieces)
    if (!AppendVisible(piece, out, capacity, &used, TheFailure.line_utf8)) return used;
  if (failure.as_owner.empty()) return used;
  const std::string_view whose[] = {" (as ", failure.as_owner.view(), ")"};
  for (std::string_view piece : whose)
    if (!AppendVisible(piece, out, capacity, &used, TheFailure.line_utf8)) break;
  return used;
}
