#!/usr/bin/env bash
# Keeps the folders in their layers. Lists every #include "..." that crosses folders and fails on one
# that points upward or sideways against the order below; fails on any SDL header outside engine/sdl/.
#
#   engine/ < kit/core/ < services/ < kit/* , data/ < table/ < ui/ < play/ < app/
#   klondike/ (the position, plain value code) includes nothing of these; table/ and above may use it.
#
# The kit (kit/analytics, kit/ads, ...) and services/ know no game folder; data/ knows no kit beyond
# kit/core/. engine/sdl/ is the one place that sees SDL and only app/ sees engine/sdl/.
# tests/, bench/ and tools/ are not layers; the linker keeps each test binary to the layer it tests.
#
# Usage: scripts/check-layers.sh [--list] [root]
#   --list  also print every crossing include and the counts per pair of folders.
# Exceptions go one per line into scripts/layers-allow.txt as "file -> included/path.h"; keep it empty.
set -euo pipefail

list=0
if [ "${1:-}" = "--list" ]; then list=1; shift; fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
allow=scripts/layers-allow.txt

# Each folder and the folders it may include (besides itself).
rules='
engine:
klondike:
engine/sdl: engine
kit/core: engine
services: kit/core engine
kit: services kit/core engine
data: kit/core engine
table: data kit services kit/core engine klondike
ui: table data kit services kit/core engine klondike
play: ui table data kit services kit/core engine klondike
app: play ui table data kit services kit/core engine/sdl engine klondike
'

dirs=()
for d in engine klondike kit services data table ui play app tests bench tools; do [ -d "$d" ] && dirs+=("$d"); done
files=$(find "${dirs[@]}" \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' \) -type f | sort)

# shellcheck disable=SC2086
awk -v rules="$rules" -v list="$list" -v allowfile="$allow" '
function folder(p,   n, parts) {
  n = split(p, parts, "/")
  if (n < 2) return ""
  if (parts[1] == "engine") return (n > 2 && parts[2] == "sdl") ? "engine/sdl" : "engine"
  if (parts[1] == "kit") return (n > 2 && parts[2] == "core") ? "kit/core" : "kit"
  if (parts[1] ~ /^(klondike|services|data|table|ui|play|app)$/) return parts[1]
  return ""
}
function exists(p,   line, r) {
  if (p in seen) return seen[p]
  r = (getline line < p) >= 0
  close(p)
  seen[p] = r
  return r
}
function normal(p,   n, parts, out, i, k) {
  n = split(p, parts, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (parts[i] == "." || parts[i] == "") continue
    if (parts[i] == ".." && k > 0) { k--; continue }
    out[++k] = parts[i]
  }
  p = ""
  for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
  return p
}
BEGIN {
  n = split(rules, lines, "\n")
  for (i = 1; i <= n; i++) {
    if (lines[i] == "") continue
    split(lines[i], kv, ":")
    known[kv[1]] = 1
    m = split(kv[2], deps, " ")
    for (j = 1; j <= m; j++) may[kv[1], deps[j]] = 1
  }
  while ((getline line < allowfile) > 0) {
    if (line ~ /^[ \t]*(#|$)/) continue
    allowed[line] = 1; nallow++
  }
  bad = 0; crossing = 0
}
FNR == 1 { src = FILENAME; from = folder(src); dir = src; sub(/\/[^\/]*$/, "", dir) }
/^[ \t]*#[ \t]*include[ \t]*</ {
  if (src ~ /^engine\/sdl\//) next
  if (match($0, /<SDL[^>]*>/)) {
    printf "%s:%d: SDL header %s outside engine/sdl/\n", src, FNR, substr($0, RSTART, RLENGTH)
    bad++
  }
  next
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  if (from == "") next
  inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  target = normal(dir "/" inc)
  if (!exists(target)) { target = normal(inc); if (!exists(target)) next }
  to = folder(target)
  if (to == "" || to == from) next
  crossing++; pairs[from " -> " to]++
  ok = ((from, to) in may)
  if (!ok && ((src " -> " target) in allowed)) { ok = 1; used++ }
  if (list) printf "%s%s:%d -> %s\n", ok ? "  " : "! ", src, FNR, target
  if (!ok) {
    printf "%s:%d: %s/ may not include %s (%s)\n", src, FNR, from, target, to "/" > "/dev/stderr"
    bad++
  }
}
END {
  if (list) { for (p in pairs) printf "%5d  %s\n", pairs[p], p | "sort -k2"; close("sort -k2") }
  printf "layers: %d crossing includes, %d against the order, %d allowed by %s\n", crossing, bad, nallow + 0, allowfile
  exit bad > 0
}
' $files
