# Stand-ins of the package and build tools for the scripts' tests, written into
# a folder that goes first on PATH. Each records its calls in $STUBS/calls.
# Package states live in $STUBS/status/<package> (default: installed; the
# text MISSING: not known to dpkg).
make_stubs() {
  STUBS=$1
  mkdir -p "$STUBS/bin" "$STUBS/status"
  : >"$STUBS/calls"
  # dpkg-query -W -f='${Package} ${Status}\n' <packages...>
  cat >"$STUBS/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
result=0
for pkg in "$@"; do
  case $pkg in -*) continue ;; esac
  status="install ok installed"
  [ -f "$STUBS/status/$pkg" ] && status=$(<"$STUBS/status/$pkg")
  if [ "$status" = MISSING ]; then
    echo "dpkg-query: no packages found matching $pkg" >&2
    result=1
  else
    printf '%s %s\n' "$pkg" "$status"
  fi
done
exit $result
STUB
  cat >"$STUBS/bin/dpkg" <<'STUB'
#!/usr/bin/env bash
echo "dpkg $*" >>"$STUBS/calls"
busy=$(cat "$STUBS/lock_busy" 2>/dev/null || echo 0)
if [ "$busy" -gt 0 ]; then
  echo $((busy - 1)) >"$STUBS/lock_busy"
  echo "dpkg: error: dpkg frontend lock was locked by another process with pid 4242" >&2
  exit 2
fi
if [ "$*" = "--configure -a" ]; then
  for f in "$STUBS"/status/*; do
    [ -f "$f" ] || continue
    case "$(cat "$f")" in *unpacked | *half-configured | *half-installed) printf 'install ok installed' >"$f" ;; esac
  done
fi
STUB
  cat >"$STUBS/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STUBS/calls"
if [[ " $* " == *" install "* ]]; then
  for a in "$@"; do
    [ -f "$STUBS/status/$a" ] && printf 'install ok installed' >"$STUBS/status/$a"
  done
fi
exit 0
STUB
  cat >"$STUBS/bin/sudo" <<'STUB'
#!/usr/bin/env bash
exec "$@"
STUB
  for tool in sleep cmake xvfb-run; do
    printf '#!/usr/bin/env bash\necho "%s $*" >>"$STUBS/calls"\n' "$tool" >"$STUBS/bin/$tool"
  done
  chmod +x "$STUBS"/bin/*
  export STUBS PATH="$STUBS/bin:$PATH"
}

failures=0
check() {  # check <description> <command...>
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
