# shellcheck shell=bash
# The statistics of repeated measurements (sourced by the benchmarks): a series' median and
# range, the ratio of two figures, a share in per cent.

# median [FORMAT]: the median of the numbers on stdin, one a line (the mean of the middle two for
# an even count), printed with the printf FORMAT (as awk prints a number unless given).
median() {
    sort -g | awk -v f="${1:-}" '{v[NR] = $1}
        END {m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
             if (f == "") print m; else printf f "\n", m}'
}

# range FILE: the smallest and the largest number in FILE, one a line, as "lo–hi".
range() { sort -g "$1" | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%.2f–%.2f\n", lo, hi}'; }

# ratio A B [FORMAT]: A / B, printed with FORMAT (%.3f unless given).
ratio() { awk -v a="$1" -v b="$2" -v f="${3:-%.3f}" 'BEGIN {printf f "\n", a / b}'; }

# percent PART WHOLE: PART as a share of WHOLE, in per cent with two decimals.
percent() { awk -v p="$1" -v w="$2" 'BEGIN {printf "%.2f\n", 100 * p / w}'; }
