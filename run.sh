#!/usr/bin/env bash
# Builds Tarvenix (Release) and runs the main job on a backup: the demo backup
# generated into ./demo when no backup folder is given. With a display the
# desktop application opens on that backup; without one the same journey runs
# on the command line.
#   ./run.sh [BACKUP_FOLDER]
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVENIX_TESTS=OFF -DTARVENIX_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"

if [ $# -ge 1 ]; then
  backup=$1
  root=$(dirname "$backup")
else
  root=demo
  if [ -z "$(ls -A "$root" 2>/dev/null)" ]; then
    echo "== Generating the demo backup in ./$root"
    build/tools/tarvenix-make-demo "$root"
  fi
  backup=$(find "$root" -mindepth 1 -maxdepth 1 -type d | head -n 1)
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "== Opening the desktop application on $backup"
  exec build/tarvenix gui --backup "$backup"
fi
echo "== No display (DISPLAY is not set): running the command-line demo instead"

echo "== Backups in $root"
build/tarvenix list --root "$root"
echo "== Messages database of $backup"
build/tarvenix files "$backup" --domain HomeDomain --path /sms.db --details
echo "== Messages of $backup (live and deleted)"
build/tarvenix analyse "$backup" ShortMessage | tail -n 1
echo "== Contacts of $backup (the first deleted ones; a short row among them, rebuilt from its freed cell)"
contacts=$(build/tarvenix analyse "$backup" 4)
grep '^\[deleted\]' <<<"$contacts" | head -n 3
tail -n 1 <<<"$contacts"
echo "== Calls of $backup (every row in the store's write-ahead log, deleted ones in its older frames)"
build/tarvenix analyse "$backup" 3 | tail -n 1
echo "== Calendar and reminders of $backup (deleted ones first; the reminders of iOS 13 on from their own store)"
build/tarvenix analyse "$backup" Calendar | head -n 3
build/tarvenix analyse "$backup" Reminder | head -n 4
echo "== Notes of $backup (deleted first: one removed and carved back, one in Recently Deleted; a locked one by its title)"
build/tarvenix analyse "$backup" Memo | grep -E '^(\[deleted\] )?[0-9]{4}-' || true
echo "== Voice memos of $backup (one waiting in Recently Deleted, one carved back from the store's free space)"
build/tarvenix analyse "$backup" VoiceMemo | head -n 4
echo "== Safari of $backup (visits carved back from deleted rows first, then the live ones and the bookmarks)"
build/tarvenix analyse "$backup" Safari | head -n 4
echo "== Export of every conversation into ./export"
if folder=$(build/tarvenix export "$backup" ShortMessage --out export); then
  echo "CSV and HTML written under: $folder"
  find "$folder" -name '*.html' -printf 'HTML page: %p\n'
else
  echo "No messages were exported from $backup"
fi
