// POSIX access control lists as the replace of a file keeps
// them: the extended attributes copied as they are, no library needed.
#pragma once

// Makes the access ACL of the open file `fd` that of the file behind the
// O_PATH handle `old_fd`: copied when it has one, removed when it has none
// (one that a directory's default ACL gave). A file system without ACLs
// is left as it is.
void MatchAccessAcl(int fd, int old_fd);

// Gives `fd` the access ACL that a plain create (mode 0666) would get
// from the default ACL of the directory behind the handle `dir_fd`; false
// where the directory has none (the umask then applies).
bool GiveDefaultAcl(int fd, int dir_fd);
