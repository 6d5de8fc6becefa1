// Marker for hot loops built once per vector width, the widest the processor has chosen at load.
#pragma once

// Every clone does the same IEEE operations in the same order (the build never contracts a
// multiply and an add), so the results do not depend on which clone runs; only the speed does.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__)
#define KESTREL_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define KESTREL_VECTOR_CLONES
#endif
