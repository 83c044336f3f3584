# Shared by the scripts that drive the built dravolin on a virtual display
# (drive-main-window.sh by the mouse, drive-main-window-keys.sh by the
# keyboard, drive-small-screen.sh on a small screen under a window
# manager); sourced, not run.

# example_layout WORK BUILD ROOT: the bundled example as
# scripts/example-dynamic.sh lays it out in WORK/example: its files, the
# first period's data and, in model/, the model program.
example_layout() {
  mkdir -p "$1/example/model"
  cp "$3"/model/minicge/dynamic/* "$1/example/"
  cp "$2/apps/minicge/basedata.har" "$2/apps/minicge/params.har" "$1/example/"
  cp "$2/apps/minicge/minicge" "$2/apps/minicge/minicge.axs" "$2/apps/minicge/minicge.axt" "$1/example/model/"
}

# In a driver, with map (the program's control map), out (the picture
# folder), log and n (the picture count) set: a line of the steps log, a
# picture of each top-level window by its id (xwd -id: in a picture of the
# whole screen a modal box is black), and a failure with its picture and map.
say() { echo "$(date +%T) $*" >> "$log"; }
shot() {
  n=$((n + 1))
  awk -F '\t' '$1 == "window" { print $2 "\t" $7 }' "$map" | while IFS="$(printf '\t')" read -r id title; do
    name=$(printf '%02d-%s-%s' "$n" "$1" "$title" | tr -c 'A-Za-z0-9.\n-' '_')
    xwd -id "$id" -silent > "$out/$name.xwd" || true
  done
}
fail() { say "FAILED: $*"; echo "FAILED: $*" >&2; shot failure; cp "$map" "$out/map-at-failure.txt" 2>/dev/null || true; exit 1; }
