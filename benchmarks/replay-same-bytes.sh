#!/bin/sh
# Whether two builds of glidra-replay print the same bytes: every recording
# given (by default the bundled ones, tests/data/recordings, and the shared
# ones beside the checkout) under several option sets, in practice mode and
# with --run, and each recording once more with events lost in the middle of
# it (a SYN_DROPPED written before one of its reports), which takes the road
# of an interrupted frame.
#
#   benchmarks/replay-same-bytes.sh OLD_REPLAY NEW_REPLAY [RECORDING...]
#
# Prints one line per case that differs (with the first lines of the
# difference) and a summary; exits 1 when any case differs. The output, the
# warnings and the exit status all count. Run by hand, after a change that
# should not change what the engine recognises; not a test.
set -eu

[ $# -ge 2 ] || { echo "usage: $0 OLD_REPLAY NEW_REPLAY [RECORDING...]" >&2; exit 2; }
old=$1
new=$2
shift 2
for binary in "$old" "$new"; do
    [ -x "$binary" ] || { echo "replay-same-bytes: $binary is not an executable" >&2; exit 2; }
done

source_dir=$(cd "$(dirname "$0")/.." && pwd)
configuration="$source_dir/tests/data/configurations/recordings.json"
archive="$source_dir/tests/data/archives/valid-all-fields.json"
if [ $# -eq 0 ]; then
    set -- "$source_dir"/tests/data/recordings/*.events
    for shared in /work/shared/fixtures/recordings/*.events /work/shared/fixtures/recordings-thumbs/*.evemu; do
        [ -f "$shared" ] && set -- "$@" "$shared"
    done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/replay-same-bytes.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

# The recording $1 with a SYN_DROPPED before the middle one of its reports,
# into $2.
drop_events() {
    LC_ALL=C awk '
        FNR == NR { if ($1 == "E:" && $3 == "0000" && $4 == "0000") ++reports; next }
        $1 == "E:" && $3 == "0000" && $4 == "0000" && ++seen == int(reports / 2) + 1 {
            print "E: " $2 " 0000 0003 0000"
        }
        { print }' "$1" "$1" >"$2"
}

recordings=0
for recording in "$@"; do
    recordings=$((recordings + 1))
    drop_events "$recording" "$work/dropped.$recordings.$(basename "$recording")"
done
set -- "$@" "$work"/dropped.*

# One option set per line; each runs in practice mode and with --run.
options_sets="
--level relaxed
--level deliberate
--force-level light
--force-level firm --level relaxed
--config $configuration
--config $configuration --level deliberate --force-level light
--config $archive"

cases=0
differing=0
# Keeps the first line of each option set from being read as empty.
sets=$(printf '%s\n' "$options_sets" | sed 's/^$/-/')
for recording in "$@"; do
    printf '%s\n' "$sets" | while IFS= read -r options; do
        [ "$options" = "-" ] && options=""
        for run in "" "--run"; do
            # Word splitting of the option set is wanted here.
            # shellcheck disable=SC2086
            { "$old" $options $run "$recording"; echo "status $?"; } >"$work/old.out" 2>&1 || true
            # shellcheck disable=SC2086
            { "$new" $options $run "$recording"; echo "status $?"; } >"$work/new.out" 2>&1 || true
            echo case >>"$work/cases"
            if ! cmp -s "$work/old.out" "$work/new.out"; then
                echo differ >>"$work/differing"
                echo "DIFFERS: $(basename "$recording") $options $run"
                diff "$work/old.out" "$work/new.out" | head -6 | sed 's/^/    /'
            fi
            grep -q '"gesture"' "$work/new.out" && echo gesture >>"$work/recognising" || true
        done
    done
done
cases=$(wc -l <"$work/cases")
differing=$(cat "$work/differing" 2>/dev/null | wc -l)
recognising=$(cat "$work/recognising" 2>/dev/null | wc -l)
echo "$((recordings * 2)) recordings ($recordings as recorded, $recordings with events lost), $cases cases," \
    "$recognising of them with gestures: $differing differ"
[ "$differing" -eq 0 ]
