// The NEON level (Advanced SIMD): 16-byte vectors, on every aarch64 processor.
#if defined(__aarch64__)
#endif
