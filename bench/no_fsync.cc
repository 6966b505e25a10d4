// LD_PRELOAD shim that turns fsync and fdatasync into no-ops, so that a run
// with it against one without shows what the durable replace costs.
extern "C" int fsync(int) { return 0; }
extern "C" int fdatasync(int) { return 0; }
