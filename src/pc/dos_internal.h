// What the DOS modules of the machine layer share: failing a call with a DOS error code (which
// also raises the critical-error flag for the critical codes) and resolving a DOS name.
// Not for the rest of the machine layer.
#pragma once

#include <string>

namespace pc {

// The kind of transfer a host error happened in: an I/O error is a read fault when reading
// and a write fault when writing.
enum class IoKind { other, read, write };

// The call failed with this DOS error code; codes 19 to 31 are the ones DOS hands to the
// critical-error handler, so they also set the critical-error flag.
void dos_fail(int code);
// The call failed with this host errno; `host_path` (when given) tells a missing file (2) from
// a missing directory (3).
void dos_fail_errno(int host_errno, IoKind kind, const std::string& host_path = {});

// Resolves a DOS name to a host path as dos_host_path does, but also accepts a name with no
// components (the drive's directory itself). Returns 0, or the DOS error code of a name that
// cannot be mapped (3) or of a mapped drive whose directory is missing (21, not ready).
int resolve_dos_name(const std::string& dos_name, std::string& host_path);

}  // namespace pc
