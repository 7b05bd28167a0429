#!/usr/bin/env bash
# Where the start-up's instructions go: callgrind on the offscreen platform
# for both floors and the editor with the typical file and with an empty one,
# then the editor's heaviest steps, inclusive, and what it spends above the
# Japanese-text floor (bench/above_floor.py). Instruction counts barely move
# with the load of the machine, so they judge a change where timings are too
# noisy to.
#
#   bench/profile.sh BENCH_BIN_DIR OUT_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$1"
out="$2"
csv="$root/bench/typical-30x20.csv"
mkdir -p "$out"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ {print $1}'; }

echo "Where the start-up's instructions go (callgrind, offscreen, typical file), $(fc-list | wc -l) fonts installed:"
for program in kelvoran_floor kelvoran_floor_text kelvoran_startup; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$program.out" "$bin/$program" "$csv" >/dev/null 2>&1
  echo "  $program: $(total "$out/$program.out") instructions"
done
# The editor once more with an empty file: the window alone, without cells.
: >"$out/empty.csv"
valgrind --tool=callgrind --callgrind-out-file="$out/kelvoran_startup_empty.out" "$bin/kelvoran_startup" \
  "$out/empty.csv" >/dev/null 2>&1
echo "  (a floor's count includes fontconfig's set-up, which the bare one only reaches while it exits)"
echo "  the editor's heaviest steps, inclusive:"
callgrind_annotate --inclusive=yes --auto=no "$out/kelvoran_startup.out" 2>/dev/null |
  grep -E "MainWindow::|GridView::|CellDelegate::|PrepareApplication|LoadCsv|findFont|populateFontDatabase|fallbacksForFamily|FcInit |FT_Load_Glyph |paintAndFlush|QHeaderView::sizeHint|QWidget::show\(\) |QStyledItemDelegate::paint|QFactoryLoader::instance|_dl_start" |
  grep -v '/usr/include/' | sed -E "s/ \[[^]]*\]$//; s/^ *//; s#$root/##; s/\(QString const&.*\)/(...)/" |
  awk '{ name = $0; sub(/^[0-9,]+ +\([ 0-9.%]+\) +/, "", name); if (!seen[name]++) print }' |
  cut -c1-120 | head -24 | sed 's/^/    /'
/usr/bin/python3 "$root/bench/above_floor.py" "$out/kelvoran_floor_text.out" "$out/kelvoran_startup_empty.out" \
  "$out/kelvoran_startup.out"
