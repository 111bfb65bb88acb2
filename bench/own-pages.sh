#!/bin/sh
# The display program's own pages and peak memory at its first painted frame, beside the
# QtNetwork floor, and the instructions each takes to that frame; or, with --order, the list of
# the program's functions that its start-up runs, which the Release build places together.
#
#   bench/own-pages.sh [build folder, default build-rel] [rounds, default 21]
#   bench/own-pages.sh --order [build folder, default build-rel]
#
# Each program starts on the offscreen platform with bench_flushmark preloaded, as
# bench_outside starts it: the display program in a folder of its own with the settings file
# that bench_outside gives it (bus link over TCP, system records to standard error), started
# once first so that each measured start is a restart with the file that start wrote. Before
# each start the program's file leaves the page cache, as after a boot: which of its pages the
# start maps then follows from its own faults and their read-around, not from the large folios
# in which the linker happened to write a new file (a freshly linked file kept in the page cache
# shows some 0.1 to 0.3 MiB more or less, by link, not by layout). A start
# counts once the flush mark of its first frame is on standard error; 0.3 s after it the
# script reads VmHWM and, from /proc/<pid>/smaps, the resident size of the mappings of the
# program's own file: code (r-xp), read-only data (r--p: the read-only segments and, once the
# loader has relocated it, the relocated read-only part) and written data (rw-p). Which file
# pages are resident varies from start to start (where the program is loaded), so each figure
# is taken in rounds: in each round one start of the program and one of the floor, in turn (each
# round begun by the other), then one run of each under valgrind --tool=callgrind, where
# bench_flushmark dumps the counts at the first flush: the instructions from the program's first
# one to its first frame. Each figure is the median of the rounds with their quartiles, and the
# ratios to the floor are of the same round's figures. The last line counts the functions of the program that ran to its
# first frame and that src/startup-functions.txt lacks (those lie apart from the others).
#
# --order runs the program once under callgrind and writes src/startup-functions.txt: the
# functions of the program's own file that ran up to its first frame and in the two seconds
# after it (under valgrind, some tenths of a second of a plain start), with every other name of
# the same code (a constructor's two names, functions the compiler folded into one), sorted.
# Run it on a Release build after changing what the start-up does; git diff shows what changed.
#
# Wall times are not taken: resident pages and instruction counts do not depend on the load.
# Needs valgrind (callgrind and callgrind_control) and binutils' nm.
set -eu

list=$(realpath "$(dirname "$0")/../src")/startup-functions.txt
order=
if [ "${1:-}" = --order ]; then
    order=yes
    shift
fi
build=$(realpath "${1:-build-rel}")
rounds=${2:-21}
tavero=$build/src/Tavero
floor=$build/bench/bench_floor_net
flushmark=$build/bench/libbench_flushmark.so
for f in "$tavero" "$floor" "$flushmark"; do
    [ -e "$f" ] || { echo "own-pages: $f is missing (build Tavero, bench_floor_net and bench_flushmark)" >&2; exit 1; }
done

work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A loopback port that nothing listens on now and that is not $1 (ports in /proc/net/tcp are
# in hexadecimal).
free_port() {
    while :; do
        port=$((20000 + $(od -An -N2 -tu2 /dev/urandom) % 40000))
        [ "$port" != "${1:-}" ] || continue
        hex=$(printf ':%04X ' "$port")
        grep -q "$hex" /proc/net/tcp /proc/net/tcp6 2>/dev/null || { echo "$port"; return; }
    done
}
bus_port=$(free_port)
supervisor_port=$(free_port "$bus_port")

mkdir "$work/tavero" "$work/floor"
cat >"$work/tavero/Tavero.ini" <<INI
[Application]
boUseI2c=false
strPresistentPath=$work/tavero
strProgressBarFile=$work/tavero/progressbar

[CServerConnection]
u16TcpPort=$bus_port

[DateTime]
boSetSystemClock=false

[LogHandler]
i8LogMode=0
strLogFileName=$work/tavero/log.lst
u32MaxLogFileSize=67108864
u8LogChannels=8

[LuTCP_ClientOmbrelConnection]
u16TcpPort=$supervisor_port

[ModelHandler]
u32EventLiveTime=3600000
INI

# Starts a program ($1, in folder $2, then its arguments) in the background as $pid, its
# standard error in $work/stderr, its file read anew.
spawn() {
    binary=$1 folder=$2
    shift 2
    dd if="$binary" iflag=nocache count=0 status=none
    : >"$work/stderr"
    (cd "$folder" && exec env QT_QPA_PLATFORM=offscreen LD_PRELOAD="$flushmark" "$@" "$binary" \
        $([ "$binary" = "$tavero" ] && echo "-P$folder") >/dev/null 2>>"$work/stderr") &
    pid=$!
}

# Waits for the first flush mark; fails when the program ends or nothing comes in 120 s.
wait_flush() {
    n=0
    until grep -q 'bench_flushmark: frame flushed' "$work/stderr"; do
        kill -0 "$pid" 2>/dev/null || { echo "own-pages: $1 ended before its first frame:" >&2; tail "$work/stderr" >&2; exit 1; }
        n=$((n + 1))
        [ $n -lt 12000 ] || { echo "own-pages: no frame from $1 in 120 s" >&2; exit 1; }
        sleep 0.01
    done
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

# The median of the numbers on standard input, one a line, and their quartiles (the nearest
# rank), scaled by $1 and printed with $2 decimals: "1.23 (1.15 to 1.31)".
spread() {
    sort -g | awk -v scale="$1" -v decimals="$2" '
        function at(p) { return v[int(p * (NR - 1) + 0.5) + 1] / scale }
        { v[NR] = $1 }
        END { f = "%." decimals "f"; printf f " (" f " to " f ")", at(0.5), at(0.25), at(0.75) }'
}

# One start of $1 in folder $2: "VmHWM code rodata data total" in KiB.
measure() {
    spawn "$1" "$2"
    wait_flush "$1"
    sleep 0.3
    file=$(realpath "$1")
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    own=$(awk -v file="$file" '
        /^[0-9a-f]+-[0-9a-f]+ / { perms = $2; mine = ($6 == file) }
        mine && /^Rss:/ { rss[perms] += $2 }
        END { print rss["r-xp"] + 0, rss["r--p"] + 0, rss["rw-p"] + 0, rss["r-xp"] + rss["r--p"] + rss["rw-p"] }
    ' "/proc/$pid/smaps")
    stop
    echo "$hwm $own"
}

# Instructions of $1 in folder $2 from its first one to its first frame, one run under callgrind.
instructions() {
    rm -f "$work"/cg.*
    spawn "$1" "$2" valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.out"
    wait_flush "$1"
    stop
    awk '/^(summary|totals):/ { print $2; exit }' "$work"/cg.out.*1
}

# How many functions of the program's own file ran to its first frame (in the last run under
# callgrind) that the list of the Release build lacks: each such function lies apart from the
# others, and the start maps the pages around it as well.
unlisted() {
    functions_run "$work/cg.out" | awk -v list="$list" '
        BEGIN { while ((getline line <list) > 0) listed[line] = 1 }
        # Code without a symbol ("0x...") and the frame below main are no functions of the list.
        /^[(0]/ || ($0 in listed) || seen[$0]++ { next }
        { n++ }
        END { print n + 0 }
    '
}

# The functions of the program's own file in the callgrind dumps named after $1, one a line.
# Names are compressed: "fn=(7) name" names function 7 at its first mention, "fn=(7)" later.
functions_run() {
    awk -v file="$(realpath "$tavero")" '
        function named(text, names,   id) {
            if (!match(text, /^\([0-9]+\)/))
                return text
            id = substr(text, 2, RLENGTH - 2)
            if (length(text) > RLENGTH)
                names[id] = substr(text, RLENGTH + 2)
            return names[id]
        }
        /^ob=/ { object = named(substr($0, 4), objects) }
        /^cob=/ { named(substr($0, 5), objects) }
        /^cfn=/ { named(substr($0, 5), functions) }
        /^fn=/ {
            name = named(substr($0, 4), functions)
            # A function in a cycle of recursion is named with its depth: a quote and a number.
            sub(/\047[0-9]+$/, "", name)
            if (object == file)
                print name
        }
    ' "$1".*
}

# The list of the functions that the start-up runs, written to $list.
write_order() {
    rm -f "$work"/cg.*
    spawn "$tavero" "$work/tavero" valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.out"
    wait_flush "$tavero"
    sleep 2
    callgrind_control --dump "$pid" >/dev/null 2>&1
    n=0
    until [ -e "$work/cg.out.2" ]; do
        n=$((n + 1))
        [ $n -lt 12000 ] || { echo "own-pages: no second dump from callgrind in 120 s" >&2; exit 1; }
        sleep 0.01
    done
    stop
    functions_run "$work/cg.out" >"$work/run.txt"
    # Every name of the code that ran: names at the address of a name that ran.
    nm --defined-only "$tavero" | awk -v ran="$work/run.txt" '
        BEGIN { while ((getline line <ran) > 0) wanted[line] = 1 }
        $2 ~ /^[tTwW]$/ { at[NR] = $1; symbol[NR] = $3; if ($3 in wanted) hit[$1] = 1 }
        END { for (i in at) if (at[i] in hit) print symbol[i] }
    ' | LC_ALL=C sort -u >"$work/names.txt"
    {
        echo "# The display program's functions that its start-up runs, up to its first frame and shortly"
        echo "# after it: the Release build places them together at the front of the program's code, so"
        echo "# that the start maps these pages and not all of the code. Written by bench/own-pages.sh"
        echo "# --order from a run under callgrind; a name the program no longer has is reported when"
        echo "# the program is linked, and it changes nothing else."
        cat "$work/names.txt"
    } >"$list"
    echo "own-pages: $(wc -l <"$work/names.txt") functions written to $list"
}

mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }

# The settings file that the first start writes.
spawn "$tavero" "$work/tavero"
wait_flush "$tavero"
stop

if [ -n "$order" ]; then
    write_order
    exit 0
fi

: >"$work/tavero.txt"
: >"$work/floor.txt"
: >"$work/tavero.ir"
: >"$work/floor.ir"
i=0
while [ $i -lt "$rounds" ]; do
    # Each round begins with the other program, so that neither always follows the same one.
    if [ $((i % 2)) -eq 0 ]; then first=tavero; else first=floor; fi
    for p in $first $([ $first = tavero ] && echo floor || echo tavero); do
        if [ $p = tavero ]; then measure "$tavero" "$work/tavero"; else measure "$floor" "$work/floor"; fi >>"$work/$p.txt"
    done
    for p in $first $([ $first = tavero ] && echo floor || echo tavero); do
        if [ $p = tavero ]; then
            instructions "$tavero" "$work/tavero" >>"$work/tavero.ir"
            unlisted >"$work/unlisted"
        else
            instructions "$floor" "$work/floor" >>"$work/floor.ir"
        fi
    done
    i=$((i + 1))
done

printf 'own-pages: %s, %s rounds, %s bytes, %s cores, load average %s\n' "$tavero" "$rounds" \
    "$(stat -L -c %s "$tavero")" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
for p in tavero floor; do
    echo "$([ $p = tavero ] && echo Tavero || echo bench_floor_net):"
    c=1
    for name in VmHWM code rodata data own; do
        printf '  %-13s %s MiB\n' "$name" "$(cut -d' ' -f$c "$work/$p.txt" | spread 1024 2)"
        c=$((c + 1))
    done
    printf '  %-13s %s M\n' instructions "$(spread 1000000 2 <"$work/$p.ir")"
done
# The ratios of each round's figures.
printf 'ratio VmHWM          %s x\n' "$(cut -d' ' -f1 "$work/tavero.txt" | paste -d' ' - "$work/floor.txt" | awk '{ print $1 / $2 }' | spread 1 2)"
printf 'ratio instructions   %s x (goal <= 1.3 x: ' "$(paste -d' ' "$work/tavero.ir" "$work/floor.ir" | awk '{ print $1 / $2 }' | spread 1 2)"
paste -d' ' "$work/tavero.ir" "$work/floor.ir" | awk '{ print $1 / $2 }' | sort -g | awk '{ v[NR] = $1 } END { print (v[int(0.5 * (NR - 1) + 0.5) + 1] <= 1.3) ? "met)" : "NOT met)" }'
echo "(medians of the rounds and their quartiles; code r-xp, rodata r--p, data rw-p of the program's own file;"
echo " instructions from the first one to the first frame)"
echo "functions that ran to the first frame and are not in $list: $(cat "$work/unlisted")"
