// The files vardek-report writes: whole, through a temporary file beside the target renamed
// into place, and never over the file it reads.
#pragma once

#include <string>

namespace report {

// Whether the two paths name one file (the same device and inode); false when either is missing.
bool same_file(const std::string& a, const std::string& b);
// `bytes` as the whole of `path`, written beside it and renamed in: the empty string, or the
// reason ("cannot be created", "cannot be written"); a failure leaves the old file as it was.
std::string write_whole_file(const std::string& path, const std::string& bytes);

}  // namespace report
