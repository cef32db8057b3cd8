// What the machine the program runs on offers the passes over a file that are also compiled
// for wider vector registers: the same arithmetic in each lane, and so the same results, in
// fewer instructions.
#pragma once

namespace analysis {

// Whether the machine has AVX2 (never off x86-64), asked of the processor once.
inline bool host_has_avx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

}  // namespace analysis
