// Whose rights a run has. The BBS's tree belongs to a user (the owner of
// STATUS.DAT, or of the directory that holds it); a run started as root
// takes that user's identity before it opens anything else of the tree,
// so that what the tree's files name is reached with the BBS's own rights
// and never with root's. qorvin-inspect's --systemd names the same user
// for User=. POSIX only: on Windows a run keeps the rights it was started
// with, and no owner is found.
#pragma once

#include <cstdint>

// The user a tree belongs to.
struct TreeOwner {
  bool known = false;              // a STATUS.DAT was found
  bool numbered = false;           // uid and gid say who it is (POSIX)
  std::uint32_t uid = 0, gid = 0;  // the group: of the user's password entry, or the file's
  bool by_directory = false;  // STATUS.DAT is root's (or a second name), its directory this user's
  bool has_entry = false;     // the user has a password entry
  char name[64] = "";         // the user's name, or the number where it has none
};

// Whether the run may take the owner's identity: the programs allow it;
// the steps run in-process by tests find the owner but keep their own.
void HostAllowOwnerIdentity(bool allowed);
bool HostOwnerIdentityAllowed();

// The owner the last open of STATUS.DAT found, as HostTakeTreeOwner left it.
const TreeOwner& HostTreeOwner();
// True once the run acts as that owner (it was started as root, and the
// owner is another user).
bool HostActsAsTreeOwner();
// "bbs, the owner of STATUS.DAT" (or "of STATUS.DAT's directory") while
// the run acts as the owner, for the line that says with whose rights a
// step failed; empty otherwise.
const char* HostOwnerIdentityText();
// The name and number of the user the run acts as now.
TreeOwner HostCurrentUser();

// Forgets the owner, for a run begun again; an identity taken stays.
void HostForgetTreeOwner();
