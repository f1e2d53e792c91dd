# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: every fuzz target, and the limits
# they run under. The library's own limits keep every allocation at or below the 64 MiB
# an entry may inflate to, and a whole load within a few hundred MiB; AddressSanitizer's
# quarantine (256 MiB) adds its share to the resident size, so that limit is looser than
# the library's. An input that takes ten seconds under the sanitizers is a hang.
fuzz_targets=(fuzz_package fuzz_catalog fuzz_passjson fuzz_tolerant fuzz_fromfile fuzz_properties fuzz_verify)
fuzz_limits=(-rss_limit_mb=1024 -malloc_limit_mb=160 -timeout=10)
# AddressSanitizer keeps the stack of every allocation it has seen, once per distinct
# stack, for as long as the process lives. Its fast unwinder walks frame pointers, which
# Debian's Qt does not keep: past the first Qt frame it reads whatever the register
# holds, so nearly every allocation made through Qt's containers gets a stack of its own
# (2.5 million in a minute, 120 MiB, and the resident size grew by that much a minute
# until the 1 GiB limit ended the run). Two frames, the allocator and its caller, are
# all it can read truly there; a finding reproduces from its input with
# ASAN_OPTIONS=fast_unwind_on_malloc=0 for the whole stacks.
fuzz_asan_options=malloc_context_size=2
