// POSIX access control lists as the replace of a file keeps
// them: the extended attributes copied as they are, no library needed.
#pragma once

// Where the ACL a replace must keep cannot be read at all: the file (or,
// for a first file, its directory) may not be opened for reading and
// /proc, through which its O_PATH handle would be read, is not there.
inline constexpr char kAclUnreadable[] =
    "its ACL cannot be read (no /proc, and no read permission)";

// Whether the ACL that the replace of `name` in the directory `dir_fd`
// takes over can be read: the access ACL of the file there behind the
// O_PATH handle `old_fd`, or, with `old_fd` -1 (a first file), the
// directory's default ACL. False with errno set when it cannot.
bool AclReadable(int dir_fd, const char* name, int old_fd);

// Makes the access ACL of the open file `fd` that of the file named `name`
// in `dir_fd`, behind the O_PATH handle `old_fd`: copied when it has one,
// removed when it has none (one that a directory's default ACL gave). A
// file system without ACLs is left as it is. False with errno set when
// the old ACL cannot be read or the new one not written.
bool MatchAccessAcl(int fd, int dir_fd, const char* name, int old_fd);

// Gives `fd` the access ACL that a plain create (mode 0666) would get
// from the default ACL of the directory behind the handle `dir_fd`, but
// no write for others. *given is false where the directory has none (the
// umask then applies). False with errno set when the default ACL cannot
// be read or the new one not written.
bool GiveDefaultAcl(int fd, int dir_fd, bool* given);
