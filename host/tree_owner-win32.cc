// On Windows a run keeps the rights it was started with: the access
// lists of the files decide, and no owner of the tree is looked for.
#include "host/tree_owner.h"

#include <windows.h>

#include "host/wide_text-win32.h"

namespace {

const TreeOwner kNoOwner;

}  // namespace

void HostAllowOwnerIdentity(bool) {}

bool HostOwnerIdentityAllowed() { return false; }

const TreeOwner& HostTreeOwner() { return kNoOwner; }

bool HostActsAsTreeOwner() { return false; }

const char* HostOwnerIdentityText() { return ""; }

TreeOwner HostCurrentUser() {
  TreeOwner user;
  wchar_t name[sizeof user.name];
  DWORD size = static_cast<DWORD>(sizeof user.name);
  user.known = GetUserNameW(name, &size) != 0 && WideToUtf8(name, user.name, sizeof user.name);
  if (!user.known) user.name[0] = 0;
  return user;
}

void HostForgetTreeOwner() {}
