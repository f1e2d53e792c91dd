# Sourced by scripts/sanitize.sh and scripts/fuzz.sh: every fuzz target, and the limits
# they run under. The library's own limits keep every allocation at or below the 64 MiB
# an entry may inflate to, and a whole load within a few hundred MiB; AddressSanitizer's
# quarantine adds its share to the resident size, so that limit is looser than the
# library's. An input that takes ten seconds under the sanitizers is a hang.
fuzz_targets=(fuzz_package fuzz_catalog fuzz_passjson fuzz_tolerant fuzz_fromfile fuzz_properties fuzz_verify)
fuzz_limits=(-rss_limit_mb=1024 -malloc_limit_mb=160 -timeout=10)
