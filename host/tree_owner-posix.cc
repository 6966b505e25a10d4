// The tree's owner and the identity a root run takes, on POSIX: the
// groups, then the group ids, then the user ids, each checked, and no
// capability left, or the run reads nothing of the tree.
#include "host/tree_owner-posix.h"

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/dos_files.h"
#include "host/host_state-posix.h"

namespace {

// The password entry of a user, without getpwuid's shared record.
bool EntryOf(uid_t uid, passwd* record, char* buffer, std::size_t size) {
  passwd* found = nullptr;
  return getpwuid_r(uid, record, buffer, size, &found) == 0 && found != nullptr;
}

void NameUser(TreeOwner& user, uid_t uid, gid_t fallback_gid) {
  user.known = true;
  user.numbered = true;
  user.uid = uid;
  user.gid = fallback_gid;
  passwd record;
  char buffer[4096];
  user.has_entry = EntryOf(uid, &record, buffer, sizeof buffer);
  if (user.has_entry) {
    user.gid = record.pw_gid;
    std::snprintf(user.name, sizeof user.name, "%s", record.pw_name);
  } else {
    std::snprintf(user.name, sizeof user.name, "%u", static_cast<unsigned>(uid));
  }
}

const char* WhoseTree(const TreeOwner& user) {
  return user.by_directory ? "the owner of STATUS.DAT's directory" : "the owner of STATUS.DAT";
}

// No capability in effect, nor one kept that could be put in effect again
// (where a container's securebits keep them across the change of ids).
bool NoCapabilityLeft() {
  __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (const __user_cap_data_struct& word : data)
    if (word.effective != 0 || word.permitted != 0) return false;
  return true;
}

// 0, or the errno of the step that failed, named in *step; -1 where a
// step seemed to work and the check after it found otherwise (*step says
// what). None of the steps may be left out: a supplementary group of
// root's, a saved user id of 0 or a capability kept would each give root's
// reach back.
int BecomeUser(const TreeOwner& user, const char** step) {
  if (user.has_entry) {
    *step = "initgroups";
    if (initgroups(user.name, user.gid) != 0) return errno;
  } else {
    *step = "setgroups";
    if (setgroups(0, nullptr) != 0) return errno;
  }
  *step = "setresgid";
  if (setresgid(user.gid, user.gid, user.gid) != 0) return errno;
  *step = "setresuid";
  if (setresuid(user.uid, user.uid, user.uid) != 0) return errno;
  uid_t ruid, euid, suid;
  gid_t rgid, egid, sgid;
  *step = "getresgid";
  if (getresgid(&rgid, &egid, &sgid) != 0) return errno;
  *step = "a group id left unchanged";
  if (rgid != user.gid || egid != user.gid || sgid != user.gid) return -1;
  *step = "getresuid";
  if (getresuid(&ruid, &euid, &suid) != 0) return errno;
  *step = "a user id left unchanged";
  if (ruid != user.uid || euid != user.uid || suid != user.uid) return -1;
  *step = "capabilities kept";
  if (!NoCapabilityLeft()) return -1;
  return 0;
}

std::uint16_t Refused() {
  DosNoteFailure(ThePosixHost.identity.refusal, DosFailureKind::OwnerIdentity);
  return kDosAccessDenied;
}

}  // namespace

void HostAllowOwnerIdentity(bool allow) { ThePosixHost.identity.allowed = allow; }

bool HostOwnerIdentityAllowed() { return ThePosixHost.identity.allowed; }

const TreeOwner& HostTreeOwner() { return ThePosixHost.identity.owner; }

bool HostActsAsTreeOwner() { return ThePosixHost.identity.acting; }

const char* HostOwnerIdentityText() {
  const OwnerIdentity& id = ThePosixHost.identity;
  return id.acting ? id.text : "";
}

TreeOwner HostCurrentUser() {
  TreeOwner user;
  NameUser(user, geteuid(), getegid());
  user.gid = getegid();
  return user;
}

void HostForgetTreeOwner() {
  if (!ThePosixHost.identity.acting) ThePosixHost.identity.owner = TreeOwner();
}

TreeOwner TreeOwnerOf(const struct stat& file, const struct stat& directory) {
  TreeOwner user;
  // The file's owner, unless the directory's owner may have planted it
  // there: a root file, or another user's file with a second name (a hard
  // link, where the system lets anyone link another's file), whose rights
  // would then be theirs to borrow.
  user.by_directory = directory.st_uid != 0 && directory.st_uid != file.st_uid &&
                      (file.st_uid == 0 || file.st_nlink > 1);
  const struct stat& from = user.by_directory ? directory : file;
  NameUser(user, from.st_uid, from.st_gid);
  return user;
}

std::uint16_t TakeTreeOwner(const struct stat& file, const struct stat& directory) {
  OwnerIdentity& id = ThePosixHost.identity;
  const TreeOwner& owner = id.owner;
  if (id.refusal[0] != 0) return Refused();
  if (id.acting) return 0;  // a file of the tree opened again: already that user
  id.owner = TreeOwnerOf(file, directory);
  if (!id.allowed || geteuid() != 0 || owner.uid == 0) return 0;
  if (!owner.has_entry && owner.gid == 0) {
    // Nothing else says which group: root's is never taken.
    std::snprintf(id.refusal, sizeof id.refusal,
                  "cannot act as %s, %s: no password entry, and the group is root's", owner.name,
                  WhoseTree(owner));
    return Refused();
  }
  const char* step = "";
  int error = BecomeUser(owner, &step);
  if (error > 0)
    std::snprintf(id.refusal, sizeof id.refusal, "cannot act as %s, %s: %s: %s", owner.name,
                  WhoseTree(owner), step, std::strerror(error));
  else if (error < 0)
    std::snprintf(id.refusal, sizeof id.refusal, "cannot act as %s, %s: %s", owner.name,
                  WhoseTree(owner), step);
  if (error != 0) return Refused();
  id.acting = true;
  std::snprintf(id.text, sizeof id.text, "%s, %s", owner.name, WhoseTree(owner));
  return 0;
}
