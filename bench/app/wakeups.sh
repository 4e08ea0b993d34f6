# Wake-ups of a process (context switches of its threads, voluntary and not), counted thread by
# thread so that threads ending between two samples never make the count go back: a thread's
# switches are counted from the first sample (or from its start, for one that came after it) to
# the last time it was seen, at the second sample or by a tracker that looks every 0.2 s in
# between. A thread that ended is counted up to its last sight (at most 0.2 s of it is missed),
# and the number that ended is printed. Sourced by the app's benchmarks, not run.

# Every thread of process $1 as "tid=switches" joined by commas, ":p" after the count of a thread
# of Qt's global thread pool.
thread_switches() {
    awk '/^Name:/ { sub(/^Name:[ \t]*/, ""); name = $0 }
         /^Pid:/ { tid = $2 }
         /^(non)?voluntary_ctxt_switches:/ { n[tid] += $2; pool[tid] = (name == "Thread (pooled)") }
         END { out = ""; for (t in n) out = out (out == "" ? "" : ",") t "=" n[t] (pool[t] ? ":p" : "");
               print out }' /proc/"$1"/task/*/status 2>/dev/null || true
}

# Starts following process $1's threads into file $2; `track_stop` ends every tracker.
trackers=()
track_start() {
    local pid="$1" file="$2"
    : > "$file"
    ( while kill -0 "$pid" 2>/dev/null; do thread_switches "$pid"; sleep 0.2; done ) >> "$file" &
    trackers+=($!)
    pids+=($!)
}
track_stop() {
    local t
    for t in "${trackers[@]}"; do kill "$t" 2>/dev/null || true; wait "$t" 2>/dev/null || true; done
    trackers=()
}

# Wake-ups a second between the thread lists $1 (first sample) and $2 (second sample), $3 seconds
# apart, with the tracker's file $4 in between: "W wake-ups/s (Qt pool P/s; E threads ended)".
wakeups() {
    awk -v first="$1" -v last="$2" -v s="$3" '
        function take(list, seen,    n, i, kv, parts, pool) {
            n = split(list, parts, ",")
            for (i = 1; i <= n; ++i) {
                if (parts[i] == "") continue
                pool = sub(/:p$/, "", parts[i])
                split(parts[i], kv, "=")
                if (!(kv[1] in top) || kv[2] + 0 > top[kv[1]]) top[kv[1]] = kv[2] + 0
                if (pool) inpool[kv[1]] = 1
                if (seen) present[kv[1]] = 1
            }
        }
        BEGIN {
            n = split(first, parts, ",")
            for (i = 1; i <= n; ++i) {
                if (parts[i] == "") continue
                p = parts[i]; sub(/:p$/, "", p); split(p, kv, "="); base[kv[1]] = kv[2] + 0
            }
        }
        { take($0, 0) }
        END {
            take(first, 0); take(last, 1)
            for (t in top) {
                d = top[t] - ((t in base) ? base[t] : 0)
                if (d < 0) d = 0
                all += d
                if (t in inpool) pool += d
                if ((t in base) && !(t in present)) ++ended
            }
            printf "%.1f wake-ups/s (Qt pool %.1f/s; %d threads ended)", all / s, pool / s, ended
        }' "$4"
}
