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
  # The test program, under qemu-user itself, cannot send SIGRTMAX: qemu
  # has no host signal for a program's two highest real-time signals, and
  # its kill fails with EINVAL.
  "Faults/HeadlessSignalTest.StatusTellsWhetherTheFolderWasReplaced/RealTimeAfterTheReplace  # GetParam() = RealTimeAfterTheReplace"
)
