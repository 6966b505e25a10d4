# The tests that a build for another processor leaves out when its programs
# run under qemu-user, each for a limit of the emulator that it meets, none
# for a fault of the programs; the README lists them. The build copies this
# file to its CTestCustom.cmake, which ctest reads.
set(CTEST_CUSTOM_TESTS_IGNORE
  # The unit's shell script starts qorvin-inspect and qorvin by their
  # paths: without binfmt_misc this kernel cannot run an ARM program itself.
  SystemdUnits.ServiceRoundsLogTheChangesAndConvert
  # The hint's command runs qorvin by its path, as it would on the board.
  sample_tree_hint_runs_the_built_qorvin
  # strace sends the real-time signal by the host's number, and qemu-user
  # hands the host's real-time signals to the program two lower (the
  # host's SIGRTMIN+1 arrives as glibc's own 33, SIGRTMIN+2 as SIGRTMIN):
  # the program meets another signal than the test names.
  "Faults/HeadlessSignalTest.StatusTellsWhetherTheFolderWasReplaced/RealTimeBeforeTheReplace  # GetParam() = RealTimeBeforeTheReplace"
  "Faults/HeadlessSignalTest.StatusTellsWhetherTheFolderWasReplaced/RealTimeIgnored  # GetParam() = RealTimeIgnored"
  # strace's SIGSEGV comes as the kernel's (SI_KERNEL), which qemu-user
  # takes for a fault of its own code: it fails an assertion and exits 127
  # instead of the program dying of the signal.
  "Faults/HeadlessSignalTest.StatusTellsWhetherTheFolderWasReplaced/SegmentationFaultAfterTheReplace  # GetParam() = SegmentationFaultAfterTheReplace"
)
